// The getter and setter analysis: each method and constructor of a class is read as
// a straight list of statements, initializers and shadow constructors inlined, and
// every assignment to a field of "this" recorded with what it assigns.

#include "model/ast/getter_setter_analyzer.h"

#include <deque>

#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

// Finds out which fields the methods and constructors of a class set, and from which parameters.
// AnalyzeTypeStruct caches one result per class; below it the fields of embedded parents and then
// the class's own are registered before the methods that set them are read.
// memberAssignmentsForFunction takes statements from a working list and keeps its findings in a
// Walk, and it calls itself through parameterMatchingMemberAssignment when a constructor builds
// its parent. A statement it cannot read empties the result for that function without an error,
// whereas failed lookups are passed up as errors.
std::string reservedMethodName(std::string_view name, std::string_view receiverName, std::string_view identifier) {
  std::string base = SplitMangledName(name).first;
  std::string function = FunctionName(base);
  // An empty result means that the name is not the reserved method asked for, and callers use it
  // as a plain no.
  if (function != ReservedIdentifier(identifier)) return "";
  // A name without an owner part gets the receiver's name in front. The full name is joined, not
  // base, so that the overload's mangled ending is kept for the lookup.
  if (base == function && !receiverName.empty()) return JoinSymbolAndIdentifier(receiverName, name);
  return std::string(name);
}

std::string shadowConstructorName(std::string_view name, std::string_view receiverName) {
  return reservedMethodName(name, receiverName, "constructor");
}
std::string nonStaticInitializerName(std::string_view name, std::string_view receiverName) {
  return reservedMethodName(name, receiverName, "init");
}
// With no receiver a matching name comes back unchanged, so names with and without an owner part
// both count.
bool IsShadowConstructorName(std::string_view name) { return !shadowConstructorName(name, "").empty(); }
std::string shadowConstructorOrNonStaticInitializerName(std::string_view name, std::string_view receiverName) {
  std::string s = shadowConstructorName(name, receiverName);
  if (!s.empty()) return s;
  return nonStaticInitializerName(name, receiverName);
}

// Peels off one conversion, and null tells the caller that there is none. Callers recurse to get
// through nested ones.
Ref<Expression> ConversionOperand(const Ref<Expression>& e) {
  if (auto c = As<ExpressionCast>(e)) return c->X;
  if (auto c = As<ExpressionConvert>(e)) return c->X;
  return nullptr;
}

// Builds a new node instead of changing the given one, which still belongs to the body of the
// function it was read from.
Ref<Expression> WithConversionOperand(const Ref<Expression>& conversion, const Ref<Expression>& x) {
  if (auto c = As<ExpressionCast>(conversion)) return MakeNode<ExpressionCast>(x, c->Type);
  if (auto c = As<ExpressionConvert>(conversion)) return MakeNode<ExpressionConvert>(x, c->Type);
  return nullptr;
}

// Rewrites a parent constructor's value in the caller's terms: with parameter id and value x, a
// conversion of id becomes the same conversion of x. Conversions and identifiers are handled, and
// other expressions are an error.
std::pair<Ref<Expression>, Error> replaceParameterWithValue(const Ref<Expression>& e, const Ref<Variable>& parameter,
                                                            const Ref<Expression>& value) {
  if (auto operand = ConversionOperand(e)) {
    auto [x, err] = replaceParameterWithValue(operand, parameter, value);
    if (err) return {nullptr, err};
    return {WithConversionOperand(e, x), nullptr};
  }
  if (auto id = As<Identifier>(e)) {
    if (parameter && id->Name == parameter->Name) return {value, nullptr};
    return {e, nullptr};
  }
  return {nullptr, NewInternalError(ErrUnsupportedType, Ref<Node>(e))};
}

