/*
 * Builds an expression that can stand as a default value of a type: literals for primitives,
 * composites for arrays and enums, constructor calls for classes, and nil where nothing better is
 * found. DefaultValue starts a Builder, whose Value resolves the type and hands it to OfResolved,
 * which picks the builder for its kind; these come back to Value for pointees, elements and
 * constructor parameters. The set of excluded constructors travels down this recursion and stops a
 * class from building itself without end. Failures that still leave a usable nil are gathered as
 * problems, while an error means that there is no value. Constructors come from a callback, and
 * SuitableConstructorForDefaultValue makes such a choice by the lowest penalty.
 */
#include "model/ast/default_value.h"

#include <optional>

#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {

namespace {

// A self-referring class is cut by the excluded constructors; this bounds what
// nothing else cuts (a type that contains itself through pointers without a
// constructor choice, in a broken tree).
constexpr int kMaxDefaultValueDepth = 1000;

// Serves a single DefaultValue call and holds references to its arguments, so it must not outlive
// them. Either callback may be empty and is tested before use.
struct Builder {
  Scope& scope;
  const HandleTypeFunction& handle;
  const SuitableConstructorFunction& suitable;
  // The Value calls now in progress, not the total made, so wide types do not use up the limit.
  int depth = 0;

  DefaultValueResult Value(const Ref<Type>& from, ExcludedConstructors* excluded);
  DefaultValueResult OfResolved(const Ref<Type>& from, const Ref<Type>& t, ExcludedConstructors* excluded);
  DefaultValueResult Instance(const Ref<Type>& from, const Ref<TypeGenericInstance>& g, ExcludedConstructors* excluded);
  DefaultValueResult Class(const Ref<Type>& from, const Ref<TypeStruct>& s, ExcludedConstructors* excluded);
  DefaultValueResult Pointer(const Ref<TypePointer>& p, ExcludedConstructors* excluded);
  DefaultValueResult Array(const Ref<Type>& from, const Ref<TypeArray>& a, ExcludedConstructors* excluded);
};

// The mild failure: the caller gets nil and a problem, and carries on.
DefaultValueResult Problem(const Error& named, const Ref<Type>& from) {
  return {DefaultNil(), {NewInternalError(named, from)}, nullptr};
}
// The hard failure: no value and an error, which Array, Pointer and Class turn into a problem
// around a nil when it comes from a nested part.
DefaultValueResult NoValue(const Error& named, const Ref<Type>& from) {
  return {nullptr, {}, NewInternalError(named, from)};
}

Ref<Literal> Lit(const Ref<TypePrimitive>& t, const char* v) { return MakeNode<Literal>(t, v); }

Ref<LiteralComposite> Composite(const Ref<Type>& t, std::vector<Ref<Expression>> values) {
  auto l = MakeNode<LiteralComposite>();
  l->Type = t;
  l->Values = std::move(values);
  return l;
}

Ref<Call> CallOf(const std::string& name, List<Ref<Type>> typeArguments, List<Ref<Expression>> arguments) {
  auto c = MakeNode<Call>();
  c->Function = MakeNode<Identifier>(name);
  c->TypeArguments = std::move(typeArguments);
  c->Arguments = std::move(arguments);
  return c;
}

// A failed part becomes nil, its problems and its error kept as problems.
void Absorb(DefaultValueResult& into, DefaultValueResult part) {
  into.problems.insert(into.problems.end(), part.problems.begin(), part.problems.end());
  if (part.err) into.problems.push_back(part.err);
}

// When the type cannot be resolved, the handler is asked about the type as written. Without a
// handler the resolution error itself becomes the problem, and the value is nil.
DefaultValueResult Builder::Value(const Ref<Type>& from, ExcludedConstructors* excluded) {
  if (depth >= kMaxDefaultValueDepth) return NoValue(ErrUnsupportedCyclicTypeDependency, from);
  auto [t, err] = ResolveReferencesAndAliases(scope, from);
  if (err) {
    auto h = handle ? handle(&scope, from) : HandledType{nullptr, nullptr, err};
    if (h.err) return {DefaultNil(), {h.err}, nullptr};
    return {h.value, {}, nullptr};
  }
  // The two changes of `depth` must stay paired around the call, or later siblings would start
  // with a wrong count.
  ++depth;
  auto out = OfResolved(from, t, excluded);
  --depth;
  return out;
}

// Gives three elements, so that code looping over the array has something to visit. Primitive
// elements get differing values, such as -123, 0 and 123 for int; a primitive kind without a
// branch here, string among them, ends in an error.
DefaultValueResult Builder::Array(const Ref<Type>& from, const Ref<TypeArray>& a, ExcludedConstructors* excluded) {
  if (auto p = As<TypePrimitive>(a->Type)) {
    const char* values[3];
    if (p->Kind == "bool") {
      values[0] = "true", values[1] = "false", values[2] = "true";
    } else if (p->Kind == "char") {
      values[0] = "'a'", values[1] = "'b'", values[2] = "'c'";
    } else if (p->Kind == "float") {
      values[0] = "-123.4", values[1] = "0.0", values[2] = "123.4";
    } else if (p->Kind == "int") {
      values[0] = "-123", values[1] = "0", values[2] = "123";
    } else {
      return NoValue(ErrUnknownTypeKind, from);
    }
    return {Composite(a, {Lit(p, values[0]), Lit(p, values[1]), Lit(p, values[2])}), {}, nullptr};
  }
  if (As<TypePointer>(a->Type)) {
    auto element = Value(a->Type, excluded);
    if (element.err) {
      DefaultValueResult out{DefaultNil(), {}, nullptr};
      Absorb(out, std::move(element));
      return out;
    }
    // The same element node is used three times, so a later change to one element in place shows
    // in all three. For pointers to int arrays each element is `&` applied to the composite of
    // -123, 0 and 123.
    return {Composite(a, {element.value, element.value, element.value}), std::move(element.problems), nullptr};
  }
  return Problem(ErrUnknownTypeKind, from);
}

// Never returns an error itself: a pointee that has none to offer makes the pointer nil, with the
// cause kept as a problem.
DefaultValueResult Builder::Pointer(const Ref<TypePointer>& p, ExcludedConstructors* excluded) {
  auto pointee = Value(p->Type, excluded);
  if (pointee.err) {
    DefaultValueResult out{DefaultNil(), {}, nullptr};
    Absorb(out, std::move(pointee));
    return out;
  }
  // A constructor call already gives the reference; nil stays nil.
  if (pointee.value && !IsA<Call>(*pointee.value) && !IsA<Nil>(*pointee.value)) {
    // A pointer to int becomes `&123`, while a pointer to a class keeps the plain constructor
    // call.
    pointee.value = MakeNode<ExpressionUnary>("&", pointee.value);
  }
  return pointee;
}

// The handler's answer is read in order: an error ends in nil, a value is taken as it is, and a
// type must be a class whose constructor is then called with the type arguments of the instance.
DefaultValueResult Builder::Instance(const Ref<Type>& from, const Ref<TypeGenericInstance>& g,
                                     ExcludedConstructors* excluded) {
  if (!handle) return {DefaultNil(), {NewProblemWithErrorSeverity(ErrUnknownType, from)}, nullptr};
  auto h = handle(&scope, g);
  if (h.err) return {DefaultNil(), {h.err}, nullptr};
  if (h.value) return {h.value, {}, nullptr};
  if (!h.type) return {DefaultNil(), {NewProblemWithErrorSeverity(ErrUnknownType, from)}, nullptr};
  auto s = As<TypeStruct>(h.type);
  if (!s) {
    return {DefaultNil(), {NewInternalError(ErrNotATypeStruct, std::vector<Ref<Node>>{from, h.type})}, nullptr};
  }
  auto ctor = suitable ? suitable(scope, s, excluded) : nullptr;
  // A missing constructor is reported here, whereas Class quietly gives nil.
  if (!ctor) return Problem(ErrNoSupportedConstructor, from);
  return {CallOf(ctor->Name, g->TypeArguments, std::nullopt), {}, nullptr};
}

DefaultValueResult Builder::Class(const Ref<Type>& from, const Ref<TypeStruct>& s, ExcludedConstructors* excluded) {
  if (handle) {
    // An error only says that the class is nothing special to the language.
    auto h = handle(&scope, s);
    // Success is final even when the handler gives no value; just an error leads on to the
    // constructors.
    if (!h.err) return {h.value, {}, nullptr};
  }
  auto ctor = suitable ? suitable(scope, s, excluded) : nullptr;
  if (!ctor) return {DefaultNil(), {}, nullptr};
  // Must come before the arguments are built. If the sole constructor of a class takes another
  // object of that class, the inner search no longer finds it and gives nil, so the result is one
  // call with a nil argument.
  if (excluded != nullptr) (*excluded)[ctor->Name] = true;
  DefaultValueResult out;
  List<Ref<Expression>> arguments;
  if (ctor->Parameters && !ctor->Parameters->empty()) {
    arguments.emplace();
    for (const auto& p : *ctor->Parameters) {
      // Siblings do not see each other's exclusions.
      std::optional<ExcludedConstructors> copy;
      // Copied after the entry above, so each argument still sees the constructors in use on the
      // way down to it. Two parameters of the same class can therefore both use its constructor.
      if (excluded != nullptr) copy = *excluded;
      auto arg = Value(p ? p->Type : nullptr, copy ? &*copy : nullptr);
      out.problems.insert(out.problems.end(), arg.problems.begin(), arg.problems.end());
      if (arg.err) {
        // One failing argument costs a nil in its place, not the whole call.
        out.problems.push_back(arg.err);
        arg.value = DefaultNil();
      }
      // Each parameter gets an argument, a missing value included, so positions and count match
      // the constructor.
      arguments->push_back(arg.value ? arg.value : Ref<Expression>(DefaultNil()));
    }
  }
  out.value = CallOf(ctor->Name, std::nullopt, std::move(arguments));
  return out;
}

// The choice follows the resolved `t`; `from`, the type as written, serves for error reports and
// as the type of an enum's composite.
DefaultValueResult Builder::OfResolved(const Ref<Type>& from, const Ref<Type>& t, ExcludedConstructors* excluded) {
  if (!t) return Problem(ErrUnknownTypeKind, from);
  if (auto p = As<TypePrimitive>(t)) {
    if (p->Kind == "int") return {Lit(p, "123"), {}, nullptr};
    if (p->Kind == "bool") return {DefaultConstantTrue(), {}, nullptr};
    if (p->Kind == "char") return {Lit(p, "'a'"), {}, nullptr};
    if (p->Kind == "float") return {Lit(p, "123.4"), {}, nullptr};
    if (p->Kind == "string") return {Lit(p, "abc"), {}, nullptr};
    return NoValue(ErrUnknownTypeKind, from);
  }
  if (auto a = As<TypeArray>(t)) return Array(from, a, excluded);
  if (auto e = As<TypeEnum>(t)) {
    if (!e->Enumerators || e->Enumerators->empty()) return {DefaultNil(), {}, nullptr};
    // Takes the first enumerator in the container's own order and wraps its name, as a string
    // literal, in a composite.
    auto name = MakeNode<Literal>(TypeString32WithUCS2, e->Enumerators->begin()->first);
    return {Composite(from, {name}), {}, nullptr};
  }
  if (auto g = As<TypeGenericInstance>(t)) return Instance(from, g, excluded);
  // A type parameter takes the value of its bound, passing through Value again so that the bound
  // is resolved and counted in the depth.
  if (auto p = As<TypeGenericParameter>(t)) return Value(p->Extends, excluded);
  if (auto p = As<TypePointer>(t)) return Pointer(p, excluded);
  if (auto s = As<TypeStruct>(t)) {
    // Decided before Class, so the handler is not asked about an interface that arrives here.
    if (s->IsInterface()) return {DefaultNil(), {}, nullptr};
    return Class(from, s, excluded);
  }
  if (IsA<TypeUnsupported>(*t)) return {DefaultNil(), {}, nullptr};
  return Problem(ErrUnknownTypeKind, from);
}

// Counts a constructor's parameters by sort, to rank candidates; the lower penalty wins.
struct ConstructorMetrics {
  int64_t Primitive = 0;
  int64_t SameType = 0;
  int64_t Complex = 0;

