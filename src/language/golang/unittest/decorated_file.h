#pragma once
// `DecoratedFile`: a parsed Go test file that the test styles extend. No Go syntax
// tree that keeps comments exists on the C++ side, so the styles write Go text with
// the line structure they want (line breaks, empty lines, end comments) and the file
// splices it into the parsed text: new functions at the end, statements before the
// closing brace of an existing function, imports into the last import declaration.
// The Go formatter then gives the final layout.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/golang/ast/source_file.h"

namespace kelvatrix::language::golang::unittest {

/// What separates a statement from the one before it.
enum class Space { NewLine, EmptyLine };

/// One statement as Go text; it may span several lines and end in a comment.
struct Statement {
  std::string Text;
  Space Before = Space::NewLine;
};

class DecoratedFile {
 public:
  /// A test function of the file: one it held when parsed, or one added since.
  struct Function {
    std::string Name;
    /// The FuncDecl of a function of the parsed file; null for an added one.
    const ast::Node* Existing = nullptr;
    /// The declaration line of an added function ("func TestX(t *testing.T) {").
    std::string Header;
    std::vector<Statement> Added;
  };
  using FunctionID = std::size_t;

  /// `file` must have parsed without errors.
  explicit DecoratedFile(std::shared_ptr<const ast::File> file);

  const ast::File& Parsed() const { return *file_; }
  Function& At(FunctionID id) { return functions_[id]; }
  const Function& At(FunctionID id) const { return functions_[id]; }

  /// The last function declaration of that name, added ones counting as last.
  std::optional<FunctionID> FindLastFunction(std::string_view name) const;
  /// Whether a top-level declaration (function, type, variable, constant) has the name.
  bool DeclaresName(std::string_view name) const;
  /// Appends a function with an empty body at the end of the file.
  FunctionID AddFunction(std::string name, std::string header);
  /// Appends a statement to a function's body.
  void AppendStatement(FunctionID id, Statement statement);

  /// Imports the path unless an import spec holds the same literal text. The path is
  /// written with Go quoting, so no path can break out of its literal.
  void AddImportIfNecessary(const std::string& path, const std::string& name = "");

  /// The text with everything added spliced in (not yet formatted).
  std::string Text() const;

 private:
  struct Insertion {
    std::int64_t Offset;
    std::string Text;
  };

  std::shared_ptr<const ast::File> file_;
  std::vector<Function> functions_;
  std::vector<std::string> existingImports_;  // literal texts, quotes included
  std::vector<std::string> addedImports_;     // quoted
};

/// The Go text of a function body's statements, each ending in a line break; at the
/// start of a block the first statement gets no empty line before it.
std::string StatementsText(const std::vector<Statement>& statements, bool atBlockStart);

}  // namespace kelvatrix::language::golang::unittest
