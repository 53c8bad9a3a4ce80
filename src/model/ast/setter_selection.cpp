// Choosing the constructor and setter methods that give an object's fields their
// wanted values, from the getter and setter analysis of its class.

#include <algorithm>
#include <unordered_set>

#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/optimize.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

// A copy of the conversions around a recorded value: folding works in place, and the
// recorded expression may be the class's own code.
Ref<Expression> CopyConversions(const Ref<Expression>& e) {
  // Each conversion layer is rebuilt from the inside out, while the innermost operand is shared.
  // For `(int64)(int8)v` both casts are new and `v` is the recorded node.
  if (auto operand = ConversionOperand(e)) return WithConversionOperand(e, CopyConversions(operand));
  return e;
}

// Folds `e`: the folded expression (or `e` when nothing folded), whether folding found
// a problem, and an error.
struct Folded {
  // Callers test `err`, then `problem`, and only then use `value`, which is null in the first two
  // cases. A problem means that the expression has no usable result; callers answer "cannot set"
  // instead of failing.
  Ref<Expression> value;
  bool problem = false;
  Error err;
};
Folded Fold(Scope& scope, const Ref<Expression>& e) {
  Evaluation ev = Evaluate(&scope, e);
  if (ev.err) return {nullptr, false, ev.err};
  if (!ev.problems.empty()) return {nullptr, true, nullptr};
  return {ev.result ? ev.result : e, false, nullptr};
}

bool IsConstructor(const Function& f) { return f.Modifier.IsConstructor(); }

}  // namespace

// True means that the call can leave the field with exactly the wanted value. A missing wanted
// value or a field the call does not assign gives false without an error, so callers may ask about
// any field.
std::pair<bool, Error> SetterCall::CanSetFieldToValue(Scope& scope, const Ref<ast::Variable>& field,
                                                      const Ref<Expression>& value) const {
  if (!value || !MemberToValue) return {false, nullptr};
  const MemberValue* mv = MemberToValue->Find(field.raw());
  if (!mv) return {false, nullptr};
  switch (mv->Kind) {
    case MemberValueKindLiteral: {
      Ref<Expression> expr = mv->Value;
      if (mv->Evaluate) {
        Folded f = Fold(scope, CopyConversions(expr));
        if (f.err) return {false, f.err};
        if (f.problem) return {false, nullptr};
        expr = f.value;
      }
      // The call assigns a fixed value, so it fits only when that value, folded if needed, equals
      // the wanted one.
      return {CompareNodes(value.raw(), expr.raw()) == 0, nullptr};
    }
    case MemberValueKindParameter: {
      // The argument reaches the field unchanged, so any wanted value can simply be passed in.
      if (!mv->Evaluate) return {true, nullptr};
      // Only a literal or null can come out equal; the conversion below would fold
      // any other wanted value in place.
      bool literal = IsA<Literal>(*value);
      if (!literal && !IsA<Nil>(*value)) return {false, nullptr};
      // Into the parameter's type is a cast: the only conversion that folds back to a
      // literal of a parameter's type.
      Ref<Expression> conversion = MakeNode<ExpressionCast>(value, mv->Parameter ? mv->Parameter->Type : nullptr);
      // First half of a round trip: the wanted value goes into the parameter's type, then back
      // through the setter's own conversion. With an int8 parameter and `this.a = (int64) v`, 5
      // comes back as 5 and is accepted; 300 has no int8 equal and is refused.
      Folded converted = Fold(scope, conversion);
      if (converted.err) return {false, converted.err};
      if (converted.problem) return {false, nullptr};
      // Null skips the way back: it is accepted only if it is still null after the cast to the
      // parameter's type.
      if (!literal) return {IsA<Nil>(*converted.value), nullptr};
      if (!IsA<Literal>(*converted.value)) return {false, nullptr};
      auto [replaced, err] = replaceParameterWithValue(mv->Value, mv->Parameter, converted.value);
      if (err) return {false, err};
      Folded back = Fold(scope, replaced);
      if (back.err) return {false, back.err};
      if (back.problem) return {false, nullptr};
      return {CompareNodes(value.raw(), back.value.raw()) == 0, nullptr};
    }
    case MemberValueKindUnknown:
      return {false, nullptr};
    default:
      return {false, NewInternalError(ErrUnsupportedType, static_cast<int64_t>(mv->Kind))};
  }
}

