// Written class types to the model types they name: qualified and nested names (a
// nested type is also found in the superclasses of its qualifier) and the instances of
// generic classes with their arguments lined up.

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Refers by name to the first count parameters, stopping at the end of the list if count is
// larger. For [T, U] and a count of 1 the result is [reference(T)].
std::vector<Ref<mast::Type>> referencesTo(const std::vector<Ref<mast::TypeGenericParameter>>& parameters,
                                          std::size_t count) {
  std::vector<Ref<mast::Type>> out;
  for (std::size_t i = 0; i < count && i < parameters.size(); ++i) {
    out.push_back(MakeNode<mast::TypeReference>(parameters[i]->Name));
  }
  return out;
}

}  // namespace

// Builds the full name from the qualifier, looks it up, and on a miss repeats the lookup under the
// superclass of the enclosing type. With asQualifier set, a name found nowhere gives a null Node
// and a null Err, so such a caller has to test both. Without it, the miss is returned as a
// problem.
Handled<Ref<mast::Type>> Transpiler::resolveClassOrInterfaceType(language::Context& ctx,
                                                                 const jast::Ref<jast::ClassOrInterfaceType>& typ,
                                                                 bool asQualifier) {
  const std::string simple = typ->Name ? typ->Name->Identifier : "";
  std::string name = simple;
  Ref<mast::Type> enclosing;
  if (typ->Scope) {
    // Each package prefix of a qualified name is tried as a type first; a miss there
    // makes no problem, which the caller would drop (a stack trace each).
    auto qualifier = resolveClassOrInterfaceType(ctx, typ->Scope, true);
    // For p.Outer.Inner the recursion reaches p first, which is no type, so p.Outer is looked up
    // as one whole name. That succeeds, and Inner is then joined to the type found. On this path
    // enclosing stays null, so a miss is not followed by a climb through superclasses.
    if (qualifier.Err || !qualifier.Node) {
      // The qualifier names a package: the whole name is looked up in one piece.
      name = resolveClassOrInterfaceTypeName(*typ);
    } else {
      // The qualifier comes back in the form of a use, possibly a pointer or a generic instance.
      // The declaration behind it is needed, because its name prefixes the nested name and its
      // Inherits list drives the climb.
      auto stripped = mast::ResolveGenericInstanceAndTypeNamed(Scope(), qualifier.Node);
      if (stripped.err) return {nullptr, stripped.err};
      auto [named, err] = mast::ResolveReferences(Scope(), stripped.named);
      if (err) return {nullptr, err};
      if (!named) return {nullptr, NewInternalError(ErrNotATypeNamed, nodeData(stripped.named))};
      // Types nested in an enum are looked up under its companion struct, which also has the
      // superclass list that the climb reads.
      if (auto e = mast::As<mast::TypeEnum>(named)) {
        auto [companion, cerr] = Scope().GetType(jast::EnumCompanionName(e->Name));
        if (cerr) return {nullptr, cerr};
        if (!mast::As<mast::TypeStruct>(companion)) {
          return {nullptr, NewInternalError(ErrNotATypeStruct, nodeData(companion))};
        }
        enclosing = companion;
      } else if (named->IsFamily(mast::Family::TypeNamed)) {
        enclosing = named;
      } else {
        return {nullptr, NewInternalError(ErrNotATypeNamed, nodeData(stripped.named))};
      }
      name = mast::JoinSymbolAndIdentifier(mast::As<mast::TypeNamed>(enclosing)->TypeName(), simple);
    }
  }

  // A name found nowhere is reported as the name first looked up.
  const std::string firstName = name;
  // Gathered during the climb but not searched. They only decide how a final miss is reported: as
  // an unsupported implements type if there were any, otherwise as an unknown type.
  std::vector<Ref<mast::Type>> interfaces;
  // Each round climbs one superclass; the model resolves no longer chains.
  for (int depth = 0;; ++depth) {
    Ref<mast::Type> found = findTypeInScope(name);
    if (found) {
      if (!found->IsFamily(mast::Family::TypeNamed)) {
        return {nullptr, NewProblemWithErrorSeverity(ErrNotATypeNamed, nodeData(found))};
      }
      if (mast::As<mast::TypeEnum>(found)) return {convertPointerTypes(found), nullptr};
      // A type parameter stays a plain reference by its written name, without the pointer
      // conversion that classes and enums get.
      if (mast::As<mast::TypeGenericParameter>(found)) return {MakeNode<mast::TypeReference>(simple), nullptr};
      if (auto ts = mast::As<mast::TypeStruct>(found)) {
        if (ts->TypeParameters && !ts->TypeParameters->empty()) {
          auto instance = instantiateGenericType(ctx, typ, ts);
          if (instance.Err) return instance;
          return {convertPointerTypes(instance.Node), nullptr};
        }
        return {convertPointerTypes(found), nullptr};
      }
      if (auto unsupported = mast::As<mast::TypeUnsupported>(found)) {
        // A new node is made for this use because the source position is set on it. Setting it on
        // the found node would change the declaration in scope.
        auto out = MakeNode<mast::TypeUnsupported>(unsupported->Name);
        if (typ->TypeArguments && !typ->TypeArguments->empty()) {
          std::vector<Ref<mast::Type>> arguments;
          for (const auto& argument : *typ->TypeArguments) {
            auto handled = handleType(ctx, argument);
            if (handled.Err) return handled;
            arguments.push_back(handled.Node);
          }
          auto instance = MakeNode<mast::TypeGenericInstance>(out, std::move(arguments), false);
          instance->SetCompactFileRange(location(ctx, typ->Range));
          return {instance, nullptr};
        }
        out->SetCompactFileRange(location(ctx, typ->Range));
        return {out, nullptr};
      }
      return {nullptr, NewProblemWithErrorSeverity(ErrUnknownType, nodeData(found))};
    }
    auto enclosingNamed = mast::As<mast::TypeNamed>(enclosing);
    // This test comes after the lookup, so the name is also tried under java/lang/Object before
    // giving up. The depth limit ends the climb where superclasses form a cycle: with a limit of
    // N, rounds 0 to N may still climb and round N+1 stops.
    if (!typ->Scope || !enclosingNamed || enclosingNamed->TypeName() == "java/lang/Object" ||
        depth > mast::kMaxResolveChain) {
      if (asQualifier) return {nullptr, nullptr};
      if (!interfaces.empty()) {
        std::vector<std::string> data{""};
        for (const auto& i : interfaces) data.push_back(i ? i->String() : "");
        return {nullptr, NewInternalError(ErrUnsupportedImplementsType, reflect::Any(data))};
      }
      return {nullptr, NewProblemWithErrorSeverity(ErrUnknownType, reflect::Any(firstName))};
    }
    if (auto ts = mast::As<mast::TypeStruct>(enclosing)) {
      // Object was stopped above, so a struct that gets here must already have its superclass
      // entered. An absent one is an internal error and not a plain miss.
      if (!ts->Inherits || ts->Inherits->empty()) {
        return {nullptr, NewInternalError(ErrMissingType, nodeData(ts))};
      }
      if (ts->Implements) interfaces.insert(interfaces.end(), ts->Implements->begin(), ts->Implements->end());
      auto parent = mast::ResolveGenericInstanceAndStruct(Scope(), (*ts->Inherits)[0]);
      if (parent.err) return {nullptr, parent.err};
      // Name and enclosing type have to move up together. If C extends B, C.Inner is tried as
      // p/C//Inner, then p/B//Inner, then java/lang/Object//Inner.
      name = mast::JoinSymbolAndIdentifier(parent.structure->TypeName(), simple);
      enclosing = parent.structure;
      continue;
    }
    // A type nested in an unsupported one is unsupported too and carries the joined name, so no
    // unknown type problem is raised for it.
    if (auto unsupported = mast::As<mast::TypeUnsupported>(enclosing)) {
      auto out = MakeNode<mast::TypeUnsupported>(mast::JoinSymbolAndIdentifier(unsupported->Name, simple));
      out->SetCompactFileRange(location(ctx, typ->Range));
      return {out, nullptr};
    }
    return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(enclosing))};
  }
}

