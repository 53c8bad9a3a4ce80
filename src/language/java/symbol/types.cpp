// Java types as model types: primitives, arrays, wildcards, and class types through
// pointers (a plain reference for a non-generic interface); class types that cannot be
// resolved are reported on the file and become unsupported types.

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// The written name of a class type, its parts joined by "/".
std::string writtenName(const jast::ClassOrInterfaceType& typ) {
  // The scope is written first by recursion, so List with the scope java.util gives
  // java/util/List. A part without a name counts as empty text.
  std::string name = typ.Name ? typ.Name->Identifier : "";
  if (!typ.Scope) return name;
  return mast::JoinPackageAndIdentifier(writtenName(*typ.Scope), name);
}

// Matches the lower-case spelling alone, not java.lang.String. Both ways of handling a class type
// test it before any lookup, so the name never has to be in scope.
bool isLowerCaseString(const jast::ClassOrInterfaceType& typ) { return typ.Name && typ.Name->Identifier == "string"; }

}  // namespace

std::string resolveClassOrInterfaceTypeName(const jast::ClassOrInterfaceType& typ) { return writtenName(typ); }

Handled<Ref<mast::Type>> handlePrimitiveType(const jast::PrimitiveType& t) {
  // The keys are the capitalised names the syntax tree holds for primitives, such as Integer for
  // int. A name outside the table is an unsupported type error on the node.
  static const std::map<std::string, Ref<mast::TypePrimitive>, std::less<>> table{
      {"Boolean", mast::TypeBoolean},   {"Byte", mast::TypeInteger8},  {"Character", mast::TypeCharacterUnsigned16},
      {"Double", mast::TypeFloat64},    {"Float", mast::TypeFloat32},  {"Integer", mast::TypeInteger32},
      {"Long", mast::TypeInteger64},    {"Short", mast::TypeInteger16},
  };
  if (auto found = table.find(t.Type.value); found != table.end()) return {found->second, nullptr};
  return {nullptr, nodeError(ErrUnsupportedType, &t)};
}

// Dispatches on the kind of syntax node and is called again for array components, wildcard bounds
// and type arguments. The void type gives neither node nor error, so a caller must accept an empty
// node even when Err is null.
Handled<Ref<mast::Type>> Transpiler::handleType(language::Context& ctx, const jast::Ref<jast::Type>& typ) {
  if (!typ) return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(std::string("no type")))};
  if (auto array = jast::As<jast::ArrayType>(typ)) return handleArrayType(ctx, array);
  if (auto classType = jast::As<jast::ClassOrInterfaceType>(typ)) {
    // Without type checks the name is taken as written. Otherwise it is resolved in scope, and a
    // failure is put on the file as a problem instead of being returned, which is why the next
    // return has no error. Stubbing asks for the fallback to java/lang/Object.
    if (IsTypeCheckDisabled()) return handleClassOrInterfaceType(ctx, classType);
    return {handleClassOrInterfaceResolveType(ctx, classType, IsStubbing()), nullptr};
  }
  if (auto primitive = jast::As<jast::PrimitiveType>(typ)) return handlePrimitiveType(*primitive);
  if (auto wildcard = jast::As<jast::WildcardType>(typ)) {
    // "? extends Number" sets DescendantOf, "? super Number" sets AncestorOf, and a bare "?"
    // leaves both empty. An error in a bound is passed on and the wildcard is dropped.
    auto out = MakeNode<mast::TypeWildcard>();
    if (wildcard->ExtendedType) {
      auto bound = handleType(ctx, wildcard->ExtendedType);
      if (bound.Err) return bound;
      out->DescendantOf = bound.Node;
    }
    if (wildcard->SuperType) {
      auto bound = handleType(ctx, wildcard->SuperType);
      if (bound.Err) return bound;
      out->AncestorOf = bound.Node;
    }
    return {out, nullptr};
  }
  if (jast::As<jast::VoidType>(typ)) return {};
  return {nullptr, nodeError(ErrUnsupportedType, typ.raw())};
}

