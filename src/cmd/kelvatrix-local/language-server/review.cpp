// The test review flow: tests shown in a virtual document, accepted one by one into
// the real test file.

#include <cctype>

#include "cmd/kelvatrix-local/generate/workspace_files.h"
#include "cmd/kelvatrix-local/language-server/server.h"
#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "fmt/errorf.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/result.h"
#include "model/test_generation.h"
#include "osutils/uuid.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

namespace {

// The scheme with its colon; what follows is the path of the review file and the "?id=" part.
constexpr std::string_view kReviewScheme = "kelvatrix-review:";

// One generated file, or the error that there were others.
struct OneFileResult {
  std::shared_ptr<model::UnitTestFile> File;
  Error Err;
};
// Turns a generation result into its single file. An error of the generation comes first, then any
// count but one, or a null file, is an error that lists the paths.
OneFileResult OneFile(const language::GenerateUnitTestResult& generated) {
  if (generated.Err) return {nullptr, generated.Err};
  if (generated.UnitTestFiles.size() != 1 || !generated.UnitTestFiles[0]) {
    std::vector<std::string> paths;
    // A null entry still adds an empty path, so the list in the error shows how many files there
    // were.
    for (const auto& f : generated.UnitTestFiles) paths.push_back(f ? f->Path : "");
    return {nullptr, NewInternalError(ErrTestGenerationUnexpectedNumberOfTestFiles, paths)};
  }
  return {generated.UnitTestFiles[0], nullptr};
}

std::string Content(const model::UnitTestFile& file) {
  // The data may hold any bytes, so the length is passed along rather than relying on a
  // terminating zero.
  return std::string(reinterpret_cast<const char*>(file.Data.data()), file.Data.size());
}

}  // namespace

// Brings a URI from the client into the form used as key of `testReviews`. Review and file URIs
// are percent-decoded as a whole; other schemes come back unchanged.
ParsedURIResult parseDocumentURI(const lsp::DocumentURI& uri) {
  if (!uri.starts_with(kReviewScheme) && !uri.starts_with("file://")) return {uri, nullptr};
  std::string decoded;
  if (Error err = lsp::UnescapePath(uri, &decoded)) return {lsp::DocumentURI(), NewInternalError(err, std::string(uri))};
  if (decoded.starts_with(kReviewScheme)) {
    std::string_view rest = std::string_view(decoded).substr(kReviewScheme.size());
    if (lsp::StartsWithDriveLetter(rest)) {
      // "kelvatrix-review:c:/x?id=1" becomes "kelvatrix-review:C:/x?id=1", so a client that writes
      // the drive letter small still finds its review.
      decoded = std::string(kReviewScheme) + lsp::UpperDriveLetter(rest[0]) + std::string(rest.substr(1));
    }
  }
  return {lsp::DocumentURI(std::move(decoded)), nullptr};
}

// Starts a review: checks the generated tests, renders them into one review file, keeps the state
// under a new URI and answers with content and URI. Nothing is written to the workspace here; that
// happens as tests are accepted.
Answer Server::reviewHandler(const GeneratedTests& run, const model::Workspace& workspace) {
  if (run.Maps.PerSymbol.empty()) return {"null", nullptr};
  CheckResult checked = checkGeneratedUnitTests(run, true);
  if (checked.answered) return checked.answer;
  generate::TestReviewFileResult review = run.Generator->TestReviewFile(run.Maps.PerFile);
  if (review.Err) return {"", review.Err};
  osutils::UUIDResult id = osutils::NewRandomUUID();
  if (id.Err) return {"", id.Err};
  // The random id keeps two reviews of the same path apart, since the URI is the key of the stored
  // state.
  lsp::DocumentURI uri(fmt::Sprintf("kelvatrix-review:%s?id=%s", review.File->Path, id.UUID));
  log::Infof("Starting new test review at %s", std::string(uri));
  // The workspace is copied because the caller's object is a mere reference, while the review
  // lives on after this request.
  testReviews[uri] = testReview{run.Generator->AnalyzeContext, run.Adapter, review.Tests, review.File,
                                std::make_shared<model::Workspace>(workspace)};
  RequestMethodKelvatrixUnitTestReviewResponse response{Content(*review.File), uri};
  encoding::EncodeResult r = encoding::JSONMarshal(response);
  return {r.bytes, r.err};
}

// Makes one "add test" lens for each test of the review file. The index in a lens is a position in
// `ReviewFile->Tests`, but accepting applies it to `review.Tests`, so both lists must have the
// same order.
Server::LensesResult Server::handleRequestTextDocumentCodeLensKelvatrixTestReview(const lsp::DocumentURI& uri) {
  auto it = testReviews.find(uri);
  if (it == testReviews.end()) {
    // Some clients encode the URI once more.
    std::string again;
    if (Error err = lsp::UnescapePath(uri, &again)) return {{}, err};
    it = testReviews.find(lsp::DocumentURI(again));
  }
  if (it == testReviews.end()) return {{}, NewError("No running review for review document URI: " + std::string(uri))};
  LensesResult out;
  const auto& tests = it->second.ReviewFile->Tests;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    // Uses the stored key rather than the URI as asked for, which may have been encoded once more.
    CommandKelvatrixTestReviewAcceptTestArguments arguments{it->first, Int(i)};
    encoding::EncodeResult written = encoding::JSONMarshal(arguments);
    if (written.err) return {{}, NewInternalError(written.err, arguments)};
    int64_t line = tests[i] && tests[i]->Range ? tests[i]->Range->Start.Line : 0;
    uint32_t at = line > 0 ? static_cast<uint32_t>(line - 1) : 0;
    out.Lenses.push_back(lsp::CodeLens{{{at, 0}, {at, 999}},
                                       lsp::Command{"add test", "kelvatrix.testReview.acceptTest",
                                                    {encoding::RawMessage{written.bytes}}},
                                       {}});
  }
  return out;
}

