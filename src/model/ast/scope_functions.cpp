// The call stack of a scope and the lookups of functions and overloads.

#include <deque>
#include <set>

#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

// Opens a stack entry and a scope level together; callLocation is the place in the caller. Return
// closes one of each, so levels opened inside the function have to be closed before it.
void Scope::Call(const Ref<ast::Function>& function, const location::FileRange& callLocation) {
  Stack.push_back({function, callLocation});
  Push();
}

void Scope::Return() {
  Pop();
  if (Stack.empty()) PanicWith("stack is empty, cannot remove another item");
  Stack.pop_back();
}

// Lists the innermost function first, each with the place reached inside it. That place is the
// call location stored with the next inner entry. For main, f called at c1 and g called at c2, the
// result is g at the problem location, f at c2, main at c1. The outermost entry's own call
// location is not reported, and without a problem location the first range stays default.
std::vector<StackEntry> Scope::StackTrace(const location::FileRange* problemLocation) const {
  std::vector<StackEntry> out;
  std::size_t l = Stack.size();
  out.reserve(l);
  for (std::size_t k = 0; k < l; ++k) {
    location::FileRange where;
    if (k == 0) {
      if (problemLocation) where = *problemLocation;
    } else {
      where = Stack[l - k].CallLocation;
    }
    out.push_back({Stack[l - 1 - k].Function, where});
  }
  return out;
}

std::pair<Ref<ast::Function>, Error> Scope::Function() const {
  if (Stack.empty()) return {nullptr, NewInternalError(ErrEmptyStack)};
  return {Stack.back().Function, nullptr};
}

std::pair<Ref<ast::Package>, Error> Scope::Package() const {
  auto [fn, err] = Function();
  if (err) return {nullptr, err};
  return PackageOfFunction(fn);
}

// A package name that is not found gives null without an error, so callers have to test the
// package as well as the error. The error is for a name that stands for something else on every
// level.
std::pair<Ref<ast::Package>, Error> Scope::PackageOfFunction(const Ref<ast::Function>& function) const {
  std::string name = SymbolPackage(function ? function->Name : "");
  Ref<Node> n = Get(name);
  if (!n) return {nullptr, nullptr};
  if (auto p = As<ast::Package>(n)) return {p, nullptr};
  // A local may shadow its own package's name (a parameter `calc` in package calc).
  for (auto i = CurrentScopeLevel() - 1; i >= 0; --i) {
    if (auto p = As<ast::Package>(GetFromLevel(name, i))) return {p, nullptr};
  }
  return {nullptr, NewInternalError(ErrNotAPackage, std::vector<reflect::Any>{n, name})};
}

std::pair<location::FileRange, Error> Scope::FileRangeInCurrentPackage(
    const location::CompactFileRange& compactFileRange) const {
  auto [fn, err] = Function();
  if (err) return {location::NoFileRange, err};
  return FileRangeInPackageOfFunction(fn, compactFileRange);
}

std::pair<location::FileRange, Error> Scope::FileRangeInPackageOfFunction(
    const Ref<ast::Function>& function, const location::CompactFileRange& compactFileRange) const {
  // This function gets no range and no error, and its package is not looked up.
  if (function && function->Name == "@@staticInitializerWrapper") return {location::NoFileRange, nullptr};
  auto [pkg, err] = PackageOfFunction(function);
  if (err) return {location::NoFileRange, err};
  if (!pkg) return {location::NoFileRange, nullptr};
  // A range naming no file of the set (a damaged tree) is refused like an empty set
  // instead of failing inside the unpacking.
  auto files = static_cast<Int>(pkg->FileSet.Files.size());
  // File numbers start at 1. In a set of two files 1 and 2 pass, while 0 and 3 are refused; both
  // ends of the range are checked.
  auto inSet = [&](const location::CompactFileLocation& l) { return l.File() >= 1 && l.File() <= files; };
  if (files == 0 || !inSet(compactFileRange.Start) || !inSet(compactFileRange.End)) {
    return {location::NoFileRange, NewInternalError(ErrInvalidLocation, compactFileRange)};
  }
  return {compactFileRange.FileRange(pkg->FileSet), nullptr};
}

// The innermost level that has overloads of the name answers alone; overloads on outer levels are
// not merged in. No match gives an empty list.
std::vector<Ref<ast::Function>> Scope::GetFunctionsWithoutMangling(const std::string& name) {
  if (!StoresOverloadedFunctions()) {
    PanicWith(
        "you are trying to look up an overloaded function with a scope that is not yet set up for overloaded "
        "functions: please use the dedicated constructor to set up the scope accordingly");
  }
  for (auto i = CurrentScopeLevel() - 1; i >= 0; --i) {
    (void)GetFromLevel(name, i);  // loads the name's package on the dependency level
    const auto& overloads = Scopes[static_cast<std::size_t>(i)].Read().OverloadedFunctions;
    if (!overloads) continue;
    auto it = overloads->find(name);
    if (it != overloads->end() && !it->second.empty()) return it->second;
  }
  return {};
}

