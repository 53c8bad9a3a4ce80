#pragma once
// Which constructors and methods of a class set which fields, and to what: a fixed
// expression, a parameter's value or something unknown. Test writers use it to build
// an object with given field values; the engine to learn which hidden fields a
// class's own code can set to any value.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::model::ast {

/// A map keyed by field identity that iterates in insertion order, so that every
/// result built from it comes out the same on every run.
template <class V>
class FieldMap {
 public:
  using Entry = std::pair<Ref<Variable>, V>;

  /// The value of a field, or null.
  const V* Find(const Node* field) const {
    auto it = index_.find(field);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* Find(const Node* field) {
    auto it = index_.find(field);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool Contains(const Node* field) const { return index_.count(field) != 0; }
  /// The value of a field, entered (default) at the end when missing.
  V& operator[](const Ref<Variable>& field) {
    auto it = index_.find(field.raw());
    if (it != index_.end()) return entries_[it->second].second;
    index_.emplace(field.raw(), entries_.size());
    entries_.emplace_back(field, V{});
    return entries_.back().second;
  }
  /// Removes a field; the others keep their order.
  void Erase(const Node* field) {
    auto it = index_.find(field);
    if (it == index_.end()) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first.raw(), i);
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<const Node*, std::size_t> index_;
};

/// What a call assigns to one field.
enum MemberValueKind : int64_t {
  MemberValueKindInvalid = 0,
  /// A fixed expression: a literal or null.
  MemberValueKindLiteral = 1,
  /// A parameter's value, possibly converted.
  MemberValueKindParameter = 2,
  /// Anything else.
  MemberValueKindUnknown = 3,
};

/// The value one call assigns to one field.
struct MemberValue {
  MemberValueKind Kind = MemberValueKindInvalid;
  /// The expression assigned; for a parameter's value an expression over the
  /// parameter's identifier (possibly inside conversions).
  Ref<Expression> Value;
  /// For a parameter's value: the parameter of the analysed function.
  Ref<ast::Variable> Parameter;
  /// Set when `Value` holds a conversion that must be folded before it is compared.
  bool Evaluate = false;
};

/// Selects the calls `SettersForMembers` considers.
enum SettersFilter : int64_t {
  SettersFilterNone = 0,
  SettersFilterConstructors = 1,
  SettersFilterMethods = 2,
};

/// One analysed method or constructor.
struct SetterCall {
  Ref<ast::Function> Function;
  /// The fields the call assigns; absent when it assigns nothing the analysis could follow.
  std::optional<FieldMap<MemberValue>> MemberToValue;
  /// Fields assigned from a parameter that a preferred field receives too: the test
  /// writer must set them some other way. Absent when none.
  std::optional<FieldMap<bool>> ShadowedFields;

  /// Whether calling this can leave `field` with exactly `value`.
  std::pair<bool, Error> CanSetFieldToValue(Scope& scope, const Ref<ast::Variable>& field,
                                            const Ref<Expression>& value) const;
};

/// The analysis of one class.
struct GetterSetterAnalysisOfStruct {
  /// Every own and inherited field: whether some analysed call assigns it.
  FieldMap<bool> HasSetterForMember;
  /// Whether some analysed call assigns the field straight from a parameter.
  FieldMap<bool> CanSetMemberToAnyValue;
  /// Every field that is not an embedded parent, in analysis order.
  std::vector<Ref<Variable>> VariableIndex;
  /// How many fields of the class and its parents bear each name.
  std::map<std::string, int64_t> FieldNameOccurrence;
  /// The usable methods and constructors, in analysis order.
  std::vector<SetterCall> AnalyzedMethods;

  /// The calls to make, in order, to give the fields their wanted values (null
  /// `memberValues`: none); updates the set and undetermined flags.
  std::pair<std::vector<SetterCall>, Error> SettersForMembers(Scope& scope,
                                                              const FieldMap<Ref<Expression>>* memberValues,
                                                              const FieldMap<Ref<Expression>>* memberZeroValues,
                                                              FieldMap<bool>& memberSetState,
                                                              FieldMap<bool>& undeterminedMemberValues,
                                                              int64_t filter) const;
  /// The fields no analysed call assigns, in `VariableIndex` order.
  std::vector<Ref<Variable>> FieldsWithoutASetter() const;
  /// The fields that have a setter but are not set or are undetermined.
  std::vector<Ref<Variable>> FieldsNotAbleToSet(const FieldMap<bool>& memberSetState,
                                                const FieldMap<bool>& undeterminedMemberValues) const;
};

/// Analyses classes on one scope and keeps one analysis per class.
class GetterSetterAnalyzer {
 public:
  explicit GetterSetterAnalyzer(Scope& scope) : scope(&scope) {}

  /// The analysis of a class (interfaces are refused), from the cache after the first.
  std::pair<std::shared_ptr<const GetterSetterAnalysisOfStruct>, Error> AnalyzeTypeStruct(
      const Ref<TypeStruct>& typeStruct);

 private:
  struct Assignments;
  struct Walk;

  Error analyzeFields(const Ref<TypeStruct>& s, GetterSetterAnalysisOfStruct& a);
  Error analyzeFieldsRecursive(const Ref<TypeStruct>& s, GetterSetterAnalysisOfStruct& a, bool constructors,
                               std::unordered_set<const Node*>& path);
  Error analyzeMethodsForSetter(const Ref<TypeStruct>& s, GetterSetterAnalysisOfStruct& a, bool constructors);
  Assignments analyzeMethodForSetter(const Ref<Function>& m);
  Assignments memberAssignmentsForFunction(const Ref<Function>& f);
  std::pair<Ref<Function>, Error> shadowConstructorOrInitializerFromCall(const Ref<Expression>& e,
                                                                         const Ref<Type>& objectType);
  Error memberAssignmentsForFunctionParameterMatchingMemberAssignment(Walk& w, const Ref<Expression>& x,
                                                                      const Ref<Expression>& y);
  Assignments parameterMatchingMemberAssignment(Walk& w, const Ref<Expression>& x, const Ref<Expression>& y);

  Scope* scope;
  std::unordered_map<const Node*, std::pair<Ref<TypeStruct>, std::shared_ptr<const GetterSetterAnalysisOfStruct>>>
      analyzedStructs;
  // Functions whose assignments are being worked out: a parent constructor chain that
  // leads back to one of them is cut there.
  std::unordered_set<const Node*> inProgress_;
};

/// Whether `name` is the reserved method "@@" + `identifier`: the name to look it up
/// by (qualified with `receiverName` when it has no path), else empty.
std::string reservedMethodName(std::string_view name, std::string_view receiverName, std::string_view identifier);
std::string shadowConstructorName(std::string_view name, std::string_view receiverName);
std::string nonStaticInitializerName(std::string_view name, std::string_view receiverName);
/// Whether the name is that of a shadow constructor ("@@constructor").
bool IsShadowConstructorName(std::string_view name);
/// The shadow constructor name if there is one, else the initializer name, else empty.
std::string shadowConstructorOrNonStaticInitializerName(std::string_view name, std::string_view receiverName);

/// The operand of a conversion (a cast or a conversion to a string), else null.
Ref<Expression> ConversionOperand(const Ref<Expression>& e);
/// A new conversion of the same kind and target type as `conversion` over `x`.
Ref<Expression> WithConversionOperand(const Ref<Expression>& conversion, const Ref<Expression>& x);

/// `e` with the identifier of `parameter` replaced by `value` (through conversions).
std::pair<Ref<Expression>, Error> replaceParameterWithValue(const Ref<Expression>& e,
                                                            const Ref<Variable>& parameter,
                                                            const Ref<Expression>& value);

}  // namespace kelvatrix::model::ast