namespace {

// An if without else whose branch ends in a throw and holds nothing else but a
// declaration of what it throws: `if (owner == null) throw new IllegalArgumentException(...)`.
bool IsGuardClause(const Ref<Statement>& s) {
  auto branch = As<StatementIf>(s);
  if (!branch || branch->Else) return false;
  Ref<Statement> body = branch->Body;
  if (auto block = As<StatementBlock>(body)) {
    if (!block->List || block->List->empty()) return false;
    // The last statement is left out, as it is the one that must be the throw. Writing i + 1 <
    // size makes the loop skip a block of one statement.
    for (std::size_t i = 0; i + 1 < block->List->size(); ++i) {
      if (!IsA<StatementDeclaration>(*(*block->List)[i])) return false;
    }
    body = block->List->back();
  }
  return body && IsA<Throw>(*body);
}

bool IsConstructorFunction(const Function& f) {
  return f.Modifier.IsConstructor() || IsShadowConstructorName(f.Name);
}

bool IsThis(const Ref<Expression>& e) {
  auto id = As<Identifier>(e);
  return id && id->Name == "this";
}

// Accepts this, or a chain of embedded parent fields that starts at this. A field of another
// object, or one reached through an ordinary field, is refused.
bool isThisOrParentInstanceField(const Ref<Expression>& e) {
  if (IsThis(e)) return true;
  if (auto s = As<ExpressionSelect>(e)) return IsInheritedFieldName(s->Selector) && isThisOrParentInstanceField(s->Element);
  return false;
}

Ref<Variable> matchingParameter(const Function& f, const std::string& name) {
  if (!f.Parameters) return nullptr;
  for (const auto& p : *f.Parameters) {
    if (p && p->Name == name) return p;
  }
  return nullptr;
}

// Classifies the right side of an assignment as a parameter, a literal or unknown, seen from the
// parameters of f.
MemberValue memberValueAssignmentForMatchingParameter(const Function& f, const Ref<Expression>& e) {
  if (auto operand = ConversionOperand(e)) {
    MemberValue v = memberValueAssignmentForMatchingParameter(f, operand);
    // Kind and Parameter stay those of the operand, while Value becomes the whole conversion. For
    // a conversion of parameter p the result is kind parameter, Parameter p and Evaluate true,
    // which later keeps the field from counting as settable to any value.
    v.Value = e;
    v.Evaluate = true;
    return v;
  }
  if (auto id = As<Identifier>(e)) {
    if (auto p = matchingParameter(f, id->Name)) return MemberValue{MemberValueKindParameter, e, p, false};
    return MemberValue{MemberValueKindUnknown, e, nullptr, false};
  }
  if (e && (IsA<Literal>(*e) || IsA<Nil>(*e))) return MemberValue{MemberValueKindLiteral, e, nullptr, false};
  // Java's null check that gives its argument back (this.id = Objects.requireNonNull(id)):
  // the field takes the parameter's value, or the call throws.
  if (auto call = As<Call>(e); call && call->Arguments && !call->Arguments->empty()) {
    auto callee = As<Identifier>(call->Function);
    // The mangled ending is cut off before the comparison, so overloads that take further
    // arguments match too; the first argument is the one that counts.
    if (callee && SplitMangledName(callee->Name).first == "java/util/Objects//requireNonNull") {
      MemberValue v = memberValueAssignmentForMatchingParameter(f, call->Arguments->front());
      // For a checked value that is not a parameter the whole call is kept as unknown, so the
      // check is not lost from the value.
      if (v.Kind == MemberValueKindParameter) return v;
    }
  }
  return MemberValue{MemberValueKindUnknown, e, nullptr, false};
}

// The functions a statement of the working list was inlined from, innermost first:
// inlining a function that is already on this chain would never end.
struct InlineChain {
  const Node* function;
  // Statements inlined together share one link, and links share their outer part, so a chain lives
  // as long as some statement in the working list needs it.
  std::shared_ptr<const InlineChain> outer;

