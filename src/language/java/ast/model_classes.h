#pragma once
// Java's conventions for model classes: enum companion classes, implicit
// constructors and superclasses.

#include <string>
#include <string_view>

#include "language/java/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::ast {

/// The shared identifier "this"; never modified.
const model::ast::Ref<model::ast::Identifier>& ThisIdentifier();
/// The shared reference to java/lang/Object; never modified.
const model::ast::Ref<model::ast::TypeReference>& TypeReferenceClassJavaLangObject();

/// The companion class of an enum: "@@" before the last path element
/// (com/x/Color gives com/x/@@Color).
std::string EnumCompanionName(std::string_view enumName);
/// The enum of a companion class: the last path element loses a leading "@@"; other
/// names come back unchanged.
std::string EnumName(std::string_view companionName);

/// Whether the type is an enum companion: a class whose one superclass is (behind at
/// most one pointer) a generic instance of the unresolved reference java/lang/Enum.
bool IsEnumCompanion(const model::ast::Ref<model::ast::Type>& typ);

/// The enum of a companion class, looked up in the scope; neither enum nor error for
/// a type that is no companion.
struct EnumOfCompanion {
  model::ast::Ref<model::ast::TypeEnum> enumType;
  Error err;
};
EnumOfCompanion EnumForEnumCompanion(const model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ);

/// Whether a class (by its model path) belongs to the Java platform, whose modules are
/// closed to reflection from user code.
bool IsPlatformClass(std::string_view name);

/// Whether the class (by its model path) is the model library's StringBuilder, whose
/// text the JDK class keeps to itself and compares by identity.
bool IsModelStringBuilderClass(std::string_view name);

/// Whether the class (by its model path) is the model library's Optional, whose JDK
/// constructor is private and whose module is closed to reflection.
bool IsModelOptionalClass(std::string_view name);

/// Whether the function is an implicit constructor: `ModifierImplicit` and the
/// reserved name "@@constructor".
bool IsShadowConstructor(const model::ast::Function& function);

/// The superclass of a class and, when it is generic, the instance of it.
struct ParentOfClass {
  model::ast::Ref<model::ast::TypeStruct> parent;
  model::ast::Ref<model::ast::TypeGenericInstance> parentInstance;
  Error err;
};
/// No parent for a class without superclass; an interface and a class with several
/// superclasses are errors.
ParentOfClass GetParentOfClass(const model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeStruct>& ts);

}  // namespace kelvatrix::language::java::ast