namespace {

// A field goes into `settable` if it is still wanted and the call can give it its value, and into
// `undetermined` if the call assigns it something else. A field that comes out right but is not
// open goes into neither. `call` points into the analysis, which must outlive the candidate.
struct Candidate {
  const SetterCall* call;
  std::vector<Ref<Variable>> settable;
  std::vector<Ref<Variable>> undetermined;
  // The sizes are made signed before subtracting, since a call that only spoils one field scores 0
  // - 1 = -1, which an unsigned type would wrap to a huge value.
  int64_t score() const { return static_cast<int64_t>(settable.size()) - static_cast<int64_t>(undetermined.size()); }
  std::size_t parameters() const {
    return call->Function->Parameters ? call->Function->Parameters->size() : 0;
  }
};

// A null entry among the wanted values counts as absent and falls through to the zero value. With
// neither, the result is null, `CanSetFieldToValue` says no, and the field counts as spoiled.
Ref<Expression> WantedValue(const Node* field, const FieldMap<Ref<Expression>>& memberValues,
                            const FieldMap<Ref<Expression>>* memberZeroValues) {
  if (const auto* v = memberValues.Find(field); v && *v) return *v;
  if (memberZeroValues) {
    if (const auto* z = memberZeroValues->Find(field)) return *z;
  }
  return nullptr;
}

std::pair<std::vector<SetterCall>, Error> lookForSetters(Scope& scope, const FieldMap<Ref<Expression>>& memberValues,
                                                         const FieldMap<Ref<Expression>>* memberZeroValues,
                                                         const std::vector<const SetterCall*>& candidates,
                                                         FieldMap<bool>& memberSetState,
                                                         FieldMap<bool>& undeterminedMemberValues) {
  // The wanted fields not yet marked as set. As the state maps are read here and updated below, a
  // second call with the same maps handles just what the first left open.
  std::unordered_set<const Node*> left;
  for (const auto& [field, value] : memberValues) {
    const bool* set = memberSetState.Find(field.raw());
    if (value && !(set && *set)) left.insert(field.raw());
  }

  std::vector<Candidate> scored;
  for (const SetterCall* call : candidates) {
    Candidate c{call, {}, {}};
    if (call->MemberToValue) {
      for (const auto& [field, mv] : *call->MemberToValue) {
        switch (mv.Kind) {
          case MemberValueKindLiteral:
          case MemberValueKindParameter: {
            auto [ok, err] = call->CanSetFieldToValue(scope, field, WantedValue(field.raw(), memberValues, memberZeroValues));
            if (err) return {{}, err};
            if (!ok) {
              c.undetermined.push_back(field);
            } else if (left.count(field.raw())) {
              c.settable.push_back(field);
            }
            break;
          }
          case MemberValueKindUnknown:
            c.undetermined.push_back(field);
            break;
          default:
            return {{}, NewInternalError(ErrUnsupportedType, static_cast<int64_t>(mv.Kind))};
        }
      }
    }
    // Scores are fixed before anything is chosen; they are not recomputed as `left` shrinks.
    scored.push_back(std::move(c));
  }
  // Stable, so that calls equal in every key keep the analysis order.
  std::stable_sort(scored.begin(), scored.end(), [](const Candidate& a, const Candidate& b) {
    // Higher score first, then fewer parameters, then the function that compares greater.
    if (a.score() != b.score()) return a.score() > b.score();
    if (a.parameters() != b.parameters()) return a.parameters() < b.parameters();
    return a.call->Function->Compare(b.call->Function.raw()) > 0;
  });

  std::vector<SetterCall> chosen;
  for (const Candidate& c : scored) {
    bool constructor = IsConstructor(*c.call->Function);
    // A method needs a settable field to be considered, while a constructor is taken even if it
    // sets none.
    if (!constructor && c.settable.empty()) continue;
    for (const auto& f : c.settable) {
      // A field that is no longer open was dealt with by an earlier choice, so its state is not
      // written again.
      if (!left.erase(f.raw())) continue;
      undeterminedMemberValues[f] = false;
      memberSetState[f] = true;
    }
    for (const auto& f : c.undetermined) {
      // A spoiled field is open again even if an earlier call had set it, so a later candidate may
      // repair it and the loop does not stop while it is open.
      left.insert(f.raw());
      undeterminedMemberValues[f] = true;
      memberSetState[f] = false;
    }
    chosen.push_back(*c.call);
    // A constructor ends the selection, so at most one is chosen.
    if (constructor || left.empty()) break;
  }
  return {std::move(chosen), nullptr};
}

}  // namespace