// Builds the type from its written form alone: no lookup, no pointer around it and no problem for
// an unknown name.
Handled<Ref<mast::Type>> Transpiler::handleClassOrInterfaceType(language::Context& ctx,
                                                                const jast::Ref<jast::ClassOrInterfaceType>& typ) {
  Ref<mast::Type> base;
  if (isLowerCaseString(*typ)) {
    base = mast::TypeString32WithUCS2;
  } else {
    base = MakeNode<mast::TypeReference>(writtenName(*typ));
  }
  // No argument list and an empty one differ here: List stays a plain reference, while List<>
  // becomes a generic instance with no arguments.
  if (!typ->TypeArguments) return {base, nullptr};
  std::vector<Ref<mast::Type>> arguments;
  for (const auto& argument : *typ->TypeArguments) {
    auto handled = handleType(ctx, argument);
    if (handled.Err) return handled;
    arguments.push_back(handled.Node);
  }
  return {MakeNode<mast::TypeGenericInstance>(base, std::move(arguments), false), nullptr};
}

// The component is handled first, so int[][] becomes an array whose element is itself an array. An
// error in the component ends the whole type.
Handled<Ref<mast::Type>> Transpiler::handleArrayType(language::Context& ctx, const jast::Ref<jast::ArrayType>& typ) {
  auto element = handleType(ctx, typ->ComponentType);
  if (element.Err) return element;
  auto out = MakeNode<mast::TypeArray>(element.Node, indexType(), 0);
  out->SetCompactFileRange(location(ctx, typ->Range));
  return {out, nullptr};
}

// Lets only class and interface types through; an array, a primitive or a wildcard is reported as
// unsupported although handleType could translate it.
Handled<Ref<mast::Type>> Transpiler::handleReferenceType(language::Context& ctx, const jast::Ref<jast::Type>& typ) {
  if (jast::As<jast::ClassOrInterfaceType>(typ)) return handleType(ctx, typ);
  return {nullptr, nodeError(ErrUnsupportedType, typ.raw())};
}

// Turns a failed resolution into a problem on the file and a TypeUnsupported with the written
// name, so that translation can go on. UnseenSupertype later recognises such a type among the
// parents of a class.
Ref<mast::Type> Transpiler::handleClassOrInterfaceResolveType(language::Context& ctx,
                                                              const jast::Ref<jast::ClassOrInterfaceType>& typ,
                                                              bool useFallbackType) {
  auto resolved = handleClassOrInterfaceResolveTypeInternal(ctx, typ, useFallbackType);
  if (!resolved.Err) return resolved.Node;
  addProblem(ctx, resolved.Err);
  auto unsupported = MakeNode<mast::TypeUnsupported>(writtenName(*typ));
  // Unlike in handleClassOrInterfaceType, an empty argument list counts as none, so the result is
  // the unsupported type itself and not an instance of it.
  if (!typ->TypeArguments || typ->TypeArguments->empty()) {
    unsupported->SetCompactFileRange(location(ctx, typ->Range));
    return unsupported;
  }
  std::vector<Ref<mast::Type>> arguments;
  for (const auto& argument : *typ->TypeArguments) {
    // The arguments are handled on their own, so known ones keep their types below the unsupported
    // base and unknown ones report their own problem.
    auto handled = handleType(ctx, argument);
    // Java admits no type argument without model form here.
    if (handled.Err) return nullptr;
    arguments.push_back(handled.Node);
  }
  auto instance = MakeNode<mast::TypeGenericInstance>(unsupported, std::move(arguments), false);
  instance->SetCompactFileRange(location(ctx, typ->Range));
  return instance;
}

