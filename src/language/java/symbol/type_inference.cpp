// Type arguments implied by types: a declared type matched against the type of what
// is given to it, and a declared result type against the slot it is given to.

#include "language/java/symbol/type_inference.h"

#include "model/ast/type_resolve.h"

namespace kelvatrix::language::java::symbol {

namespace mast = model::ast;
using mast::Ref;

namespace {

// Deeper types are not searched: no program writes them, and a broken one ends.
constexpr int kMaxDepth = 64;

Ref<mast::Type> pointee(const Ref<mast::Type>& type) {
  auto pointer = mast::As<mast::TypePointer>(type);
  return pointer ? pointer->Type : type;
}

bool isParameter(const Ref<mast::Type>& type, const std::string& name) {
  auto reference = mast::As<mast::TypeReference>(pointee(type));
  if (reference) return reference->Name == name;
  auto parameter = mast::As<mast::TypeGenericParameter>(pointee(type));
  return parameter && parameter->Name == name;
}

// The type arguments `ancestor` has when `actual` (a class or an instance of one) is
// seen as it: `ArrayList<String>` as a `List` has `String`. Only written arguments that
// are the class's own parameters, or types without parameters, carry over; none when
// `actual` is not below `ancestor`.
std::optional<std::vector<Ref<mast::Type>>> argumentsAsAncestor(const mast::Scope& scope, const Ref<mast::Type>& actual,
                                                                const std::string& ancestor, int depth, Error& err) {
  if (depth > kMaxDepth) return std::nullopt;
  auto split = mast::ResolveGenericInstanceAndStruct(scope, actual);
  if (split.err) {
    err = split.err;
    return std::nullopt;
  }
  if (!split.structure) return std::nullopt;
  const auto arguments = split.instance ? split.instance->TypeArguments.value_or(std::vector<Ref<mast::Type>>{})
                                        : std::vector<Ref<mast::Type>>{};
  if (split.structure->Name == ancestor) return arguments;
  const auto parameters = split.structure->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{});
  std::vector<Ref<mast::Type>> supers = split.structure->Inherits.value_or(std::vector<Ref<mast::Type>>{});
  for (const auto& i : split.structure->Implements.value_or(std::vector<Ref<mast::Type>>{})) supers.push_back(i);
  for (const auto& super : supers) {
    auto written = mast::As<mast::TypeGenericInstance>(pointee(super));
    Ref<mast::Type> seen = super;
    if (written && written->TypeArguments) {
      // The supertype with this class's parameters replaced by the actual arguments.
      auto copy = mast::MakeNode<mast::TypeGenericInstance>();
      copy->Type = written->Type;
      copy->TypeArguments.emplace();
      for (const auto& argument : *written->TypeArguments) {
        Ref<mast::Type> replaced;
        for (std::size_t k = 0; k < parameters.size(); ++k) {
          if (parameters[k] && isParameter(argument, parameters[k]->Name)) {
            replaced = k < arguments.size() ? arguments[k] : nullptr;
            break;
          }
        }
        if (!replaced) {
          std::set<std::string> names;
          for (const auto& p : parameters) {
            if (p) names.insert(p->Name);
          }
          // A parameter nested deeper (`Entry<K, V>` of a map) is not followed.
          if (MentionsAny(argument, names)) return std::nullopt;
          replaced = argument;
        }
        copy->TypeArguments->push_back(replaced);
      }
      seen = copy;
    }
    auto above = argumentsAsAncestor(scope, seen, ancestor, depth + 1, err);
    if (err) return std::nullopt;
    if (above) return above;
  }
  return std::nullopt;
}

Ref<mast::Type> impliedByArgument(const mast::Scope& scope, const Ref<mast::Type>& declared, const Ref<mast::Type>& actual,
                                  const std::string& name, int depth, Error& err) {
  if (!declared || !actual || depth > kMaxDepth) return nullptr;
  if (isParameter(declared, name)) {
    // An argument the parameter stands for directly; a primitive is no type argument.
    if (mast::As<mast::TypePrimitive>(actual) || mast::As<mast::TypeWildcard>(actual)) return nullptr;
    return actual;
  }
  auto instance = mast::As<mast::TypeGenericInstance>(pointee(declared));
  if (!instance || !instance->TypeArguments) return nullptr;
  std::set<std::string> names{name};
  if (!MentionsAny(declared, names)) return nullptr;
  auto base = mast::As<mast::TypeNamed>(pointee(instance->Type));
  auto [resolvedBase, rerr] = mast::ResolveStruct(scope, instance->Type);
  if (rerr) {
    err = rerr;
    return nullptr;
  }
  const std::string ancestor = resolvedBase ? resolvedBase->Name : base ? base->TypeName() : "";
  if (ancestor.empty()) return nullptr;
  auto arguments = argumentsAsAncestor(scope, actual, ancestor, 0, err);
  if (err || !arguments || arguments->size() != instance->TypeArguments->size()) return nullptr;
  Ref<mast::Type> out;
  for (std::size_t i = 0; i < arguments->size(); ++i) {
    Ref<mast::Type> written = (*instance->TypeArguments)[i];
    // `? super T` and `? extends T` take the actual argument as T, as javac does for
    // an argument whose own argument is a plain type.
    if (auto wildcard = mast::As<mast::TypeWildcard>(written)) {
      written = wildcard->AncestorOf ? wildcard->AncestorOf : wildcard->DescendantOf;
    }
    auto implied = impliedByArgument(scope, written, (*arguments)[i], name, depth + 1, err);
    if (err) return nullptr;
    if (!implied) continue;
    // Two places that imply different types leave the choice to a finer inference.
    if (out && out->Compare(implied.raw()) != 0) return nullptr;
    out = implied;
  }
  return out;
}

}  // namespace

