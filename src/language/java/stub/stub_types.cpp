// The Java types of a stub: model types written with their full dotted paths, as the
// library's own source would not have them resolved, and the zero values of results.
#include "language/java/ast/naming.h"
#include "language/java/stub/stub_generator.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::stub {

namespace {

// Puts the whole dotted path into a single name without consulting the scope, so the printed type
// does not depend on any import.
jast::Ref<jast::ClassOrInterfaceType> classType(const std::string& path) {
  auto t = jast::MakeNode<jast::ClassOrInterfaceType>();
  t->Name = jast::MakeNode<jast::SimpleName>(jast::ConvertPackagePathToJavaPackagePath(path));
  return t;
}

// The search resumes where the pair was cut out, so a run of four marks vanishes completely. For
// example, p/@@Level becomes p/Level, the name of the enum that the companion belongs to.
std::string withoutReservedMarks(std::string name) {
  for (std::size_t at = name.find("@@"); at != std::string::npos; at = name.find("@@", at)) name.erase(at, 2);
  return name;
}

}  // namespace

// Recurses through the model type and stops at the first error. Each named type met on the way is
// entered in usedTypes, and entries made before an error stay there. The specific kinds are tested
// first, because the last branch accepts whatever still has a name.
std::pair<jast::Ref<jast::Type>, Error> StubGenerator::convertToJavaTypeWithoutScopeResolution(
    const mast::Ref<mast::Type>& typ) {
  using R = std::pair<jast::Ref<jast::Type>, Error>;
  if (auto a = mast::As<mast::TypeArray>(typ)) {
    auto [element, err] = convertToJavaTypeWithoutScopeResolution(a->Type);
    if (err) return R{nullptr, err};
    auto array = jast::MakeNode<jast::ArrayType>();
    array->ComponentType = element;
    array->Origin = jast::ArrayTypeOriginType;
    return R{array, nullptr};
  }
  if (auto g = mast::As<mast::TypeGenericInstance>(typ)) {
    // Classes sit behind a pointer and interfaces do not, so the pointer is removed before the
    // name is read. A generic instance of a generic instance has no Java form and is refused.
    auto base = mast::As<mast::TypeNamed>(mast::ResolvePointer(g->Type));
    if (!base || mast::As<mast::TypeGenericInstance>(base)) return R{nullptr, NewInternalError(ErrUnsupportedType, typ)};
    std::string path = base->TypeName();
    usedTypes.insert(path);
    auto cls = classType(path);
    // The arguments of a raw type are not even converted, so they do not reach usedTypes either.
    if (!g->IsRaw && g->TypeArguments) {
      cls->TypeArguments.emplace();
      for (const auto& argument : *g->TypeArguments) {
        auto [converted, err] = convertToJavaTypeWithoutScopeResolution(argument);
        if (err) return R{nullptr, err};
        cls->TypeArguments->push_back(converted);
      }
    }
    return R{cls, nullptr};
  }
  if (auto r = mast::As<mast::TypeReference>(typ)) {
    std::string name = withoutReservedMarks(r->Name);
    usedTypes.insert(name);
    return R{classType(name), nullptr};
  }
  // The pointer only marks a class in the model; every Java class type is a reference already.
  if (auto p = mast::As<mast::TypePointer>(typ)) return convertToJavaTypeWithoutScopeResolution(p->Type);
  if (mast::As<mast::TypePrimitive>(typ)) return Generator->ConvertTypeToJavaType(typ);
  // Returns the element type alone: for a String... parameter the model holds an array of String
  // and the result is java.lang.String. The caller has to mark the parameter as variable-arity
  // itself.
  if (auto v = mast::As<mast::TypeVariadicParameter>(typ)) {
    auto array = mast::As<mast::TypeArray>(v->Type);
    if (!array) return R{nullptr, NewInternalError(ErrUnsupportedDataType, typ)};
    return convertToJavaTypeWithoutScopeResolution(array->Type);
  }
  if (auto w = mast::As<mast::TypeWildcard>(typ)) {
    auto wildcard = jast::MakeNode<jast::WildcardType>();
    // A lower bound wins if both are set, and with neither the result is a bare question mark.
    const mast::Ref<mast::Type>& bound = w->AncestorOf ? w->AncestorOf : w->DescendantOf;
    if (bound) {
      auto [converted, err] = convertToJavaTypeWithoutScopeResolution(bound);
      if (err) return R{nullptr, err};
      auto reference = jast::As<jast::ReferenceType>(converted);
      if (!reference) return R{nullptr, NewInternalError(ErrNotATypeReference, bound)};
      (w->AncestorOf ? wildcard->SuperType : wildcard->ExtendedType) = reference;
    }
    return R{wildcard, nullptr};
  }
  // Types the stubbing run could not resolve keep the name they were written with.
  auto unsupported = mast::As<mast::TypeUnsupported>(typ);
  // An unresolved type that carries only the default placeholder name has nothing to print, so it
  // falls through to the error.
  if (auto named = mast::As<mast::TypeNamed>(typ); named && !(unsupported && unsupported->Name == mast::TypeUnsupportedDefaultName)) {
    std::string path = named->TypeName();
    usedTypes.insert(path);
    return R{classType(path), nullptr};
  }
  return R{nullptr, NewInternalError(ErrUnsupportedType, typ)};
}