  // Functions are compared by node identity, not by name. The walk goes out to the root, which is
  // the function under analysis, so a call back to that one is found as well.
  static bool Holds(const std::shared_ptr<const InlineChain>& c, const Node* f) {
    for (const InlineChain* i = c.get(); i != nullptr; i = i->outer.get()) {
      if (i->function == f) return true;
    }
    return false;
  }
};

}  // namespace

// Without values and without err, the function could not be read as plain assignments or had none.
// err stands for a real failure and ends the analysis of the class.
struct GetterSetterAnalyzer::Assignments {
  std::optional<FieldMap<MemberValue>> values;
  // Fields that were assigned a parameter which another field keeps.
  std::optional<FieldMap<bool>> shadowed;
  Error err;
};

// The state of one memberAssignmentsForFunction call. A parent constructor gets a Walk of its own,
// and its findings are translated before they enter this one.
struct GetterSetterAnalyzer::Walk {
  Ref<Function> function;
  Ref<Type> objectType;
  std::map<std::string, Ref<Variable>> fieldsByName;
  FieldMap<MemberValue> values;
  FieldMap<bool> shadowed;
  // The reverse of values: for a parameter, the field that holds it now. Both must change
  // together, or a later assignment of the same parameter would be judged against a field that has
  // since been overwritten.
  std::unordered_map<const Node*, Ref<Variable>> parameterField;
};

std::pair<std::shared_ptr<const GetterSetterAnalysisOfStruct>, Error> GetterSetterAnalyzer::AnalyzeTypeStruct(
    const Ref<TypeStruct>& typeStruct) {
  if (!typeStruct || typeStruct->Modifier.IsInterface()) {
    return {nullptr, NewInternalError(ErrUnexpectedInterface, Ref<Node>(typeStruct))};
  }
  // The key is the node's address, so a second analysis of the same class returns the same shared
  // result. Failures are not stored and are tried again.
  if (auto it = analyzedStructs.find(typeStruct.raw()); it != analyzedStructs.end()) return {it->second.second, nullptr};
  auto a = std::make_shared<GetterSetterAnalysisOfStruct>();
  if (Error err = analyzeFields(typeStruct, *a)) return {nullptr, err};
  analyzedStructs[typeStruct.raw()] = {typeStruct, a};
  return {a, nullptr};
}

Error GetterSetterAnalyzer::analyzeFields(const Ref<TypeStruct>& s, GetterSetterAnalysisOfStruct& a) {
  std::unordered_set<const Node*> path;
  // The class's own constructors count; the recursion passes false for its parents.
  return analyzeFieldsRecursive(s, a, true, path);
}

// Parent constructors are left out because they do not build this class. What they assign comes in
// when one of the class's own constructors is followed into them.
Error GetterSetterAnalyzer::analyzeFieldsRecursive(const Ref<TypeStruct>& s, GetterSetterAnalysisOfStruct& a,
                                                   bool constructors, std::unordered_set<const Node*>& path) {
  // A class met again below itself (cyclic inheritance) adds nothing new.
  if (!path.insert(s.raw()).second) return nullptr;
  auto fields = s->Fields(*scope);
  if (fields) {
    for (const auto& field : *fields) {
      if (IsInheritedFieldName(field->Name)) {
        auto [parent, err] = ResolveStruct(*scope, field->Type);
        if (err) return err;
        if (Error e = analyzeFieldsRecursive(parent, a, false, path)) return e;
        continue;
      }
      // Counts the name over the class and its parents, so a value above 1 shows that several
      // fields share it.
      ++a.FieldNameOccurrence[field->Name];
      // Both flags must exist as false before analyzeMethodsForSetter runs, as that step only ever
      // raises them.
      a.HasSetterForMember[field] = false;
      a.CanSetMemberToAnyValue[field] = false;
      a.VariableIndex.push_back(field);
    }
  }
  // The set holds the current branch, not all classes seen. A parent reached by two separate
  // branches is therefore visited twice, and its field names are counted twice.
  path.erase(s.raw());
  return analyzeMethodsForSetter(s, a, constructors);
}