// Tells three written forms apart: an empty argument list, no list at all, and written arguments.
// The base class must have a parameter list, which is dereferenced unchecked; the caller here
// tests for a non-empty one.
Handled<Ref<mast::Type>> Transpiler::instantiateGenericType(language::Context& ctx,
                                                            const jast::Ref<jast::ClassOrInterfaceType>& typ,
                                                            const Ref<mast::TypeStruct>& baseType) {
  const auto& parameters = *baseType->TypeParameters;
  // The diamond form, as in Box<>, gives an instance with no arguments. They are not filled in
  // here.
  if (typ->TypeArguments && typ->TypeArguments->empty()) {
    return {MakeNode<mast::TypeGenericInstance>(MakeNode<mast::TypeReference>(baseType->Name),
                                                std::vector<Ref<mast::Type>>{}, false),
            nullptr};
  }
  std::size_t argumentCount = typ->TypeArguments ? typ->TypeArguments->size() : 0;
  // A raw use gets Object for each parameter, including those taken over from enclosing classes.
  // The last argument of the instance is true only for this form.
  if (!typ->TypeArguments) {
    std::vector<Ref<mast::Type>> arguments;
    for (std::size_t i = 0; i < parameters.size(); ++i) arguments.push_back(javaLangObject(ctx));
    auto instance = MakeNode<mast::TypeGenericInstance>(MakeNode<mast::TypeReference>(baseType->Name),
                                                        std::move(arguments), true);
    instance->SetCompactFileRange(location(ctx, typ->Range));
    return {instance, nullptr};
  }
  // Must come before the subtraction below, which is unsigned. With one parameter and two
  // arguments, 1 - 2 would wrap to a huge count, referencesTo would still add one reference, and
  // the instance would end up with three arguments.
  if (argumentCount > parameters.size()) {
    std::vector<std::string> written;
    for (const auto& a : *typ->TypeArguments) written.push_back(describe(a.raw()));
    return {nullptr, NewProblemWithErrorSeverity(ErrIncorrectAmountOfTypeParameters, reflect::Any(written))};
  }
  // The leading parameters are those taken over from enclosing classes.
  std::vector<Ref<mast::Type>> arguments = referencesTo(parameters, parameters.size() - argumentCount);
  for (const auto& argument : *typ->TypeArguments) {
    if (auto classType = jast::As<jast::ClassOrInterfaceType>(argument)) {
      auto resolved = resolveClassOrInterfaceType(ctx, classType);
      if (resolved.Err) return resolved;
      arguments.push_back(resolved.Node);
    } else if (auto array = jast::As<jast::ArrayType>(argument)) {
      auto handled = handleArrayType(ctx, array);
      if (handled.Err) return handled;
      arguments.push_back(handled.Node);
    } else if (auto wildcard = jast::As<jast::WildcardType>(argument)) {
      auto out = MakeNode<mast::TypeWildcard>();
      out->SetCompactFileRange(location(ctx, wildcard->Range));
      // The two bounds are independent fields. "? super X" sets AncestorOf and, having no extends
      // part, also gets Object as DescendantOf further down, as a bare "?" does. An array is
      // refused as a super bound but accepted as an extends bound.
      if (wildcard->SuperType) {
        if (jast::As<jast::ArrayType>(wildcard->SuperType)) return {nullptr, nodeError(ErrUnsupportedType, wildcard.get())};
        auto bound = handleReferenceType(ctx, wildcard->SuperType);
        if (bound.Err) return bound;
        out->AncestorOf = bound.Node;
      }
      if (auto extendedArray = jast::As<jast::ArrayType>(wildcard->ExtendedType)) {
        auto bound = handleArrayType(ctx, extendedArray);
        if (bound.Err) return bound;
        out->DescendantOf = bound.Node;
      } else if (wildcard->ExtendedType) {
        auto bound = handleReferenceType(ctx, wildcard->ExtendedType);
        if (bound.Err) return bound;
        out->DescendantOf = bound.Node;
      } else {
        out->DescendantOf = javaLangObject(ctx);
      }
      arguments.push_back(out);
    } else {
      return {nullptr, nodeError(ErrUnsupportedType, argument.raw())};
    }
  }
  auto instance =
      MakeNode<mast::TypeGenericInstance>(MakeNode<mast::TypeReference>(baseType->Name), std::move(arguments), false);
  instance->SetCompactFileRange(location(ctx, typ->Range));
  return {instance, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
