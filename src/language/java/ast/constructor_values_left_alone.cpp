/*
 * Splits the fields of an object literal into those a test writes and those it leaves to the
 * constructor. Both public functions check that the function fits, pick the object's type and the
 * name it goes by, and pass these to one shared helper, which asks the model which fields
 * construction sets. The result's field names can then be handed to a LeavingAlone guard, which
 * publishes them on the generator for as long as it lives.
 */
#include "language/java/ast/constructor_values_left_alone.h"

#include <map>
#include <vector>

#include "model/ast/constructor_assignments.h"
#include "model/ast/type_resolve.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

// `receiver` without the fields the constructor of `function`'s class sets, as
// `LeavingTheConstructorsValues` gives it.
ReceiverLeavingFields WithoutTheConstructorsValues(m::Scope& scope, const m::Ref<m::Type>& type,
                                                   const std::string& name, const m::Ref<m::Expression>& receiver,
                                                   const m::Ref<m::Expression>& unchanged) {
  auto address = m::As<m::ExpressionUnary>(receiver);
  auto object = address && address->Operator == "&" ? m::As<m::LiteralComposite>(address->X) : nullptr;
  // Only the address of a composite literal can be split; another shape, such as a null receiver,
  // comes back as it was and without an error.
  if (!object || !object->Values || !type) return {receiver, {}, nullptr};
  auto [cls, cerr] = m::ResolveStruct(scope, type);
  // A type that does not resolve to a struct is not an error here, whereas a failure to compute
  // the constructor's values below is passed on with a null receiver.
  if (cerr || !cls) return {receiver, {}, nullptr};
  auto [values, err] = m::ValuesOnConstruction(scope, cls, name);
  if (err) return {nullptr, {}, err};
  if (values.fields.empty()) return {receiver, {}, nullptr};
  std::map<std::string, m::Ref<m::Expression>> before;
  auto built = m::As<m::ExpressionUnary>(unchanged);
  if (auto composite = built ? m::As<m::LiteralComposite>(built->X) : nullptr; composite && composite->Values) {
    for (const auto& v : *composite->Values) {
      if (auto field = m::As<m::ExpressionFieldValue>(v)) before[field->Field] = field->Value;
    }
  }
  ReceiverLeavingFields out;
  out.leftAlone.first = cls->Name;
  std::vector<m::Ref<m::Expression>> kept;
  for (const auto& v : *object->Values) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    bool leftAlone = field && values.fields.contains(field->Field);
    // With an earlier receiver of a=1, b=2 and a present one of a=1, b=5, both set by the
    // constructor, a is left out and b is kept and reported as changed. A field missing from the
    // earlier receiver also counts as changed.
    if (leftAlone && unchanged) {
      auto it = before.find(field->Field);
      leftAlone = it != before.end() && it->second && field->Value && it->second->Compare(field->Value.raw()) == 0;
    }
    if (leftAlone) {
      out.leftAlone.second.insert(field->Field);
    } else {
      if (field && unchanged && values.fields.contains(field->Field)) out.changed.insert(field->Field);
      kept.push_back(v);
    }
  }
  // Builds a new literal, so the caller's expression keeps its full list of values.
  out.receiver = m::MakeNode<m::ExpressionUnary>("&", m::MakeNode<m::LiteralComposite>(object->Type, std::move(kept)));
  return out;
}

}  // namespace

ReceiverLeavingFields LeavingTheConstructorsValues(m::Scope& scope, const m::Function& function,
                                                   const m::Ref<m::Expression>& receiver,
                                                   const m::Ref<m::Expression>& unchanged) {
  if (!function.Receiver || function.Modifier.IsStatic() || function.Modifier.IsConstructor()) {
    return {receiver, {}, nullptr};
  }
  const std::string name = function.Receiver->Name.empty() ? "@R" : function.Receiver->Name;
  return WithoutTheConstructorsValues(scope, function.Receiver->Type, name, receiver, unchanged);
}

// There is no earlier state to compare with, so each field the constructor sets is left out
// whatever its value in the result.
ReceiverLeavingFields LeavingTheConstructedValues(m::Scope& scope, const m::Function& constructor,
                                                  const m::Ref<m::Expression>& result) {
  if (!constructor.Modifier.IsConstructor() || !constructor.Returns || constructor.Returns->size() != 1) {
    return {result, {}, nullptr};
  }
  // The translated constructor names the object it makes "this".
  const std::string name =
      constructor.Receiver && !constructor.Receiver->Name.empty() ? constructor.Receiver->Name : "this";
  return WithoutTheConstructorsValues(scope, (*constructor.Returns)[0]->Type, name, result, nullptr);
}

LeavingAlone::LeavingAlone(Generator& generator, std::pair<std::string, std::set<std::string>> fields,
                           std::set<std::string> changed)
    : generator_(generator) {
  // The class name is copied here before the next statement moves the pair away; swapping the two
  // would lose it.
  generator_.ConstructorValuesChanged = {fields.first, std::move(changed)};
  generator_.ConstructorValuesLeftAlone = std::move(fields);
}

// Clears both fields rather than restoring earlier contents, so two guards on one generator must
// not overlap.
LeavingAlone::~LeavingAlone() {
  generator_.ConstructorValuesLeftAlone = {};
  generator_.ConstructorValuesChanged = {};
}

}  // namespace kelvatrix::language::java::ast
