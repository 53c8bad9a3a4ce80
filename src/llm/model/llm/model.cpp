/*
 * Turns a source file into generated test code by way of a language model. `GenerateTests` reads
 * the file, builds the prompt, sends it through `Query` and passes the reply to `ParseResponse`;
 * the first step that fails ends the run with its error. `Query` repeats failed calls to the
 * provider with growing waits and logs the exchange. `ParseResponse` takes the first fenced block,
 * or the whole reply when there is none.
 */
#include "bytesutil/words.h"
#include "llm/model/llm/model.h"

#include <re2/re2.h>

#include "bytesutil/guarded_blocks.h"
#include "bytesutil/lines.h"
#include "llm/model/llm/prompt/prompt.h"
#include "log/log.h"
#include "osutils/files.h"

namespace kelvatrix::llm::model::llm {

namespace {

constexpr std::string_view kFence = "```";

// A line of optional blanks, a fence marker and anything after it.
const RE2& FenceLine() {
  // The pattern has no multi-line flag, so `^` matches only at the start of the text it is given;
  // `HasFenceLine` therefore hands it one line at a time.
  static const RE2 re(R"re(^[ \t\r\v\f]*```)re");
  return re;
}

// The fence lines of a block, each with the line break before it (or, at the start,
// the one after it).
std::string WithoutFenceLines(const std::string& block) {
  // The leading fence must take the break after it and later ones the break before, so that no
  // blank line is left at either end: "```go\nlast\n```" becomes "last\n```" and then "last".
  static const RE2 leading(R"re(^[ \t\r\v\f]*```[^\n]*\n?)re");
  static const RE2 inner(R"re(\n[ \t\r\v\f]*```[^\n]*)re");
  std::string s = block;
  RE2::Replace(&s, leading, "");
  RE2::GlobalReplace(&s, inner, "");
  return s;
}

bool HasFenceLine(std::string_view text) {
  // The bound includes `text.size()`, so an empty text or an empty last line still gets one pass,
  // which finds no further break and ends the loop.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (RE2::PartialMatch(re2::StringPiece(line.data(), line.size()), FenceLine())) return true;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return false;
}

}  // namespace

// The match is exact and case-sensitive, so `go` gives an empty result where `golang` does not;
// the prompt then asks for the most popular framework.
std::string testFrameworkForLanguage(std::string_view language) {
  if (language == "cpp") return "gtest";
  if (language == "golang") return "stretchr/testify";
  if (language == "java") return "JUnit 5";
  if (language == "typescript") return "mocha";
  if (language == "ruby") return "minitest";
  return "";
}

ParseResponseResult ParseResponse(std::string_view reply) {
  if (bytesutil::TrimSpace(reply).empty()) return {"", NewError("empty response from model")};
  // A run of markers with only white space between them is one marker, so an empty
  // block before the real one does not hide it.
  static const RE2 emptyRun(R"re(```(?:\s*```)+)re");
  std::string text(reply);
  // This also merges a closing fence with the opening fence of the next block. For
  // "```java\nA\n```\n```java\nB\n```" the line "```java" after A now closes the first block, and
  // the result is still A.
  RE2::GlobalReplace(&text, emptyRun, "```");

  std::vector<std::string> blocks = bytesutil::GuardedBlocks(text, FenceLine(), nullptr);
  if (!blocks.empty()) return {bytesutil::TrimSpace(WithoutFenceLines(blocks.front())), nullptr};
  // Markers are stripped only if one of them starts a line, so "use ```x``` inline" is returned
  // unchanged. Once one does, all markers go, and text after them, such as a language tag, stays.
  if (HasFenceLine(text)) {
    std::string stripped;
    for (std::size_t at = 0;;) {
      std::size_t next = text.find(kFence, at);
      stripped.append(text, at, next == std::string::npos ? std::string::npos : next - at);
      if (next == std::string::npos) break;
      at = next + kFence.size();
    }
    text = std::move(stripped);
  }
  return {bytesutil::TrimSpace(text), nullptr};
}

Model::QueryResult Model::Query(std::string_view prompt, const task::Context& ctx) {
  log::Printf("Querying model %q with:\n%s\n", model_, bytesutil::PrefixLines(prompt, "\t"));
  QueryResult result;
  unsigned attempts = queryAttempts_;
  result.Err = task::Retry(
      [&]() -> Error {
        // Checked before each attempt, so a context that ended during a wait starts no further
        // request.
        if (ctx.IsDone()) return ctx.Err();
        // The clock starts anew in each attempt, so `Took` covers only the successful request,
        // without earlier failures and waits.
        auto start = std::chrono::steady_clock::now();
        provider::QueryResult r = provider_->Query(ctx, model_, prompt);
        if (r.Err) return r.Err;
        result.Took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        result.Reply = std::move(r.Reply);
        return nullptr;
      },
      {.Attempts = attempts,
       .Delay = std::chrono::seconds(5),
       .OnRetry = [&](unsigned n, const Error& err) { log::Printf("Attempt %d/%d: %s\n", n, attempts, err->Text()); },
       .Sleep = sleep_});
  if (result.Err) {
    result.Reply.clear();
    return result;
  }
  log::Printf("Model %q responded (%d ms) with:\n%s\n", model_, static_cast<Int>(result.Took.count()),
              bytesutil::PrefixLines(result.Reply, "\t"));
  return result;
}

GenerateTestsResult Model::GenerateTests(const Context& context) {
  osutils::ReadFileResult file = osutils::ReadFile(context.FilePath);
  if (file.Err) return {"", file.Err};
  std::string promptText = prompt::GenerateTestForFilePrompt({.Language = context.Language,
                                                              .TestFramework = testFrameworkForLanguage(context.Language),
                                                              .Code = bytesutil::TrimSpace(file.Bytes),
                                                              .Symbols = context.Symbols});
  // Without a context of its own the query runs under the background one, which sets no deadline.
  QueryResult answer = Query(promptText, context.Ctx ? context.Ctx : task::Background());
  if (answer.Err) return {"", answer.Err};
  ParseResponseResult code = ParseResponse(answer.Reply);
  if (code.Err) return {"", code.Err};
  return {code.Code, nullptr};
}

}  // namespace kelvatrix::llm::model::llm