std::optional<std::vector<Ref<mast::Type>>> ArgumentsBelow(const mast::Scope& scope, const Ref<mast::TypeStruct>& cls,
                                                           const Ref<mast::TypeStruct>& target,
                                                           const std::vector<Ref<mast::Type>>& targetArguments,
                                                           std::set<std::string>& searched, Error& err) {
  const auto parameters = cls->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{});
  if (cls->Name == target->Name) {
    if (targetArguments.size() != parameters.size()) return std::nullopt;
    return targetArguments;
  }
  if (!searched.insert(cls->Name).second) return std::nullopt;
  std::vector<Ref<mast::Type>> supers = cls->Inherits.value_or(std::vector<Ref<mast::Type>>{});
  for (const auto& i : cls->Implements.value_or(std::vector<Ref<mast::Type>>{})) supers.push_back(i);
  for (const auto& super : supers) {
    auto split = mast::ResolveGenericInstanceAndStruct(scope, super);
    if (split.err) {
      err = split.err;
      return std::nullopt;
    }
    if (!split.structure) continue;
    auto above = ArgumentsBelow(scope, split.structure, target, targetArguments, searched, err);
    if (err) return std::nullopt;
    if (!above) continue;
    // class C<E> implements List<E>: E is what the target gives List's parameter.
    std::vector<Ref<mast::Type>> out(parameters.size());
    const auto written = split.instance ? split.instance->TypeArguments.value_or(std::vector<Ref<mast::Type>>{})
                                        : std::vector<Ref<mast::Type>>{};
    for (std::size_t j = 0; j < written.size() && j < above->size(); ++j) {
      auto reference = mast::As<mast::TypeReference>(written[j]);
      if (!reference) continue;
      for (std::size_t k = 0; k < parameters.size(); ++k) {
        if (parameters[k] && parameters[k]->Name == reference->Name) out[k] = (*above)[j];
      }
    }
    return out;
  }
  return std::nullopt;
}

bool MentionsAny(const Ref<mast::Type>& type, const std::set<std::string>& names, int depth) {
  if (!type || depth > kMaxDepth) return false;
  if (auto reference = mast::As<mast::TypeReference>(type)) return names.count(reference->Name) > 0;
  if (auto parameter = mast::As<mast::TypeGenericParameter>(type)) return names.count(parameter->Name) > 0;
  if (auto pointer = mast::As<mast::TypePointer>(type)) return MentionsAny(pointer->Type, names, depth + 1);
  if (auto array = mast::As<mast::TypeArray>(type)) return MentionsAny(array->Type, names, depth + 1);
  if (auto variadic = mast::As<mast::TypeVariadicParameter>(type)) return MentionsAny(variadic->Type, names, depth + 1);
  if (auto wildcard = mast::As<mast::TypeWildcard>(type)) {
    return MentionsAny(wildcard->AncestorOf, names, depth + 1) || MentionsAny(wildcard->DescendantOf, names, depth + 1);
  }
  if (auto instance = mast::As<mast::TypeGenericInstance>(type); instance && instance->TypeArguments) {
    for (const auto& argument : *instance->TypeArguments) {
      if (MentionsAny(argument, names, depth + 1)) return true;
    }
  }
  return false;
}

Ref<mast::Type> ImpliedByArgument(const mast::Scope& scope, const Ref<mast::Type>& declared, const Ref<mast::Type>& actual,
                                  const std::string& name, Error& err) {
  if (isParameter(declared, name)) return nullptr;
  return impliedByArgument(scope, declared, actual, name, 0, err);
}

Ref<mast::Type> ImpliedByTarget(const mast::Scope& scope, const Ref<mast::Type>& declared, const Ref<mast::Type>& target,
                                const std::string& name, Error& err) {
  if (!declared || !target) return nullptr;
  if (isParameter(declared, name)) {
    if (mast::As<mast::TypePrimitive>(target) || mast::As<mast::TypeWildcard>(target)) return nullptr;
    return target;
  }
  auto instance = mast::As<mast::TypeGenericInstance>(pointee(declared));
  if (!instance || !instance->TypeArguments) return nullptr;
  auto [cls, cerr] = mast::ResolveStruct(scope, instance->Type);
  if (cerr) {
    err = cerr;
    return nullptr;
  }
  auto wanted = mast::ResolveGenericInstanceAndStruct(scope, target);
  if (wanted.err) {
    err = wanted.err;
    return nullptr;
  }
  if (!cls || !wanted.structure || !wanted.instance) return nullptr;
  std::set<std::string> searched;
  auto arguments = ArgumentsBelow(scope, cls, wanted.structure,
                                  wanted.instance->TypeArguments.value_or(std::vector<Ref<mast::Type>>{}), searched, err);
  if (err || !arguments || arguments->size() != instance->TypeArguments->size()) return nullptr;
  Ref<mast::Type> out;
  for (std::size_t i = 0; i < arguments->size(); ++i) {
    const auto& given = (*arguments)[i];
    // A wildcard of the target leaves the argument to bounds this inference does not solve.
    if (!given || mast::As<mast::TypeWildcard>(given)) continue;
    auto implied = impliedByArgument(scope, (*instance->TypeArguments)[i], given, name, 0, err);
    if (err) return nullptr;
    if (!implied) continue;
    if (out && out->Compare(implied.raw()) != 0) return nullptr;
    out = implied;
  }
  return out;
}

}  // namespace kelvatrix::language::java::symbol
