// Tests drafted by a language model, answered as a virtual document.

#include "cmd/kelvatrix-local/language-server/server.h"
#include "fmt/sprintf.h"
#include "llm/model/llm/model.h"
#include "llm/provider/openai-api/provider.h"
#include "llm/provider/provider.h"
#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

// Settings are checked before anything is fetched or generated, and each failure returns at once
// with empty bytes and the error. The order matters: the token must be set before the provider is
// asked for its models, and the model must be found before it can be asked for tests.
Answer Server::handleTestGenerationWithLLM(const std::string& languageName, const std::string& filePath,
                                           const std::shared_ptr<model::ast::location::Range>& range) {
  std::string modelName = settingString("LLM.Model");
  if (modelName.empty()) return {"", NewError("model ID missing")};
  std::shared_ptr<llm::provider::Provider> provider;
  // A configured URL takes precedence over the registered provider. The model is added under
  // "custom/" plus its name because the lookup below builds its key as provider ID, slash, model
  // name.
  if (std::string url = settingString("LLM.Provider.URL"); !url.empty()) {
    auto custom = std::make_shared<llm::provider::openai_api::Provider>(url, "custom");
    custom->AddModel(std::make_shared<llm::model::llm::Model>(custom, "custom/" + modelName, 1));
    provider = custom;
  } else {
    auto it = llm::provider::Providers().find("openrouter");
    if (it == llm::provider::Providers().end()) return {"", NewError("no provider \"openrouter\" is registered")};
    provider = it->second;
  }
  // Only providers that implement InjectToken require a token; for others the setting isn't read.
  if (auto* takesToken = dynamic_cast<llm::provider::InjectToken*>(provider.get())) {
    std::string token = settingString("LLM.Provider.Token");
    if (token.empty()) return {"", NewError("provider API access token missing")};
    takesToken->SetToken(token);
  }
  llm::provider::ModelsResult models = provider->Models(requestContext);
  if (models.Err) return {"", models.Err};
  std::string id = provider->ID() + "/" + modelName;
  auto found = models.Models.find(id);
  // An entry that is present but null counts as not found, so the later dereference has a model.
  if (found == models.Models.end() || !found->second) {
    return {"", NewError(fmt::Sprintf("no model with ID %q from provider %q found", id, provider->ID()))};
  }

  std::vector<std::string> functions;
  // Without a range the function list stays empty and no generator is built.
  if (range) {
    model::Workspace workspace = workspaceFromFilePath(filePath);
    const std::string& dataPath = workspace.Project->DataPath;
    // With a data path of "/w/", "/w/src/a.go" becomes "src/a.go"; a path outside it is passed on
    // unchanged.
    std::string relative = filePath.starts_with(dataPath) ? filePath.substr(dataPath.size()) : filePath;
    generate::NewGeneratorResult made =
        generate::NewGenerator(workspace, configurationLayer(), featureFlags, {{range, relative, ""}}, nullptr);
    if (made.Err) return {"", made.Err};
    generate::SymbolsResult symbols = made.Generator->Symbols(generate::SymbolType::SymbolTypeSignatures);
    if (symbols.Err) return {"", symbols.Err};
    for (const auto& [path, file] : symbols.Files) {
      if (!file) continue;
      for (const auto& symbol : file->Symbols) {
        if (!symbol || !symbol->Symbol || !symbol->Symbol->Function) continue;
        functions.push_back(model::ast::SplitMangledName(model::ast::FunctionName(symbol->Symbol->Function->Name)).first);
      }
    }
  }

  // The raw pointer is owned by the entry in `models`, which lives until this method returns.
  auto* writer = dynamic_cast<llm::model::CapabilityGenerateTests*>(found->second.get());
  if (writer == nullptr) return {"", NewError(fmt::Sprintf("model %q does not support generating tests", id))};
  // Under the request's context, which the client and the session's end cancel.
  llm::model::GenerateTestsResult tests = writer->GenerateTests({languageName, filePath, functions, requestContext});
  if (tests.Err) return {"", tests.Err};
  // For "/w/a.go" the title before escaping is "Tests for a.go".
  RequestMethodKelvatrixUnitTestReviewResponse response{
      tests.Bytes, lsp::DocumentURI("kelvatrix-virtual:" + lsp::EscapePathSegment("Tests for " + osutils::BaseName(filePath)))};
  encoding::EncodeResult r = encoding::JSONMarshal(response);
  return {r.bytes, r.err};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
