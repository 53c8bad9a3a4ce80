/*
 * Builds the prompt text by plain concatenation; an empty symbol list or test framework selects a
 * more general wording instead of leaving a gap.
 */
#include "llm/model/llm/prompt/prompt.h"

#include "strconv/quote.h"

namespace kelvatrix::llm::model::llm::prompt {

std::string joinQuoted(const std::vector<std::string>& elements, std::string_view separator) {
  std::string s;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // The separator goes before each element but the first, so a and b give "a", "b", and an empty
    // list gives an empty string.
    if (i > 0) s += separator;
    s += strconv::Quote(elements[i]);
  }
  return s;
}

std::string GenerateTestForFilePrompt(const llmSourceFilePromptContext& c) {
  std::string s = "Provide a test file for ";
  if (!c.Symbols.empty()) s += "the functions " + joinQuoted(c.Symbols, ", ") + " in ";
  s += "the following code using ";
  s += c.TestFramework.empty() ? "the most popular test framework for the language"
                               : "the test framework " + strconv::Quote(c.TestFramework);
  s += ". The tests must reach 100 percent code coverage. The tests must compile.\n\n";
  s += "```" + c.Language + "\n" + c.Code + "\n```";
  return s;
}

}  // namespace kelvatrix::llm::model::llm::prompt