Error GetterSetterAnalyzer::analyzeMethodsForSetter(const Ref<TypeStruct>& s, GetterSetterAnalysisOfStruct& a,
                                                    bool constructors) {
  for (const auto& m : s->MethodsImplemented(*scope)) {
    // Initializers are not read by themselves; their assignments arrive when a constructor that
    // calls them is read.
    if (m->Modifier.IsInitializer()) continue;
    bool constructor = m->Modifier.IsConstructor();
    if (constructor && !constructors) continue;
    Assignments as = analyzeMethodForSetter(m);
    if (as.err) return as.err;
    // A constructor that is not private is recorded even when it assigns nothing, while other
    // methods need at least one assignment.
    if (!as.values && !(constructor && !m->Modifier.IsVisibilityPrivate())) continue;
    if (as.values) {
      for (const auto& [field, value] : *as.values) {
        a.HasSetterForMember[field] = true;
        // A method that sets a field to a literal gives it a setter but not this flag, and so does
        // one that converts its parameter first.
        if (value.Parameter && !value.Evaluate) a.CanSetMemberToAnyValue[field] = true;
      }
    }
    a.AnalyzedMethods.push_back(SetterCall{m, std::move(as.values), std::move(as.shadowed)});
  }
  return nullptr;
}

// Private methods count as setting nothing here. A parent's private constructor can still be
// followed, because that path calls memberAssignmentsForFunction directly.
GetterSetterAnalyzer::Assignments GetterSetterAnalyzer::analyzeMethodForSetter(const Ref<Function>& m) {
  if (m->Modifier.IsVisibilityPrivate()) return {};
  return memberAssignmentsForFunction(m);
}

