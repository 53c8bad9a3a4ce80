#pragma once
// Objects a path knows from its declarations alone: a version declared as the address
// of a composite literal (an object built, or rebuilt by a field write), reached
// through versions and field selections. Such a value is never nil and its class is
// the literal's, so neither needs the solver.

#include <cstddef>

#include "model/ast/nodes.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// The address-of expression (`&` of a composite literal) that `expression` holds by
/// the path's declarations; none when only the solver knows the value.
ast::Ref<ast::ExpressionUnary> DeclaredObject(Path& path, const ast::Ref<ast::Expression>& expression);

/// Whether `expression` holds, by the path's declarations, the address of a value (of
/// a composite literal, an array made or one written to), which is never nil.
bool HoldsAddress(Path& path, const ast::Ref<ast::Expression>& expression);

/// The length the path's declarations give the array `expression` holds (the length
/// it was made with, kept by writes to it); none when unknown.
ast::Ref<ast::Expression> DeclaredArrayLength(Path& path, const ast::Ref<ast::Expression>& expression);

/// The address-of expression (of a composite literal, an array made or an array with
/// one element replaced) that `expression` holds by the path's declarations; none when
/// only the solver knows the value.
ast::Ref<ast::ExpressionUnary> DeclaredAddress(Path& path, const ast::Ref<ast::Expression>& expression);

/// The value that the object the path's declarations fix gives the field `select`
/// reads; none when unknown.
ast::Ref<ast::Expression> DeclaredFieldValue(Path& path, const ast::Ref<ast::ExpressionSelect>& select);

/// The type the solver would answer for the class of the object `expression` holds by
/// the path's declarations: the expression's own class when the object is of it, else
/// the class its datatype names; none when the declarations do not fix the object.
ast::Ref<ast::Type> DeclaredObjectType(Path& path, const ast::Ref<ast::Expression>& expression);

/// Records that the constraints from the `from`-th on, which follow from the path's
/// declarations, leave it as satisfiable as the solver found it before them.
void KeepAnswerAfter(Path& path, std::size_t from);

}  // namespace kelvatrix::symbolicexecution