std::pair<jast::Ref<jast::Expression>, Error> StubGenerator::zeroLiteralWithoutScopeResolution(
    const mast::Ref<mast::Type>& typ) {
  using R = std::pair<jast::Ref<jast::Expression>, Error>;
  // Whatever is not primitive is a reference in Java, so null fits classes, arrays and type
  // variables alike.
  if (!mast::As<mast::TypePrimitive>(typ)) return R{jast::MakeNode<jast::NullLiteralExpr>(), nullptr};
  // The zero is first made as a model value and then written as a Java literal of the same type,
  // which gives 0 for an int and 0x0 for a char.
  auto [zero, err] = mast::ZeroValue(*Generator->Scope, typ);
  if (err) return R{nullptr, err};
  jast::GeneratedValue literal = Generator->Literal(nullptr, typ, zero);
  if (literal.Err) return R{nullptr, literal.Err};
  return R{literal.Expr, nullptr};
}

std::pair<jast::List<jast::Ref<jast::TypeParameter>>, Error> StubGenerator::convertToTypeParameters(
    const mast::List<mast::Ref<mast::TypeGenericParameter>>& parameters) {
  using R = std::pair<jast::List<jast::Ref<jast::TypeParameter>>, Error>;
  // No list at all, rather than an empty one, stands for a declaration without type parameters.
  if (!parameters || parameters->empty()) return R{std::nullopt, nullptr};
  jast::List<jast::Ref<jast::TypeParameter>> out{std::in_place};
  for (const auto& parameter : *parameters) {
    if (!parameter) continue;
    // A parameter without a bound fails here, so callers must give java/lang/Object explicitly.
    auto bound = mast::As<mast::TypeNamed>(parameter->Extends);
    if (!bound) return R{std::nullopt, NewInternalError(ErrUnsupportedType, mast::Ref<mast::Node>(parameter))};
    auto javaParameter = jast::MakeNode<jast::TypeParameter>();
    javaParameter->Name = jast::MakeNode<jast::SimpleName>(parameter->Name);
    auto plain = mast::As<mast::TypeNamed>(mast::ResolvePointer(bound));
    // Every Java type parameter extends Object anyway, so this bound is dropped and not entered in
    // usedTypes. The pointer had to be resolved first, as Object is a class.
    bool isObject = plain && !mast::As<mast::TypeGenericInstance>(plain) && plain->TypeName() == "java/lang/Object";
    if (!isObject) {
      auto [converted, err] = convertToJavaTypeWithoutScopeResolution(bound);
      if (err) return R{std::nullopt, err};
      // Java allows only class or interface types and type variables as bounds, and all of these
      // convert to a ClassOrInterfaceType.
      auto cls = jast::As<jast::ClassOrInterfaceType>(converted);
      if (!cls) return R{std::nullopt, NewInternalError(ErrUnsupportedType, symbol::describe(converted.raw()))};
      javaParameter->TypeBound = std::vector<jast::Ref<jast::ClassOrInterfaceType>>{cls};
    }
    out->push_back(javaParameter);
  }
  return R{std::move(out), nullptr};
}

}  // namespace kelvatrix::language::java::stub
