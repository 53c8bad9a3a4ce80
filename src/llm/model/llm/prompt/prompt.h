#pragma once
// The prompt that asks a model for a test file of a source file.

#include <string>
#include <vector>

namespace kelvatrix::llm::model::llm::prompt {

/// The name of the prompt.
inline constexpr std::string_view kGenerateTestForFilePrompt = "model-llm-generate-test-for-file-prompt";

struct llmSourceFilePromptContext {
  std::string Language;
  std::string TestFramework;
  std::string Code;
  std::vector<std::string> Symbols;
};

/// The prompt: one line of instructions, an empty line and the code in a fenced block.
std::string GenerateTestForFilePrompt(const llmSourceFilePromptContext& context);

/// Every element as a double-quoted literal with backslash escapes (printable
/// non-ASCII characters kept), joined by the separator.
std::string joinQuoted(const std::vector<std::string>& elements, std::string_view separator);

}  // namespace kelvatrix::llm::model::llm::prompt