  int64_t Penalty() const {
    // The base of 50 makes a constructor without parameters a late choice: it scores 50, against 3
    // for three primitives, 5 for one complex parameter and 11 for a complex one plus one of the
    // same class. Taking nothing but one object of the same class scores 51.
    if (Primitive == 0 && Complex == 0) return 50 + SameType;
    return Primitive + 5 * Complex + 6 * SameType;
  }
};

// Presence alone excludes a name; the stored flag is not read.
bool Excluded(const ExcludedConstructors* excluded, const std::string& name) {
  return excluded != nullptr && excluded->contains(name);
}

}  // namespace

DefaultValueResult DefaultValue(Scope& scope, const Ref<Type>& from, const HandleTypeFunction& handle,
                                const SuitableConstructorFunction& suitableConstructor) {
  // Each call starts with nothing excluded, so earlier calls do not affect the choice.
  ExcludedConstructors excluded;
  Builder b{scope, handle, suitableConstructor};
  return b.Value(from, &excluded);
}

// Constructors are gathered before functions that return the class. As a later candidate must be
// strictly better, a tie goes to the earlier one, and a constructor beats a function of equal
// penalty.
Ref<Function> SuitableConstructorForDefaultValue(Scope& scope, const Ref<TypeStruct>& s,
                                                 const ExcludedConstructors* excluded,
                                                 const IsPrimitiveTypeFunction& isPrimitive) {
  if (!s) return nullptr;
  std::vector<Ref<Function>> candidates;
  for (const auto& m : s->Methods(scope)) {
    if (m && m->Modifier.Has(ModifierConstructor) && !m->Modifier.Has(ModifierVisibilityPrivate) &&
        !Excluded(excluded, m->Name)) {
      candidates.push_back(m);
    }
  }
  for (const auto& f : s->Functions(scope)) {
    if (!f || !f->Returns || f->Modifier.Has(ModifierVisibilityPrivate) || Excluded(excluded, f->Name)) continue;
    for (const auto& r : *f->Returns) {
      // A function returning the class twice is listed twice, which changes nothing since an equal
      // penalty never replaces the best.
      if (r && CompareNodes(r->Type.raw(), s.raw()) == 0) candidates.push_back(f);
    }
  }
  Ref<Function> best;
  int64_t bestPenalty = 0;
  for (const auto& c : candidates) {
    ConstructorMetrics m;
    if (c->Parameters) {
      for (const auto& p : *c->Parameters) {
        Ref<Type> t = p ? p->Type : nullptr;
        if (isPrimitive && isPrimitive(t)) {
          ++m.Primitive;
          continue;
        }
        auto [cls, err] = ResolveStruct(scope, t);
        if (err || !cls) {
          // A parameter type that does not resolve to a class raises the penalty but does not rule
          // the constructor out.
          ++m.Complex;
        } else if (cls->Name == s->Name) {
          ++m.SameType;
        } else {
          ++m.Complex;
        }
      }
    }
    int64_t penalty = m.Penalty();
    // The test for no `best` lets the first candidate in at any penalty, as the initial 0 is not a
    // real score.
    if (!best || penalty < bestPenalty) {
      best = c;
      bestPenalty = penalty;
    }
  }
  return best;
}

}  // namespace kelvatrix::model::ast
