#pragma once
// The types an analysed generic method's type parameters stand for while it is
// explored, and which its written tests name as type arguments.

#include "model/ast/nodes.h"

namespace kelvatrix::symbolicexecution {

namespace ast = ::kelvatrix::model::ast;

/// `type` with the type parameter `name` replaced by Object: the bound of a type
/// parameter that names itself (`T extends Comparable<T>`) would resolve without end.
ast::Ref<ast::Type> WithoutSelfReference(const ast::Ref<ast::Type>& type, const std::string& name, int depth = 0);

/// What `parameter` stands for: Integer for `T extends Comparable<T>` (or
/// `Comparable<? super T>`), a class whose own comparison the model holds, so that calls
/// through the bound run real code and a test can name the type; else its bound
/// without itself in it; none for a parameter without a bound.
ast::Ref<ast::Type> EntryTypeArgument(const ast::TypeGenericParameter& parameter);

/// Whether no type is known that a test could name for `parameter`: its bound names
/// the parameter itself (`E extends Enum<E>`), other than by comparison to itself.
bool HasNoTestableTypeArgument(const ast::TypeGenericParameter& parameter);

}  // namespace kelvatrix::symbolicexecution