GetterSetterAnalyzer::Assignments GetterSetterAnalyzer::memberAssignmentsForFunction(const Ref<Function>& f) {
  Walk w;
  w.function = f;
  if (f->Receiver) {
    if (f->Receiver->Name != "this") return {};
    // A method that returns something is not taken for a setter, except for shadow constructors,
    // which return values of their own.
    if (!IsShadowConstructorName(f->Name) && f->Returns && !f->Returns->empty()) return {};
    w.objectType = f->Receiver->Type;
  } else {
    // A constructor without a result names no object to work on.
    if (!f->Modifier.IsConstructor() || !f->Returns || f->Returns->empty() || !f->Returns->front()) return {};
    w.objectType = f->Returns->front()->Type;
  }
  auto [resolved, rerr] = ResolveReferencesAndPointers(*scope, w.objectType);
  if (rerr) return {std::nullopt, std::nullopt, rerr};
  auto [fields, ferr] = FieldsIncludingInheritedFields(*scope, resolved);
  if (ferr) return {std::nullopt, std::nullopt, ferr};
  // Inherited fields are in the map as well, since a statement may reach them through an embedded
  // parent.
  for (const auto& field : fields) w.fieldsByName[field->Name] = field;
  if (!f->Body) return {};

  // A parent constructor chain that leads back here is cut: nothing to follow.
  if (!inProgress_.insert(f.raw()).second) return {};
  // The destructor takes the function off the set on each of the many returns below. Left there, a
  // later analysis of the same function would come back empty.
  struct Done {
    std::unordered_set<const Node*>& set;
    const Node* f;
    ~Done() { set.erase(f); }
  } done{inProgress_, f.raw()};

  struct Item {
    Ref<Statement> statement;
    std::shared_ptr<const InlineChain> chain;
  };
  auto root = std::make_shared<const InlineChain>(InlineChain{f.raw(), nullptr});
  std::deque<Item> work;
  if (f->Body->List) {
    for (const auto& s : *f->Body->List) work.push_back({s, root});
  }
  // Puts a function's statements in place of the current one; false when that
  // function is already being inlined on this chain.
  auto inlineStatements = [&](const Item& at, const Ref<Expression>& call) -> std::pair<bool, Error> {
    auto [inlined, err] = shadowConstructorOrInitializerFromCall(call, w.objectType);
    if (err) return {false, err};
    // A right side that is no inlinable call, or one with an empty body, counts as success with
    // nothing added, so ordinary assignments pass through here unharmed.
    if (!inlined || !inlined->Body || !inlined->Body->List || inlined->Body->List->empty()) return {true, nullptr};
    if (InlineChain::Holds(at.chain, inlined.raw())) return {false, nullptr};
    const auto& statements = *inlined->Body->List;
    auto chain = std::make_shared<const InlineChain>(InlineChain{inlined.raw(), at.chain});
    // Pushing to the front in reverse keeps the source order: for a, b, c the pushes are c, b, a,
    // and a is read next, ahead of what followed the call.
    for (auto it = statements.rbegin(); it != statements.rend(); ++it) work.push_front({*it, chain});
    return {true, nullptr};
  };

  while (!work.empty()) {
    Item item = work.front();
    work.pop_front();
    const Ref<Statement>& s = item.statement;
    if (!s) return {};
    if (auto call = As<Call>(s)) {
      auto sel = As<ExpressionSelect>(call->Function);
      // A call statement may change fields out of sight, so the function is given up unless the
      // call is to the initializer, whose statements can be inlined.
      if (!sel || !(sel->Selector == "@@init" || IsOverloadOf(sel->Selector, "@@init"))) return {};
      auto [ok, err] = inlineStatements(item, call);
      if (err) return {std::nullopt, std::nullopt, err};
      if (!ok) return {};
      continue;
    }
    if (auto b = As<ExpressionBinary>(s)) {
      if (b->Operator != "=") continue;
      if (Error err = memberAssignmentsForFunctionParameterMatchingMemberAssignment(w, b->X, b->Y)) {
        return {std::nullopt, std::nullopt, err};
      }
      // The right side may itself be a call to a shadow constructor on this; its statements then
      // run next in the list.
      auto [ok, err] = inlineStatements(item, b->Y);
      if (err) return {std::nullopt, std::nullopt, err};
      if (!ok) return {};
      continue;
    }
    if (auto u = As<ExpressionUnary>(s)) {
      if (u->Operator == "never_nil") continue;
      return {};
    }
    if (auto m = As<StatementAssignmentMultiple>(s)) {
      std::size_t nx = m->X ? m->X->size() : 0, ny = m->Y ? m->Y->size() : 0;
      // Different counts, as when one call yields several values, leave no way to pair targets
      // with values.
      if (nx != ny) return {};
      for (std::size_t i = 0; i < nx; ++i) {
        if (Error err = memberAssignmentsForFunctionParameterMatchingMemberAssignment(w, (*m->X)[i], (*m->Y)[i])) {
          return {std::nullopt, std::nullopt, err};
        }
      }
      continue;
    }
    if (auto b = As<StatementBlock>(s)) {
      if (b->List) {
        for (auto it = b->List->rbegin(); it != b->List->rend(); ++it) work.push_front({*it, item.chain});
      }
      continue;
    }
    // A return does not end the walk, because it may come from an inlined function whose caller
    // has statements left.
    if (IsA<StatementReturn>(*s) || IsA<StatementDeclaration>(*s)) continue;
    // A guard clause refuses some arguments and assigns nothing: the assignments
    // after it are what a call that returns did.
    if (IsGuardClause(s)) continue;
    // What other statements assign may depend on conditions or repetition, so the assignments
    // gathered so far are dropped too.
    return {};
  }

  Assignments out;
  // Empty maps are left unset, so callers can test the optional alone.
  if (!w.values.empty()) out.values = std::move(w.values);
  if (!w.shadowed.empty()) out.shadowed = std::move(w.shadowed);
  return out;
}

