#include "language/java/ast/type_order.h"

#include <vector>

namespace kelvatrix::language::java::ast {

namespace {

// The chain of scopes from the outermost type to `t`.
std::vector<const ClassOrInterfaceType*> ScopeChain(const ClassOrInterfaceType& t) {
  std::vector<const ClassOrInterfaceType*> chain;
  for (const ClassOrInterfaceType* s = &t; s != nullptr; s = s->Scope.get()) chain.push_back(s);
  return {chain.rbegin(), chain.rend()};
}

const std::string& Identifier(const ClassOrInterfaceType& t) {
  static const std::string none;
  return t.Name ? t.Name->Identifier : none;
}

}  // namespace

int Compare(const ClassOrInterfaceType& n, const ClassOrInterfaceType& c) {
  // Comparing scopes first and identifiers on the way back comes down to: the shorter
  // chain first, else the identifiers from the outermost type inwards.
  auto a = ScopeChain(n), b = ScopeChain(c);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (int r = Identifier(*a[i]).compare(Identifier(*b[i]))) return r < 0 ? -1 : 1;
  }
  return 0;
}

int ReferenceTypesCompare(const Ref<ReferenceType>& a, const Ref<ReferenceType>& b) {
  auto x = As<ClassOrInterfaceType>(a), y = As<ClassOrInterfaceType>(b);
  if (!x) return -1;
  if (!y) return 1;
  return Compare(*x, *y);
}

}  // namespace kelvatrix::language::java::ast