std::pair<std::vector<SetterCall>, Error> GetterSetterAnalysisOfStruct::SettersForMembers(
    Scope& scope, const FieldMap<Ref<Expression>>* memberValues, const FieldMap<Ref<Expression>>* memberZeroValues,
    FieldMap<bool>& memberSetState, FieldMap<bool>& undeterminedMemberValues, int64_t filter) const {
  // This comes before the filter check, so null values give an empty result even with a filter
  // that would otherwise be an error.
  if (!memberValues) return {};
  if (filter == SettersFilterNone) return {{}, NewInternalError(ErrExactlyOneArgumentAllowed, filter)};
  std::vector<const SetterCall*> candidates;
  for (const auto& call : AnalyzedMethods) {
    const Function& f = *call.Function;
    if (f.Modifier.IsInitializer()) continue;
    bool constructor = IsConstructor(f);
    // A constructor without assignments stays a candidate; a method without them has nothing to
    // offer.
    if (!constructor && (!call.MemberToValue || call.MemberToValue->empty())) continue;
    if (!constructor && filter == SettersFilterConstructors) continue;
    if (constructor && filter == SettersFilterMethods) continue;
    // The pointers refer to elements of `AnalyzedMethods` and are used only during this call; the
    // chosen entries are returned as copies.
    candidates.push_back(&call);
  }
  return lookForSetters(scope, *memberValues, memberZeroValues, candidates, memberSetState, undeterminedMemberValues);
}

std::vector<Ref<Variable>> GetterSetterAnalysisOfStruct::FieldsWithoutASetter() const {
  std::vector<Ref<Variable>> out;
  for (const auto& f : VariableIndex) {
    // A missing entry and a false one both mean no setter. The result follows the order of
    // `VariableIndex`.
    const bool* has = HasSetterForMember.Find(f.raw());
    if (!has || !*has) out.push_back(f);
  }
  return out;
}

std::vector<Ref<Variable>> GetterSetterAnalysisOfStruct::FieldsNotAbleToSet(
    const FieldMap<bool>& memberSetState, const FieldMap<bool>& undeterminedMemberValues) const {
  std::vector<Ref<Variable>> out;
  for (const auto& [f, has] : HasSetterForMember) {
    // Fields without a setter belong to `FieldsWithoutASetter` and are skipped. The rest are
    // listed when never set, set to false, or marked undetermined.
    if (!has) continue;
    const bool* set = memberSetState.Find(f.raw());
    const bool* undetermined = undeterminedMemberValues.Find(f.raw());
    if (!(set && *set) || (undetermined && *undetermined)) out.push_back(f);
  }
  return out;
}

}  // namespace kelvatrix::model::ast
