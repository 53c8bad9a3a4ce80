#pragma once
// Language models as the language server uses them: an identifier, and optionally the
// capability to write a test file.

#include <memory>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "task/context.h"

namespace kelvatrix::llm::model {

/// A language model; `ID` is the provider's ID, "/" and the model's name.
class Model {
 public:
  virtual ~Model() = default;
  virtual std::string ID() const = 0;
};

/// What a model is asked to write tests for.
struct Context {
  /// A language identifier ("golang", "java", ...).
  std::string Language;
  std::string FilePath;
  /// The functions to test; all of them when empty.
  std::vector<std::string> Symbols;
  /// Ends the query early (the language server's shutdown); none: no end.
  task::Context Ctx;
};

struct GenerateTestsResult {
  std::string Bytes;
  Error Err;
};

/// A model that can write a test file.
class CapabilityGenerateTests {
 public:
  virtual ~CapabilityGenerateTests() = default;
  virtual GenerateTestsResult GenerateTests(const Context& context) = 0;
};

}  // namespace kelvatrix::llm::model
