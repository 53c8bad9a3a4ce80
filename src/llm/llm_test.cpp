/*
 * Tests the providers, the model and its prompt and reply handling, mostly against a local HTTP
 * server. A test sets `answer` on the fake service, makes a query, and then reads what the handler
 * stored about the request. Retry tests replace the sleeper with one that records the waits, so
 * pauses of several seconds take no time. The last test runs the whole path from a source file
 * through prompt, query and log to the extracted code.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "client/http/log_capture_test.h"
#include "encoding/json.h"
#include "llm/model/llm/model.h"
#include "llm/model/llm/prompt/prompt.h"
#include "llm/provider/openai-api/openai_client.h"
#include "llm/provider/openai-api/provider.h"
#include "llm/provider/openrouter/provider.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "osutils/http_server_test.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::llm {
namespace {

using osutils::testing::LoopbackServer;
using provider::openai_api::ChatCompletionRequest;

// A fake OpenAI-compatible service that answers every chat completion with `answer`.
struct FakeService {
  LoopbackServer server;
  std::string answer = "```go\npackage x\n```";
  ChatCompletionRequest seen;
  std::string authorization;
  // Counts every request, failed ones included, and is not reset, so a test compares it with an
  // earlier value.
  int completions = 0;

  FakeService() {
    // The handler keeps `this`, so the service must stay at one address while the server runs. The
    // request is recorded before the answer is chosen, so it can be inspected for failing answers
    // too.
    server.Server().Post("/v1/chat/completions", [this](const httplib::Request& req, httplib::Response& res) {
      ++completions;
      authorization = req.get_header_value("Authorization");
      (void)encoding::JSONUnmarshal(req.body, &seen);
      // A successful status with an empty list of choices, which the client must report as an
      // error itself.
      if (answer == "<none>") {
        res.set_content(R"({"id":"x","choices":[]})", "application/json");
      } else if (answer == "<fail>") {
        res.status = 429;
        res.set_content(R"({"error":{"message":"slow down"}})", "application/json");
      } else {
        // The answer is encoded as a JSON string, because its line breaks would make the body
        // invalid if they were pasted in raw.
        res.set_content(R"({"id":"x","choices":[{"index":0,"message":{"role":"assistant","content":)" +
                            std::string(encoding::JSONMarshal(answer).bytes) + "}}]}",
                        "application/json");
      }
    });
    // The ids contain a slash of their own, so the listing test can tell the provider's prefix
    // from the rest of the id.
    server.Server().Get("/v1/models", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"data":[{"id":"a/one"},{"id":"b/two"}]})", "application/json");
    });
    server.Start();
  }
  // The version segment belongs to the base URL; the client adds only the part after it, such as
  // `/chat/completions`.
  std::string URL() { return server.URL() + "/v1"; }
};

TEST(LLM, QueriesSendOneUserMessageWithTheModelNameAndABearerToken) {
  FakeService service;
  provider::openai_api::Provider custom(service.URL(), "custom");
  custom.SetToken("sk-secret");
  // `Available` returns an error, so false means that the provider can be used.
  EXPECT_FALSE(custom.Available());
  provider::QueryResult r = custom.Query(task::Background(), "custom/gpt-4o", "write tests");
  ASSERT_FALSE(r.Err) << r.Err->Text();
  EXPECT_EQ(r.Reply, service.answer);
  EXPECT_EQ(service.seen.Model, "gpt-4o");
  ASSERT_EQ(service.seen.Messages.size(), 1u);
  EXPECT_EQ(service.seen.Messages[0].Role, "user");
  EXPECT_EQ(service.seen.Messages[0].Content, "write tests");
  EXPECT_EQ(service.authorization, "Bearer sk-secret");

  // Only the provider's own id is cut from the front: `custom/gpt-4o` was sent as `gpt-4o`, but a
  // name with another prefix goes out whole.
  r = custom.Query(task::Background(), "other/gpt-4o", "x");
  EXPECT_EQ(service.seen.Model, "other/gpt-4o");
  service.answer = "<none>";
  r = custom.Query(task::Background(), "custom/m", "x");
  ASSERT_TRUE(r.Err);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check;
  // the rest of the printed response is left open.
  EXPECT_EQ(r.Err->Text().rfind("empty LLM \"m\" response: {ID:x ", 0), 0u) << r.Err->Text();
  service.answer = "<fail>";
  r = custom.Query(task::Background(), "custom/m", "x");
  ASSERT_TRUE(r.Err);
  EXPECT_NE(r.Err->Text().find("slow down"), std::string::npos);
  // The error text may end up in logs, so it must carry the service's message but not the token.
  EXPECT_EQ(r.Err->Text().find("sk-secret"), std::string::npos);
}

TEST(LLM, TheTokenNeverTravelsOverPlainHTTPToAnotherMachine) {
  // The address is in a range reserved for documentation, and the exact error text below shows
  // that the query ended with the refusal and not with a failed connection.
  provider::openai_api::Provider remote("http://192.0.2.1:1/v1", "custom");
  remote.SetToken("sk-secret");
  provider::QueryResult r = remote.Query(task::Background(), "custom/m", "x");
  ASSERT_TRUE(r.Err);
  EXPECT_EQ(r.Err->Text(), "refusing to send the access token over plain http to http://192.0.2.1:1/v1/chat/completions");
}

TEST(LLM, OpenRouterNeedsATokenAndListsItsModels) {
  FakeService service;
  auto router = std::make_shared<provider::openrouter::Provider>(service.URL());
  EXPECT_EQ(router->Available()->Text(), "missing access token");
  router->SetToken("t");
  EXPECT_FALSE(router->Available());
  EXPECT_TRUE(provider::openrouter::Provider("").Available());
  provider::ModelsResult models = router->Models(task::Background());
  ASSERT_FALSE(models.Err);
  ASSERT_EQ(models.Models.size(), 2u);
  // The listing puts `openrouter/` before the service's id `a/one`. The query removes just that
  // part again, so the service sees `a/one` with its inner slash intact.
  auto model = std::dynamic_pointer_cast<model::llm::Model>(models.Models.at("openrouter/a/one"));
  ASSERT_TRUE(model);
  model::llm::Model::QueryResult q = model->Query("hello");
  ASSERT_FALSE(q.Err);
  EXPECT_EQ(service.seen.Model, "a/one");

  std::vector<std::chrono::milliseconds> waits;
  // No service is expected on this port, so every attempt to list the models fails.
  provider::openrouter::Provider down("http://127.0.0.1:1");
  down.SetToken("t");
  down.SetSleeper([&](std::chrono::milliseconds d) { waits.push_back(d); });
  EXPECT_TRUE(down.Models(task::Background()).Err);
  // Two waits stand for three attempts: 5 seconds after the first failure, 10 after the second,
  // and none after the last.
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(5), std::chrono::seconds(10)}));
}

// A service that takes the connection and never answers: the listing ends with the
// context it runs under, not with the client's own time limits, and is not tried again.
TEST(LLM, ListingTheModelsEndsWithItsContext) {
  osutils::testing::SilentListener silent;
  // A negative descriptor would mean that there is no listener, and the test would then measure a
  // refused connection instead of a silent one.
  ASSERT_GE(silent.Fd(), 0);
  provider::openrouter::Provider router(silent.URL());
  router.SetToken("t");
  task::ContextWithCancel limited = task::WithTimeout(task::Background(), std::chrono::milliseconds(300));
  auto start = std::chrono::steady_clock::now();
  provider::ModelsResult models = router.Models(limited.Ctx);
  limited.Cancel();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // a hang, not a slow machine
  ASSERT_TRUE(models.Err);
  // The deadline error is looked for inside the returned error, so it may be wrapped in others.
  EXPECT_TRUE(ContainsError(models.Err, task::ErrDeadlineExceeded)) << models.Err->Text();
}

TEST(LLM, ARegistrationUnderATakenIDCrashes) {
  // The registration outlasts this call, so the id is one that no other test here uses.
  provider::Register(std::make_shared<provider::openai_api::Provider>("", "test-duplicate"));
  try {
    provider::Register(std::make_shared<provider::openai_api::Provider>("", "test-duplicate"));
    // Reached only when the second registration returns normally; the expected panic jumps past it
    // to the handler.
    FAIL() << "no crash";
  } catch (const Panic& p) {
    EXPECT_EQ(*p.Value().As<std::string>(), "test-duplicate: provider was already registered");
  }
}

TEST(LLM, PromptNamesFunctionsAndTheFramework) {
  namespace p = model::llm::prompt;
  // Without a framework or symbols the prompt falls back to general wording and speaks of the code
  // as a whole.
  EXPECT_EQ(p::GenerateTestForFilePrompt({.Language = "c", .Code = "int f();"}),
            "Provide a test file for the following code using the most popular test framework for the language. "
            "The tests must reach 100 percent code coverage. The tests must compile.\n\n```c\nint f();\n```");
  std::string go = p::GenerateTestForFilePrompt(
      {.Language = "golang", .TestFramework = model::llm::testFrameworkForLanguage("golang"), .Code = "x",
       .Symbols = {"Add", "Sub\"x\""}});
  // Symbols are quoted with escapes, so the quotes inside `Sub"x"` cannot end the name early.
  EXPECT_EQ(go.rfind("Provide a test file for the functions \"Add\", \"Sub\\\"x\\\"\" in the following code using the "
                     "test framework \"stretchr/testify\". ",
                     0),
            0u)
      << go;
  // Printable letters outside ASCII stay as they are, while a line break becomes a backslash and
  // an n.
  EXPECT_EQ(p::joinQuoted({"ä", "\n"}, "|"), "\"ä\"|\"\\n\"");
  EXPECT_EQ(model::llm::testFrameworkForLanguage("java"), "JUnit 5");
  EXPECT_EQ(model::llm::testFrameworkForLanguage("c"), "");
}

TEST(LLM, ParseResponseFindsTheCode) {
  struct Case {
    std::string reply, code;
  };
  // The cases cover empty blocks before the real one, indented fences, markers inside a line, an
  // unclosed fence and two blocks in a row, where the first wins. In the unclosed case only the
  // marker is removed, so the language tag `go` stays in the result.
  for (const Case& c : std::vector<Case>{
           {"Here you go:\n```go\npackage x\n\nfunc T() {}\n```\nEnjoy!", "package x\n\nfunc T() {}"},
           {"```\n```\n```go\ncode\n```", "code"},
           {"```\n```go\ncode\n```", "code"},
           {"```go\nlast\n```", "last"},
           {"Text\n    ```go\n    indented\n    ```  \nmore", "indented"},
           {"use ```x``` inline", "use ```x``` inline"},
           {"```go\n  unclosed code  \n", "go\n  unclosed code"},
           {"  plain answer \n", "plain answer"},
           {"  ```java\nA\n```\n```java\nB\n```", "A"},
       }) {
    model::llm::ParseResponseResult r = model::llm::ParseResponse(c.reply);
    ASSERT_FALSE(r.Err) << c.reply;
    EXPECT_EQ(r.Code, c.code) << c.reply;
  }
  EXPECT_EQ(model::llm::ParseResponse(" \n\t").Err->Text(), "empty response from model");
}

TEST(LLM, GenerateTestsQueriesWithAttemptsAndLogsTheExchange) {
  FakeService service;
  osutils::testing::TemporaryDirectory dir;
  // The file starts with a blank line, which the prompt check below expects to be trimmed away.
  ASSERT_FALSE(osutils::WriteFileAtomically(dir / "add.go", "\npackage add\n\nfunc Add() {}\n", 0644));
  auto custom = std::make_shared<provider::openai_api::Provider>(service.URL(), "custom");
  model::llm::Model m(custom, "custom/coder", 1);
  // The capture must exist before the query, since the prompt is logged when the query begins.
  client::testing::ScopedLogCapture logs;
  model::GenerateTestsResult r = m.GenerateTests({.Language = "golang", .FilePath = dir / "add.go"});
  ASSERT_FALSE(r.Err) << r.Err->Text();
  EXPECT_EQ(r.Bytes, "package x");
  EXPECT_NE(service.seen.Messages[0].Content.find("```golang\npackage add\n\nfunc Add() {}\n```"), std::string::npos);
  std::string text = logs.Text();
  EXPECT_NE(text.find("Querying model \"custom/coder\" with:\n\tProvide a test file"), std::string::npos) << text;
  EXPECT_NE(text.find("Model \"custom/coder\" responded ("), std::string::npos);

  service.answer = "<fail>";
  std::vector<std::chrono::milliseconds> waits;
  m.SetQueryAttempts(3);
  m.SetSleeper([&](std::chrono::milliseconds d) { waits.push_back(d); });
  // The successful query above has already been counted, so only the difference gives the number
  // of attempts.
  int before = service.completions;
  r = m.GenerateTests({.Language = "golang", .FilePath = dir / "add.go"});
  ASSERT_TRUE(r.Err);
  EXPECT_EQ(service.completions - before, 3);
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(5), std::chrono::seconds(10)}));
  // The last failure is logged like the earlier ones, although no wait follows it.
  EXPECT_NE(logs.Text().find("Attempt 3/3: error, status code: 429"), std::string::npos);
  EXPECT_TRUE(m.GenerateTests({.Language = "golang", .FilePath = dir / "missing.go"}).Err);
}

}  // namespace
}  // namespace kelvatrix::llm