// Writes the chosen test into its real file, takes it out of the review, and then either ends the
// review or renders the remaining tests anew for the client. Runs in that order because the index
// refers to the list before the removal.
Error Server::handleCommandKelvatrixTestReviewAcceptTest(const std::string& command,
                                                         const std::vector<encoding::RawMessage>& arguments) {
  if (arguments.empty()) return NewError("the command " + command + " needs an argument");
  CommandKelvatrixTestReviewAcceptTestArguments parsed;
  if (Error err = encoding::JSONUnmarshal(arguments[0].text, &parsed)) {
    return NewError("Failed to unmarshal command arguments: " + err->Text());
  }
  ParsedURIResult uri = parseDocumentURI(parsed.ReviewDocumentURI);
  if (uri.Err) return uri.Err;
  auto it = testReviews.find(uri.Uri);
  if (it == testReviews.end()) return NewError("No review found for the given document: " + std::string(uri.Uri));
  testReview& review = it->second;
  // With no tests left this is -1, so every index is refused.
  Int last = Int(review.Tests.size()) - 1;
  if (parsed.TestIndex < 0 || parsed.TestIndex > last) {
    return NewError(fmt::Sprintf("Test index out of range: %d (max available: %d)", parsed.TestIndex, last));
  }
  if (!review.Workspace->Project->DataPath.ends_with("/")) review.Workspace->Project->DataPath += "/";
  if (!review.Adapter) return NewInternalError(ErrUnexpectedNil, std::string("review adapter"));
  auto accepted = review.Tests[parsed.TestIndex];
  // The test leaves the list after the append has succeeded; if writing fails, it stays and can be
  // accepted again.
  if (Error err = appendUnitTestToExistingTestFile(*review.AnalyzeContext, *review.Adapter, accepted)) return err;
  review.Tests.erase(review.Tests.begin() + parsed.TestIndex);
  if (review.Tests.empty()) {
    // The review holds nothing more, so a further accept cannot append the test twice.
    RequestMethodKelvatrixTestReviewFinishReviewParameters finished{it->first};
    // Sent without waiting for the client's answer, like the other requests of this flow.
    return request("kelvatrix/testReview/finishReview",
                   reflect::TypeOf<RequestMethodKelvatrixTestReviewFinishReviewParameters>(), &finished, false);
  }
  // The policies are set on a clone, because the review needs one new file with all remaining
  // tests while the append below asks for the opposite.
  model::AnalyzeContext clone = review.AnalyzeContext->Clone();
  clone.Workspace->Project->Configuration->Set("TestGeneration.TestFilePolicy", model::TestFilePolicyNew);
  clone.Workspace->Project->Configuration->Set("TestGeneration.TestFileQuantity",
                                               model::TestFileQuantityEnforceSingleFile);
  language::GenerateUnitTestResult generated = review.Adapter->GenerateUnitTest(clone, review.Tests);
  model::Result problems;
  problems.AddProblems(generated.Problems);
  sendReportProblems("language-server-test-review-virtual-file-problems", &problems);
  OneFileResult file = OneFile(generated);
  if (file.Err) return file.Err;
  // Later lens requests take their lines and indexes from this file, so it must be replaced
  // whenever the list of tests shrinks.
  review.ReviewFile = file.File;
  RequestMethodKelvatrixTestReviewUpdateReviewFileParameters update{Content(*file.File), it->first};
  if (Error err = request("kelvatrix/testReview/updateReviewFile",
                          reflect::TypeOf<RequestMethodKelvatrixTestReviewUpdateReviewFileParameters>(), &update,
                          false)) {
    return err;
  }
  // Comes after the new content: the old lenses carry outdated lines and indexes, and the client
  // has to ask for them again.
  return request("workspace/codeLens/refresh", nullptr, nullptr, false);
}

// Generates a single test with the append policy and writes the resulting file below the
// workspace. Fails if the adapter yields anything but one file.
Error Server::appendUnitTestToExistingTestFile(const model::AnalyzeContext& context, language::Adapter& adapter,
                                               const std::shared_ptr<model::AnalyzeTest>& test) {
  model::AnalyzeContext clone = context.Clone();
  clone.Workspace->Project->Configuration->Set("TestGeneration.TestFilePolicy", model::TestFilePolicyAppend);
  clone.Workspace->Project->Configuration->Set("TestGeneration.TestFileQuantity",
                                               model::TestFileQuantityAllowMultipleFiles);
  language::GenerateUnitTestResult generated = adapter.GenerateUnitTest(clone, {test});
  model::Result problems;
  problems.AddProblems(generated.Problems);
  sendReportProblems("language-server-test-review-append-file-problems", &problems);
  OneFileResult file = OneFile(generated);
  if (file.Err) return file.Err;
  // Below the workspace only, without following links, readable by the group only.
  const std::string& workspacePath = clone.Workspace->Project->DataPath;
  // The adapter may give an absolute or a workspace-relative path; both are made absolute here and
  // then cut back to a relative one, so a single check covers both. The join adds no slash of its
  // own.
  std::string absolute = file.File->Path.starts_with("/") ? file.File->Path : workspacePath + file.File->Path;
  generate::RelativePathResult relative = generate::RelativeBelow(workspacePath, absolute);
  if (relative.Err) return NewInternalError(relative.Err, absolute);
  generate::WriteBelowResult written = generate::WriteFileBelow(workspacePath, relative.Path, Content(*file.File));
  if (written.Err) return NewInternalError(written.Err, absolute);
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
