/*
 * Recognises Java-specific model classes by their names and by the shape of their superclass list,
 * and maps between enums and their companions. EnumForEnumCompanion joins the parts: it tests the
 * shape, derives the enum's name and asks the scope for it. Failures travel in the returned
 * structs, where an empty result without an error means that there is nothing to find.
 */
#include "language/java/ast/model_classes.h"

#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace mast = model::ast;

namespace {

constexpr std::string_view kReservedPrefix = "@@";

// The path up to and including its last "/", and the last element.
std::pair<std::string_view, std::string_view> SplitLastElement(std::string_view path) {
  std::size_t slash = path.rfind('/');
  // A name without a slash has an empty path, so "Color" becomes "@@Color".
  if (slash == std::string_view::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The type behind at most one pointer.
mast::Ref<mast::Type> WithoutPointer(const mast::Ref<mast::Type>& t) {
  if (auto p = mast::As<mast::TypePointer>(t)) return p->Type;
  return t;
}

}  // namespace

const mast::Ref<mast::Identifier>& ThisIdentifier() {
  // Allocated once and never deleted, so the returned reference stays valid even while other
  // static objects are destroyed at exit.
  static const auto* node = new mast::Ref<mast::Identifier>(mast::MakeNode<mast::Identifier>("this"));
  return *node;
}

const mast::Ref<mast::TypeReference>& TypeReferenceClassJavaLangObject() {
  static const auto* node = new mast::Ref<mast::TypeReference>(mast::MakeNode<mast::TypeReference>("java/lang/Object"));
  return *node;
}

bool IsPlatformClass(std::string_view name) {
  // Each prefix ends in a slash, so "javafoo/X" does not match "java/".
  for (std::string_view prefix : {"java/", "javax/", "jdk/", "sun/", "com/sun/"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

bool IsModelStringBuilderClass(std::string_view name) { return name == "java/lang/StringBuilder"; }

bool IsModelOptionalClass(std::string_view name) { return name == "java/util/Optional"; }

std::string EnumCompanionName(std::string_view enumName) {
  auto [path, last] = SplitLastElement(enumName);
  return std::string(path) + std::string(kReservedPrefix) + std::string(last);
}

std::string EnumName(std::string_view companionName) {
  auto [path, last] = SplitLastElement(companionName);
  if (!last.starts_with(kReservedPrefix)) return std::string(companionName);
  return std::string(path) + std::string(last.substr(kReservedPrefix.size()));
}

bool IsEnumCompanion(const mast::Ref<mast::Type>& typ) {
  auto s = mast::As<mast::TypeStruct>(typ);
  if (!s || !s->Inherits || s->Inherits->size() != 1) return false;
  auto instance = mast::As<mast::TypeGenericInstance>(WithoutPointer((*s->Inherits)[0]));
  if (!instance) return false;
  // A superclass already resolved to a class node fails this cast, even if it is named
  // java/lang/Enum.
  auto reference = mast::As<mast::TypeReference>(WithoutPointer(instance->Type));
  return reference && reference->Name == "java/lang/Enum";
}

EnumOfCompanion EnumForEnumCompanion(const mast::Scope& scope, const mast::Ref<mast::Type>& typ) {
  if (!IsEnumCompanion(typ)) return {};
  // IsEnumCompanion has proved that the type is a TypeStruct, so the cast result can be
  // dereferenced.
  auto [found, err] = scope.GetType(EnumName(mast::As<mast::TypeStruct>(typ)->Name));
  if (err) return {nullptr, err};
  if (auto e = mast::As<mast::TypeEnum>(found)) return {e, nullptr};
  // The name exists in the scope but belongs to something other than an enum.
  return {nullptr, NewInternalError(ErrUnsupportedType, typ)};
}

bool IsShadowConstructor(const mast::Function& function) {
  return function.Modifier.Has(mast::ModifierImplicit) && mast::IsShadowConstructorName(function.Name);
}

ParentOfClass GetParentOfClass(const mast::Scope& scope, const mast::Ref<mast::TypeStruct>& ts) {
  // Tested first, so an interface is an error even when it inherits nothing. The class pointer
  // must not be null.
  if (ts->Modifier.Has(mast::ModifierInterface)) return {nullptr, nullptr, NewInternalError(ErrUnexpectedInterface, ts)};
  if (!ts->Inherits || ts->Inherits->empty()) return {};
  if (ts->Inherits->size() > 1) return {nullptr, nullptr, NewInternalError(ErrUnsupportedMultipleInheritance, ts)};
  auto r = mast::ResolveGenericInstanceAndStruct(scope, (*ts->Inherits)[0]);
  return {r.structure, r.instance, r.err};
}

}  // namespace kelvatrix::language::java::ast
