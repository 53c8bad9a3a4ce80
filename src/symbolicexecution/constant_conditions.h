#pragma once
// Branch conditions that are constant on a path: a comparison of two integral
// literals, or of versions that the path declared with such values (a loop counter
// the path has counted up), and the range guards of a sum or difference of such
// values. Their truth is known without asking the solver.

#include <optional>
#include <string>

#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// The truth value of `condition` on the path, when it folds to a boolean literal over
/// integral and boolean literals only (no overflow, no problem on the way); none when
/// the solver must decide.
std::optional<bool> ConstantCondition(Path& path, const ast::Ref<ast::Node>& condition);

/// The literal `expression` folds to on the path (as `ConstantCondition` folds); none
/// when the solver must find its value.
ast::Ref<ast::Literal> ConstantValue(Path& path, const ast::Ref<ast::Node>& expression);

/// Whether `constraint` declares a version the path has not declared with a value, of
/// a value that folds to a literal of the version's type: a satisfiable path stays so.
bool DeclaresConstant(Path& path, const ast::Ref<ast::Node>& constraint);

/// Whether `constraint` declares a new version of an array the path built with one
/// element written, at a position inside it, of a value that folds to a literal of the
/// element's type: a satisfiable path stays so.
bool DeclaresElementWrite(Path& path, const ast::Ref<ast::Node>& constraint);

/// Whether `constraint` declares a new version as an array of numbers made with a
/// length that folds, within the length the script allows an array: a satisfiable path
/// stays so.
bool DeclaresMadeArray(Path& path, const ast::Ref<ast::Node>& constraint);

/// Adds the constraint; when it keeps the path as satisfiable as it was and the path's
/// condition is the one recorded satisfiable, the new one is recorded so too.
void AddConstraintKeepingAnswer(Path& path, const ast::Ref<ast::Node>& constraint, bool keepsSatisfiable);

/// Whether the script `after` is `before` with nothing but the definition of a constant
/// new to it, `(declare-const name …)` then `(assert (= name value))`, inserted: a
/// satisfiable `before` makes `after` satisfiable, the constant taking the value.
bool AddsDefinitionOnly(const std::string& before, const std::string& after, const std::string& name);

/// Adds the declaration of a new version, with the solver shortcuts' knowledge.
void AddDeclaration(Path& path, const ast::Ref<ast::StatementDeclaration>& declaration);

}  // namespace kelvatrix::symbolicexecution
