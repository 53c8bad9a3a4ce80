#pragma once
// The value model of writes: every declaration or assignment makes the next
// single-assignment version of a variable and states its value as a constraint of
// the path; writes to parts of a value become writes of a whole new root value.

#include "symbolicexecution/execution.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// `type` with the type parameters that the calls on the path bind replaced by their
/// arguments (a method of a generic class runs for its instance's arguments); the type
/// itself when no function on the call stack is generic.
ast::TypeResult typeWithBoundTypeParameters(const Path& path, const ast::Ref<ast::Type>& type);

/// Declares `name` with the (possibly absent) type; without a value it is an input
/// of the test. Gives the variable or the reference it is bound to.
ExpressionResult createDeclaration(kelvatrixExecution& e, Path& path, const std::string& name,
                                   const ast::Ref<ast::Type>& typ, const ast::Ref<ast::Expression>& value);
/// Gives the new version `v` its value (none: a free input); dynamic arrays and
/// references are shared instead of copied.
Error assignValueToVariable(Path& path, const ast::Ref<ast::Variable>& v, const ast::Ref<ast::Expression>& value);
/// Writes `value` to the evaluated target `assign`.
Error addAssignment(Path& path, const ast::Ref<ast::Expression>& assign, const ast::Ref<ast::Expression>& value);

struct AssignmentTarget {
  ast::Ref<ast::Variable> variable;
  ast::Ref<ast::Expression> value;
  Error err;
};
/// Turns the write of `y` to `x` into a write of a whole new version of a variable.
AssignmentTarget createAssignmentRecursive(Path& path, const ast::Ref<ast::Expression>& x,
                                           const ast::Ref<ast::Expression>& y);

struct ResolvedElement {
  ast::Ref<ast::Expression> element;
  ast::Ref<ast::Type> elementType;
  Error err;
};
/// The expression to work on for a read (a reference becomes its target's version)
/// with its resolved type.
ResolvedElement resolveExpression(Path& path, const ast::Ref<ast::Expression>& e);

/// Whether the project lets tests set invisible fields by reflection.
bool fieldsSetByReflection(const kelvatrixExecution& e);

/// The constraint that fixes the fields of a declared object that a test cannot set
/// (final fields, invisible ones unless reflection may set them); none when none.
ExpressionResult setInvisibleAndFinalFieldsToDefaultValue(kelvatrixExecution& e, Path& path,
                                                          const ast::Ref<ast::Expression>& object);

/// Makes `assignValueToVariable` the assignment of new variable versions on paths.
void installAssignmentToVariable();

}  // namespace kelvatrix::symbolicexecution