namespace {

// Runs `body` with the instance's type arguments bound in the scope. The instance's
// levels close on every way out, and the level count is brought back to its value at
// entry even when the instance's hooks leave it wrong.
template <class R, class F>
R WithInstance(Scope& scope, const Ref<TypeGenericInstance>& instance, F&& body) {
  if (!instance) return body();
  int64_t atEntry = scope.CurrentScopeLevel();
  // A failed visit skips ScopeExit, so levels it opened before failing are cut off here. The
  // result type needs a default value and an err member to carry the error.
  if (Error err = instance->ScopeVisit(scope)) {
    if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
    R r{};
    r.err = err;
    return r;
  }
  // The instance's own exit runs first, and the cut then removes just the levels it left above the
  // entry count.
  auto restore = [&] {
    instance->ScopeExit(scope);
    if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
  };
  try {
    R r = body();
    restore();
    return r;
  } catch (...) {
    // A panic travels as an exception, so the levels are closed here before it goes on to whoever
    // catches it.
    restore();
    throw;
  }
}

Ref<TypeGenericInstance> InstanceBelowOnePointer(const Ref<Type>& t) { return As<TypeGenericInstance>(ResolvePointer(t)); }

}  // namespace

// Without a receiver the name is looked up as it stands. With one, the name is joined to the
// receiver's type and searched there, then in its parents and implemented interfaces, by calling
// this method again. Finding nothing gives an empty result without an error, which callers have to
// check.
FunctionLookup Scope::GetFunctionByName(const Ref<Type>& receiver, const std::string& name) {
  if (!receiver) {
    Ref<Node> n = Get(name);
    if (!n) return {};
    Ref<ast::Function> fn = As<ast::Function>(n);
    if (!fn) {
      // A variable whose type is a function counts as that function.
      auto v = As<Variable>(n);
      fn = v ? As<ast::Function>(v->Type) : nullptr;
    }
    if (!fn) return {nullptr, nullptr, NewInternalError(ErrNotAFunction, n)};
    if (!fn->Receiver) return {fn, nullptr, nullptr};
    auto [t, err] = resolveNested(*this, fn->Receiver->Type, kNestedAsReferences);
    if (err) return {nullptr, nullptr, err};
    // A receiver that is itself a type parameter is left as it is. In other types, each parameter
    // the swap meets becomes a reference to its name: a parameter T turns into a reference named
    // T.
    if (t && !IsA<TypeGenericParameter>(*t)) {
      // Type parameters of the receiver's class are named, not bound, here.
      Error serr = t->Swap(nullptr, true, [](Scope*, Node& child) -> SwapAnswer {
        if (auto p = As<TypeGenericParameter>(child)) return {MakeNode<TypeReference>(p->Name), nullptr};
        return {};
      });
      if (serr) return {nullptr, nullptr, serr};
    }
    // The effective receiver is set only when the resolved type is a generic instance, directly or
    // behind a pointer; otherwise it is null.
    return {fn, InstanceBelowOnePointer(t), nullptr};
  }

  auto [instance, named, err] = ResolveGenericInstanceAndTypeNamed(*this, receiver);
  if (err) return {nullptr, nullptr, err};
  return WithInstance<FunctionLookup>(*this, instance, [&, named = named]() -> FunctionLookup {
    auto [t, rerr] = resolve(*this, named, kPointersAndVariadic);
    if (rerr) return {nullptr, nullptr, rerr};
    auto resolved = As<TypeNamed>(t);
    if (!resolved) return {nullptr, nullptr, NewInternalError(ErrUnsupportedType, receiver)};
    std::string typeName = resolved->TypeName();
    std::string key = JoinSymbolAndIdentifier(typeName, FunctionName(name));
    // The type's own method is tried before its parents, so an override hides the inherited one.
    FunctionLookup found = GetFunctionByName(nullptr, key);
    if (found.err || found.function) return found;

    // A parent may be a generic instance too, so its type arguments are bound while it is
    // searched. The nested call goes through the parent's own parents before the next parent here
    // is tried, which makes the search depth-first.
    auto searchIn = [&](const Ref<Type>& typ) -> FunctionLookup {
      auto [s, serr] = ResolveStruct(*this, typ);
      if (serr) return {nullptr, nullptr, serr};
      return WithInstance<FunctionLookup>(*this, InstanceBelowOnePointer(typ),
                                          [&, s = s] { return GetFunctionByName(s, name); });
    };
    if (auto s = As<TypeStruct>(resolved)) {
      if (s->Inherits) {
        for (const auto& p : *s->Inherits) {
          if (!p || IsA<TypeUnsupported>(*p)) continue;
          FunctionLookup r = searchIn(p);
          if (r.err || r.function) return r;
        }
      }
      // Interfaces come after parents, so a method inherited from a class wins over the one an
      // interface declares.
      if (!s->Modifier.Has(ModifierInterface) && s->Implements) {
        for (const auto& i : *s->Implements) {
          if (!i || IsA<TypeUnsupported>(*i)) continue;
          FunctionLookup r = searchIn(i);
          if (r.err || r.function) return r;
        }
      }
      return {};
    }
    if (auto g = As<TypeGenericInstance>(resolved)) {
      // A type that is still an instance is unwrapped to its generic base, and the search starts
      // again there with the same name.
      auto [base, berr] = resolve(*this, g->Type, resolveOptionUnwrapTypeAlias | resolveOptionUnwrapTypeVariadicParameter);
      if (berr) return {nullptr, nullptr, berr};
      return GetFunctionByName(base, name);
    }
    return {nullptr, nullptr, NewInternalError(ErrUnsupportedType, resolved)};
  });
}

