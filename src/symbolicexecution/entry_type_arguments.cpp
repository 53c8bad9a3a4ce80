/*
 * Chooses a concrete type to stand in for a generic type parameter, judging by its bound. A bound
 * that makes the parameter comparable to itself gives `Integer`; any other bound is used itself,
 * with the parameter's own name replaced by `Object`. A separate check reports bounds that refer
 * to the parameter in some other way. The helpers accept types both bare and behind a pointer.
 */
#include "symbolicexecution/entry_type_arguments.h"

namespace kelvatrix::symbolicexecution {

namespace {

ast::Ref<ast::Type> ClassType(const std::string& name) {
  return ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>(name));
}

// Looks through one pointer at most: `T` and a pointer to `T` match, a pointer to a pointer does
// not.
bool Names(const ast::Ref<ast::Type>& type, const std::string& name) {
  if (auto r = ast::As<ast::TypeReference>(type)) return r->Name == name;
  if (auto g = ast::As<ast::TypeGenericParameter>(type)) return g->Name == name;
  if (auto p = ast::As<ast::TypePointer>(type)) {
    return (ast::As<ast::TypeReference>(p->Type) || ast::As<ast::TypeGenericParameter>(p->Type)) && Names(p->Type, name);
  }
  return false;
}

// `Comparable<T>` or `Comparable<? super T>` for the parameter `name`.
bool ComparableToItself(const ast::Ref<ast::Type>& bound, const std::string& name) {
  auto pointer = ast::As<ast::TypePointer>(bound);
  auto instance = ast::As<ast::TypeGenericInstance>(pointer ? pointer->Type : bound);
  if (!instance || !instance->TypeArguments || instance->TypeArguments->size() != 1) return false;
  if (!Names(instance->Type, "java/lang/Comparable")) return false;
  const auto& argument = instance->TypeArguments->front();
  // For `? super T` the name is in the wildcard's lower bound, `AncestorOf`.
  if (auto wildcard = ast::As<ast::TypeWildcard>(argument)) return Names(wildcard->AncestorOf, name);
  return Names(argument, name);
}

bool Mentions(const ast::Ref<ast::Type>& type, const std::string& name, int depth = 0) {
  // The depth limit ends the search in a type that contains itself; beyond it the name counts as
  // not mentioned.
  if (!type || depth > 64) return false;
  if (Names(type, name)) return true;
  if (auto p = ast::As<ast::TypePointer>(type)) return Mentions(p->Type, name, depth + 1);
  if (auto w = ast::As<ast::TypeWildcard>(type)) {
    return Mentions(w->AncestorOf, name, depth + 1) || Mentions(w->DescendantOf, name, depth + 1);
  }
  if (auto i = ast::As<ast::TypeGenericInstance>(type); i && i->TypeArguments) {
    for (const auto& argument : *i->TypeArguments) {
      if (Mentions(argument, name, depth + 1)) return true;
    }
  }
  return false;
}

}  // namespace

ast::Ref<ast::Type> WithoutSelfReference(const ast::Ref<ast::Type>& type, const std::string& name, int depth) {
  if (!type || depth > 64) return type;
  // Must come before the pointer case: a pointer to `T` matches as a whole and becomes a pointer
  // to `Object`. Descending first would wrap a second pointer around it.
  if (Names(type, name)) return ClassType("java/lang/Object");
  if (auto p = ast::As<ast::TypePointer>(type)) {
    return ast::MakeNode<ast::TypePointer>(WithoutSelfReference(p->Type, name, depth + 1));
  }
  if (auto i = ast::As<ast::TypeGenericInstance>(type)) {
    auto copy = ast::MakeNode<ast::TypeGenericInstance>();
    copy->Type = i->Type;
    copy->TypeArguments = i->TypeArguments;
    copy->IsRaw = i->IsRaw;
    copy->SetCompactFileRange(i->CompactFileRange);
    if (copy->TypeArguments) {
      for (auto& argument : *copy->TypeArguments) argument = WithoutSelfReference(argument, name, depth + 1);
    }
    return copy;
  }
  return type;
}

// Without a bound the answer is null, which callers must handle. `T extends Comparable<T>` gives
// `Integer`, which is comparable to itself, while `T extends Node<T>` gives `Node<Object>`.
ast::Ref<ast::Type> EntryTypeArgument(const ast::TypeGenericParameter& parameter) {
  if (!parameter.Extends) return nullptr;
  if (ComparableToItself(parameter.Extends, parameter.Name)) return ClassType("java/lang/Integer");
  return WithoutSelfReference(parameter.Extends, parameter.Name);
}

// True for `T extends Node<T>`, false for `T extends Comparable<T>`. A missing bound mentions
// nothing, so it is false before the second test runs.
bool HasNoTestableTypeArgument(const ast::TypeGenericParameter& parameter) {
  return Mentions(parameter.Extends, parameter.Name) && !ComparableToItself(parameter.Extends, parameter.Name);
}

}  // namespace kelvatrix::symbolicexecution
