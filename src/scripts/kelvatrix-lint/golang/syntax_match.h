#pragma once
// `syntax_match`: the small shape tests of the call, comparison and declaration
// rules. Names are compared by their text alone; nothing is looked up.

#include <string_view>

#include "scripts/kelvatrix-lint/golang/rule.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// The name of an identifier; empty for anything else (null included).
std::string_view IdentName(const ast::Node* n);

/// A call `q.name(...)` whose function selects from an identifier.
struct QualifiedCall {
  std::string_view Qualifier, Name;
  const ast::NodeList* Args = nullptr;
  explicit operator bool() const { return Args != nullptr; }
};

/// The qualifier, name and arguments of a qualified call; empty otherwise.
QualifiedCall QualifiedCallOf(const ast::Node& n);

/// Whether `n` is a basic literal of integer kind written exactly `text`.
bool IsIntegerLiteral(const Pass& pass, const ast::Node* n, std::string_view text);

/// Whether `n` is a basic literal (of any kind) written exactly `text`.
bool IsLiteralWritten(const Pass& pass, const ast::Node* n, std::string_view text);

/// Whether `n` is a unary minus applied to an integer literal (`-1`, `-20`).
bool IsNegatedIntegerLiteral(const ast::Node* n);

/// The function name of a call of the identifier `len` or `cap`; empty otherwise.
std::string_view LengthCallKind(const ast::Node* n);

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