// Gathers overloads from the whole class hierarchy, where GetFunctionByName stops at the first
// hit. Own overloads come first, then those of parents by distance, then those of the interfaces.
std::pair<std::vector<Ref<ast::Function>>, Error> Scope::GetFunctionsByNameWithoutMangling(const Ref<Type>& receiver,
                                                                                          const std::string& name) {
  if (!receiver) return {GetFunctionsWithoutMangling(name), nullptr};
  auto [instance, named, err] = ResolveGenericInstanceAndTypeNamed(*this, receiver);
  if (err) return {{}, err};
  auto [t, rerr] = resolve(*this, named, kPointersAndVariadic);
  if (rerr) return {{}, rerr};
  auto resolved = As<TypeNamed>(t);
  if (!resolved) return {{}, NewInternalError(ErrNotATypeNamed, t)};

  std::string reduced = FunctionName(name);
  std::vector<Ref<ast::Function>> out;
  std::set<std::string> signatures;
  auto collect = [&](const Ref<TypeNamed>& from) {
    std::string key = JoinSymbolAndIdentifier(from->TypeName(), reduced);
    for (const auto& fn : GetFunctionsWithoutMangling(key)) {
      // The reduced function name serves as the signature. The first function collected for it
      // stays, so a class's own overload keeps out the inherited one.
      if (signatures.insert(FunctionName(fn->Name)).second) out.push_back(fn);
    }
  };
  collect(resolved);
  auto s = As<TypeStruct>(resolved);
  // For a type that is no struct the overloads collected so far are dropped and an error is
  // returned.
  if (!s) return {{}, NewInternalError(ErrUnsupportedASTNode, receiver)};

  // Parents breadth-first, layer by layer. A broken tree whose inheritance loops
  // would never run out of layers; each class is visited once.
  std::set<const Node*> seen{s.raw()};
  std::vector<Ref<Type>> layer = s->Inherits ? *s->Inherits : std::vector<Ref<Type>>{};
  while (!layer.empty()) {
    std::vector<Ref<Type>> next;
    for (const auto& p : layer) {
      if (!p || IsA<TypeUnsupported>(*p)) continue;
      auto [ps, perr] = ResolveStruct(*this, p);
      if (perr) return {{}, perr};
      // If A and B both inherit C, the second layer holds C twice and the repeat is skipped here.
      // The starting class is in the set from the beginning, so a loop back to it ends too.
      if (!seen.insert(ps.raw()).second) continue;
      if (ps->Inherits) next.insert(next.end(), ps->Inherits->begin(), ps->Inherits->end());
      collect(ps);
    }
    layer = std::move(next);
  }
  // Just the interfaces named by the starting class are read; those of its parents, and the
  // parents of the interfaces, are not followed.
  if (!s->Modifier.Has(ModifierInterface) && s->Implements) {
    for (const auto& i : *s->Implements) {
      if (!i || IsA<TypeUnsupported>(*i)) continue;
      auto [is, ierr] = ResolveStruct(*this, i);
      if (ierr) return {{}, ierr};
      collect(is);
    }
  }
  return {out, nullptr};
}

}  // namespace kelvatrix::model::ast