std::pair<Ref<Function>, Error> GetterSetterAnalyzer::shadowConstructorOrInitializerFromCall(
    const Ref<Expression>& e, const Ref<Type>& objectType) {
  auto call = As<Call>(e);
  if (!call) return {};
  auto sel = As<ExpressionSelect>(call->Function);
  // The call must be made on this; a constructor call on another object says nothing about these
  // fields.
  if (!sel || !IsThis(sel->Element)) return {};
  auto [s, err] = ResolveStruct(*scope, objectType);
  if (err) return {nullptr, err};
  if (!s) return {};
  std::string name = shadowConstructorOrNonStaticInitializerName(sel->Selector, s->Name);
  if (name.empty()) return {};
  FunctionLookup found = scope->GetFunctionByName(nullptr, name);
  return {found.function, found.err};
}

Error GetterSetterAnalyzer::memberAssignmentsForFunctionParameterMatchingMemberAssignment(Walk& w,
                                                                                         const Ref<Expression>& x,
                                                                                         const Ref<Expression>& y) {
  Assignments pm = parameterMatchingMemberAssignment(w, x, y);
  if (pm.err) return pm.err;
  if (pm.values) {
    for (const auto& [field, value] : *pm.values) {
      if (IsReservedIdentifier(field->Name)) continue;
      MemberValue* previous = w.values.Find(field.raw());
      switch (value.Kind) {
        case MemberValueKindLiteral:
        case MemberValueKindUnknown:
          // A literal or unknown value pushes the parameter out of this field and frees it. After
          // a = p and a = 0, a later b = p is recorded for b and not marked as shadowed.
          if (previous && previous->Kind == MemberValueKindParameter && previous->Parameter) {
            w.parameterField.erase(previous->Parameter.raw());
          }
          w.values[field] = value;
          break;
        case MemberValueKindParameter: {
          if (!value.Parameter) return NewInternalError(ErrUnsupportedType, Ref<Node>(value.Value));
          auto earlier = w.parameterField.find(value.Parameter.raw());
          if (earlier != w.parameterField.end() && earlier->second.raw() != field.raw()) {
            Ref<Variable> other = earlier->second;
            // One parameter is kept for one field. The earlier field wins, unless it is not
            // private and the new one is: after A = p with A public, b = p with b private moves p
            // to b, marks A as shadowed and drops A's value.
            if (other->Modifier.IsVisibilityPrivate() || !field->Modifier.IsVisibilityPrivate()) {
              w.shadowed[field] = true;
              continue;
            }
            w.shadowed[other] = true;
            w.values.Erase(other.raw());
          }
          // The field's earlier parameter no longer reaches it.
          if (previous && previous->Kind == MemberValueKindParameter && previous->Parameter &&
              previous->Parameter.raw() != value.Parameter.raw()) {
            // After a = p and a = q, the entry for p must go, but only while it still points at
            // this field.
            auto stale = w.parameterField.find(previous->Parameter.raw());
            if (stale != w.parameterField.end() && stale->second.raw() == field.raw()) w.parameterField.erase(stale);
          }
          w.values[field] = value;
          w.parameterField[value.Parameter.raw()] = field;
          break;
        }
        default:
          return NewInternalError(ErrUnsupportedType, Ref<Node>(value.Value));
      }
    }
  }
  if (pm.shadowed) {
    for (const auto& [field, flag] : *pm.shadowed) w.shadowed[field] = true;
  }
  return nullptr;
}