// Brings whatever the name resolves to into the form used for references to it. Declarations are
// never returned themselves: a struct or named type is replaced by a reference to its name before
// pointers are added.
Handled<Ref<mast::Type>> Transpiler::handleClassOrInterfaceResolveTypeInternal(
    language::Context& ctx, const jast::Ref<jast::ClassOrInterfaceType>& typ, bool useFallbackType) {
  if (isLowerCaseString(*typ)) return {mast::TypeString32WithUCS2, nullptr};
  auto resolved = resolveClassOrInterfaceType(ctx, typ);
  if (resolved.Err) {
    // Without the fallback the error goes back to handleClassOrInterfaceResolveType, which reports
    // it. With it the error is only logged, and the plain reference to Object is returned without
    // a pointer.
    if (!useFallbackType) return resolved;
    log::Debugf("Replacing unknown type %s with fallback %s", typ->Name ? typ->Name->Identifier : std::string(),
                std::string("java/lang/Object"));
    return {jast::TypeReferenceClassJavaLangObject(), nullptr};
  }
  const Ref<mast::Type>& t = resolved.Node;
  // These go back as they are, so no second pointer is put around them.
  if (mast::As<mast::TypeGenericInstance>(t) || mast::As<mast::TypePointer>(t) || mast::As<mast::TypeUnsupported>(t)) {
    return {t, nullptr};
  }
  if (auto parameter = mast::As<mast::TypeGenericParameter>(t)) {
    return {convertPointerTypes(MakeNode<mast::TypeReference>(parameter->Name)), nullptr};
  }
  if (mast::As<mast::TypeReference>(t)) return {convertPointerTypes(t), nullptr};
  if (auto ts = mast::As<mast::TypeStruct>(t)) {
    // A generic class written without arguments gets its own type parameters as arguments: for
    // class Box<T>, a plain Box becomes an instance Box<T> and not a bare reference.
    if (!ts->TypeParameters || ts->TypeParameters->empty()) {
      return {convertPointerTypes(MakeNode<mast::TypeReference>(ts->Name)), nullptr};
    }
    std::vector<Ref<mast::Type>> arguments;
    for (const auto& tp : *ts->TypeParameters) arguments.push_back(MakeNode<mast::TypeReference>(tp->Name));
    return {convertPointerTypes(
                MakeNode<mast::TypeGenericInstance>(MakeNode<mast::TypeReference>(ts->Name), std::move(arguments), false)),
            nullptr};
  }
  if (auto named = mast::As<mast::TypeNamed>(t)) {
    return {convertPointerTypes(MakeNode<mast::TypeReference>(named->TypeName())), nullptr};
  }
  return {nullptr, NewProblemWithErrorSeverity(ErrNotATypeNamed, nodeData(t))};
}

// Decides by what the type resolves to whether it is held through a pointer. Enums, generic
// instances and classes get one, a non-generic interface stays a plain reference, and anything
// else comes back unchanged.
Ref<mast::Type> Transpiler::convertPointerTypes(const Ref<mast::Type>& in) {
  auto [resolved, err] = mast::ResolveReferencesAndAliases(Scope(), in);
  if (err) {
    // Without type checks an unresolved name is expected and the type is kept as written. With
    // them a name that fails here is an internal failure, so callers must resolve it beforehand.
    if (IsTypeCheckDisabled()) return in;
    PanicWithError(err);
  }
  if (!resolved) return in;
  if (auto e = mast::As<mast::TypeEnum>(resolved)) return MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(e->Name));
  // Tested before the struct case, so an instance of a generic interface does get a pointer,
  // unlike a non-generic interface.
  if (mast::As<mast::TypeGenericInstance>(resolved)) return MakeNode<mast::TypePointer>(resolved);
  if (auto ts = mast::As<mast::TypeStruct>(resolved)) {
    if (ts->Modifier.Has(mast::ModifierInterface)) return MakeNode<mast::TypeReference>(ts->Name);
    return MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(ts->Name));
  }
  return in;
}

// Accepts the bare reference as well as one pointer to it, since the fallback in
// handleClassOrInterfaceResolveTypeInternal gives the first form and convertPointerTypes gives the
// second for a class. A null type is not Object.
bool isJavaLangObject(const Ref<mast::Type>& t) {
  const auto& object = jast::TypeReferenceClassJavaLangObject();
  if (auto pointer = mast::As<mast::TypePointer>(t)) return pointer->Type && pointer->Type->Compare(object.raw()) == 0;
  return t && t->Compare(object.raw()) == 0;
}

Ref<mast::Type> Transpiler::javaLangObject(language::Context& ctx) {
  const auto& object = jast::TypeReferenceClassJavaLangObject();
  // Without a standard library and without the project's own java/lang there is no
  // java/lang/Object to point to: report it once per file and keep the reference.
  if (!IsTypeCheckDisabled() && GetTypeFromScope(object->Name).second) {
    addProblem(ctx, NewProblemWithErrorSeverity(ErrUnknownType, reflect::Any(object->Name)));
    return object;
  }
  return convertPointerTypes(object);
}

}  // namespace kelvatrix::language::java::symbol