GetterSetterAnalyzer::Assignments GetterSetterAnalyzer::parameterMatchingMemberAssignment(Walk& w,
                                                                                         const Ref<Expression>& x,
                                                                                         const Ref<Expression>& y) {
  auto sel = As<ExpressionSelect>(x);
  if (!sel || !isThisOrParentInstanceField(sel->Element)) return {};
  auto it = w.fieldsByName.find(sel->Selector);
  // A selection on this that names no known field is an error, unlike a target outside this, which
  // is passed over.
  if (it == w.fieldsByName.end()) return {std::nullopt, std::nullopt, NewInternalError(ErrUnknownField, sel->Selector)};
  const Ref<Variable>& field = it->second;
  const Function& f = *w.function;
  if (!IsInheritedFieldName(sel->Selector)) {
    FieldMap<MemberValue> one;
    one[field] = memberValueAssignmentForMatchingParameter(f, y);
    return {std::move(one), std::nullopt, nullptr};
  }

  // The embedded parent is built: follow the parent's constructor.
  auto call = As<Call>(y);
  // Replacing an embedded parent outside a constructor, or by something other than a call, is not
  // followed.
  if (!IsConstructorFunction(f) || !call) return {};
  Ref<Function> called;
  auto calleeSelect = As<ExpressionSelect>(call->Function);
  if (calleeSelect && IsThis(calleeSelect->Element)) {
    if (!f.Returns || f.Returns->empty() || !f.Returns->front()) {
      return {std::nullopt, std::nullopt, NewInternalError(ErrMissingReturnType, w.function)};
    }
    // A call on this is looked up by the type the constructor returns; other calls are found
    // through their effective receiver.
    FunctionLookup found = scope->GetFunctionByName(f.Returns->front()->Type, calleeSelect->Selector);
    if (found.err) return {std::nullopt, std::nullopt, found.err};
    called = found.function;
  } else {
    CalleeLookup found = scope->GetFunctionWithEffectiveReceiver(call->Function);
    if (found.err) return {std::nullopt, std::nullopt, found.err};
    called = found.function;
  }
  if (!called) return {std::nullopt, std::nullopt, NewInternalError(ErrUnknownFunction, Ref<Node>(call))};
  // The called function must build exactly the type of the embedded field, or its assignments
  // would be credited to the wrong fields.
  if (!IsConstructorFunction(*called) || !called->Returns || called->Returns->empty() || !called->Returns->front() ||
      CompareNodes(called->Returns->front()->Type.raw(), field->Type.raw()) != 0) {
    return {};
  }
  std::size_t nparams = called->Parameters ? called->Parameters->size() : 0;
  std::size_t nargs = call->Arguments ? call->Arguments->size() : 0;
  if (nparams != nargs) return {};
  std::map<std::string, MemberValue> arguments;
  for (std::size_t i = 0; i < nparams; ++i) {
    // The arguments are classified against the caller's parameters but stored under the callee's
    // parameter names, which is the link the translation below relies on.
    arguments[(*called->Parameters)[i]->Name] = memberValueAssignmentForMatchingParameter(f, (*call->Arguments)[i]);
  }
  Assignments parent = memberAssignmentsForFunction(called);
  // A parent constructor that could not be read, or that is already in progress further up, adds
  // nothing and is no error.
  if (parent.err || !parent.values) return parent.err ? parent : Assignments{};

  FieldMap<MemberValue> translated;
  for (const auto& [pf, pv] : *parent.values) {
    // Literals and unknown values do not depend on the arguments and are taken over as they are.
    if (pv.Kind != MemberValueKindParameter) {
      translated[pf] = pv;
      continue;
    }
    auto arg = pv.Parameter ? arguments.find(pv.Parameter->Name) : arguments.end();
    if (arg == arguments.end()) return {};
    auto [value, err] = replaceParameterWithValue(pv.Value, pv.Parameter, arg->second.Value);
    if (err) return {std::nullopt, std::nullopt, err};
    // If the parent sets id from its parameter and the caller passes x, the field gets kind
    // parameter with x; if the caller passes 5, it gets kind literal with 5. A conversion on
    // either side sets Evaluate.
    translated[pf] = MemberValue{arg->second.Kind, value, arg->second.Parameter, pv.Evaluate || arg->second.Evaluate};
  }
  return {std::move(translated), std::move(parent.shadowed), nullptr};
}

}  // namespace kelvatrix::model::ast
