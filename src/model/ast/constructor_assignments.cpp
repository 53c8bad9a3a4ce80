#include "model/ast/constructor_assignments.h"

#include <algorithm>

#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"

namespace kelvatrix::model::ast {

namespace {

constexpr const char* kObject = "java/lang/Object";

bool HoldsUnsupported(Scope& scope, const Ref<Expression>& expression) {
  if (!expression) return false;
  if (IsA<Unsupported>(*expression)) return true;
  bool found = false;
  expression->Walk(&scope, false, [&](Scope*, Node& node) -> WalkAnswer {
    if (IsA<Unsupported>(node)) found = true;
    return {!found, nullptr};
  });
  return found;
}

// Whether `expression` names `self`: a value computed from the object's own state.
bool ReadsObject(Scope& scope, const Ref<Expression>& expression, const std::string& self) {
  if (!expression) return false;
  if (auto identifier = As<Identifier>(expression); identifier && identifier->Name == self) return true;
  bool found = false;
  expression->Walk(&scope, false, [&](Scope*, Node& node) -> WalkAnswer {
    if (auto identifier = As<Identifier>(node); identifier && identifier->Name == self) found = true;
    return {!found, nullptr};
  });
  return found;
}

// The own constructor part or initializer of the class that `expression` calls on
// `self`, or none. A part called with arguments is taken only where each is a name
// the test gives (`given`, a parameter of the constructor a test calls), and its
// parameters are then given too.
Ref<Function> OwnPartCalled(Scope& scope, const Ref<Expression>& expression, const std::string& self,
                            const std::string& owner, std::set<std::string>* given) {
  auto call = As<Call>(expression);
  auto select = call ? As<ExpressionSelect>(call->Function) : nullptr;
  auto object = select ? As<Identifier>(select->Element) : nullptr;
  if (!object || object->Name != self) return nullptr;
  const bool withArguments = call->Arguments && !call->Arguments->empty();
  if (withArguments) {
    if (!given) return nullptr;
    for (const auto& argument : *call->Arguments) {
      auto name = As<Identifier>(argument);
      if (!name || !given->contains(name->Name)) return nullptr;
    }
  }
  // Looked up in the class by name: the object's variable need not be in `scope`
  // (the test writer asks without it).
  auto [cls, err] = ResolveStruct(scope, MakeNode<TypeReference>(owner));
  if (err || !cls) return nullptr;
  const std::string name = JoinSymbolAndIdentifier(owner, select->Selector);
  Ref<Function> f;
  for (const auto& method : cls->Methods(scope)) {
    if (method && method->Name == name) f = method;
  }
  if (!f) return nullptr;
  // Besides the parts, a method of the class run on the object (a reset() the
  // constructor calls): with nothing above the class but Object, that is the code a
  // test's object runs too.
  const bool part = f->Modifier.IsInitializer() || FunctionName(SplitMangledName(f->Name).first) == "@@constructor";
  if (!part && (f->Modifier.IsStatic() || f->Modifier.IsAbstract() || !f->Receiver)) return nullptr;
  if (withArguments) {
    if (!f->Parameters || f->Parameters->size() != call->Arguments->size()) return nullptr;
    for (const auto& p : *f->Parameters) {
      if (p) given->insert(p->Name);
    }
  }
  return f;
}

// The assignments of `statements` (blocks opened, the parts called run), as
// `ConstructorAssignments` takes them; false at anything else; `ended` at a return.
bool AssignmentsOf(Scope& scope, const std::vector<Ref<Statement>>& statements, const std::string& self,
                   const std::string& owner, std::vector<Ref<Statement>>& out, std::set<const Function*>& seen,
                   bool& ended, std::set<std::string>* given) {
  for (const auto& statement : statements) {
    if (ended) return false;
    if (!statement) continue;
    if (IsA<StatementReturn>(*statement)) {
      ended = true;
      continue;
    }
    if (auto block = As<StatementBlock>(statement)) {
      if (!AssignmentsOf(scope, block->List.value_or(std::vector<Ref<Statement>>{}), self, owner, out, seen, ended,
                         given)) {
        return false;
      }
      continue;
    }
    // The constructor's own object, made before its part runs on it.
    if (auto declaration = As<StatementDeclaration>(statement)) {
      if (declaration->Name && declaration->Name->size() == 1 && (*declaration->Name)[0] == self && declaration->Value &&
          declaration->Value->size() == 1 && As<New>((*declaration->Value)[0])) {
        continue;
      }
      return false;
    }
    // A method's own check that its object is there: the constructor's object is.
    if (auto unary = As<ExpressionUnary>(statement); unary && unary->Operator == "never_nil") {
      if (auto object = As<Identifier>(unary->X); object && object->Name == self) continue;
    }
    if (auto part = OwnPartCalled(scope, As<Expression>(statement), self, owner, given)) {
      if (!ConstructorAssignments(scope, *part, self, out, seen, given)) return false;
      continue;
    }
    auto binary = As<ExpressionBinary>(statement);
    if (!binary || binary->Operator != "=") return false;
    if (auto target = As<Identifier>(binary->X); target && target->Name == self) {
      auto part = OwnPartCalled(scope, binary->Y, self, owner, given);
      if (!part || !ConstructorAssignments(scope, *part, self, out, seen, given)) return false;
      continue;
    }
    auto select = As<ExpressionSelect>(binary->X);
    auto object = select ? As<Identifier>(select->Element) : nullptr;
    if (!object || object->Name != self) return false;
    // Object's constructor, the only one above, sets nothing.
    if (select->Selector.starts_with("@")) continue;
    if (binary->Y && IsA<Unsupported>(*binary->Y)) continue;
    if (HoldsUnsupported(scope, binary->Y)) return false;
    out.push_back(statement);
  }
  return true;
}

// The fields of `cls` a test cannot set: no setter sets them to any value, and they
// are final or not visible to the test (reflection aside: it would overwrite what the
// constructor made with a state the class never gives itself).
std::pair<std::set<std::string>, Error> FieldsATestCannotSet(Scope& scope, const Ref<TypeStruct>& cls,
                                                             const GetterSetterAnalysisOfStruct& analysis) {
  std::set<std::string> out;
  auto fields = cls->Fields(scope);
  if (!fields) return {out, nullptr};
  for (const auto& field : *fields) {
    if (!field || field->IsStatic() || field->Name.starts_with("@")) continue;
    if (const bool* any = analysis.CanSetMemberToAnyValue.Find(field.raw()); any && *any) continue;
    auto [visible, err] = field->IsVisible(scope, cls);
    if (err) return {{}, err};
    if (visible && !field->Modifier.IsFinal()) continue;
    out.insert(field->Name);
  }
  return {out, nullptr};
}

}  // namespace

bool IsLibraryClassName(std::string_view name) {
  for (std::string_view prefix : {"java/", "javax/", "jdk/", "sun/", "com/sun/", "kelvatrix/"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

bool OnlyObjectAbove(Scope& scope, const TypeStruct& cls) {
  if (!cls.Inherits) return true;
  for (const auto& parent : *cls.Inherits) {
    auto [super, err] = ResolveStruct(scope, parent);
    if (err || !super || super->Name != kObject) return false;
  }
  return true;
}

bool AnyConstructorTakesAField(const GetterSetterAnalysisOfStruct& analysis) {
  for (const auto& call : analysis.AnalyzedMethods) {
    const auto& f = call.Function;
    if (!f || !f->Modifier.IsConstructor() || f->Modifier.IsVisibilityPrivate() || !call.MemberToValue) continue;
    for (const auto& [field, value] : *call.MemberToValue) {
      auto identifier = As<Identifier>(value.Value);
      if (value.Kind == MemberValueKindParameter && !value.Evaluate && value.Parameter && identifier &&
          identifier->Name == value.Parameter->Name) {
        return true;
      }
    }
  }
  return false;
}

Ref<Function> ParameterlessConstructor(Scope& scope, const TypeStruct& cls) {
  for (const auto& f : cls.Methods(scope)) {
    if (!f || !f->Modifier.IsConstructor() || f->Modifier.IsVisibilityPrivate() || !f->Body) continue;
    if (FunctionName(SplitMangledName(f->Name).first) == "@@constructor") continue;
    if (!f->Parameters || f->Parameters->empty()) return f;
  }
  return nullptr;
}

bool ConstructorAssignments(Scope& scope, const Function& function, const std::string& receiver,
                            std::vector<Ref<Statement>>& out, std::set<const Function*>& seen,
                            std::set<std::string>* given) {
  if (!function.Body || !seen.insert(&function).second || seen.size() > 64) return false;
  const std::string self = function.Receiver && !function.Receiver->Name.empty() ? function.Receiver->Name : "this";
  if (self != receiver) return false;
  const std::string owner = function.Name.substr(0, function.Name.find("//"));
  bool ended = false;
  return AssignmentsOf(scope, function.Body->List.value_or(std::vector<Ref<Statement>>{}), self, owner, out, seen,
                       ended, given);
}

std::pair<ConstructionValues, Error> ValuesOnConstruction(Scope& scope, const Ref<TypeStruct>& cls,
                                                          const std::string& receiver) {
  if (!cls || cls->IsInterface() || cls->Modifier.IsAbstract() || !OnlyObjectAbove(scope, *cls) ||
      IsLibraryClassName(cls->Name)) {
    return {};
  }
  // The writer builds the object through the only constructor a test can call; with
  // another one it may take that, which may give those fields other values.
  Ref<Function> constructor;
  for (const auto& f : cls->Methods(scope)) {
    if (!f || !f->Modifier.IsConstructor() || f->Modifier.IsVisibilityPrivate() ||
        FunctionName(SplitMangledName(f->Name).first) == "@@constructor") {
      continue;
    }
    if (constructor) return {};
    constructor = f;
  }
  if (!constructor || !constructor->Body) return {};
  // A constructor with parameters gives the fields it takes from them the test's
  // arguments: only its other assignments are values of its own.
  std::set<std::string> given;
  for (const auto& p : constructor->Parameters ? *constructor->Parameters : std::vector<Ref<Variable>>{}) {
    if (p) given.insert(p->Name);
  }
  const bool withParameters = !given.empty();
  GetterSetterAnalyzer analyzer(scope);
  auto [analysis, aerr] = analyzer.AnalyzeTypeStruct(cls);
  if (aerr || !analysis || (!withParameters && AnyConstructorTakesAField(*analysis))) {
    return {ConstructionValues{}, aerr};
  }
  auto [unsettable, ferr] = FieldsATestCannotSet(scope, cls, *analysis);
  if (ferr || unsettable.empty()) return {ConstructionValues{}, ferr};
  std::vector<Ref<Statement>> all;
  std::set<const Function*> seen;
  if (!ConstructorAssignments(scope, *constructor, receiver, all, seen, &given)) return {};
  // A field any assignment gives an argument is the test's, whatever an initializer
  // gave it before.
  auto readsGiven = [&](const Ref<Expression>& value) {
    return std::any_of(given.begin(), given.end(), [&](const std::string& p) { return ReadsObject(scope, value, p); });
  };
  std::set<std::string> fromArguments;
  for (const auto& statement : all) {
    auto binary = As<ExpressionBinary>(statement);
    auto select = binary ? As<ExpressionSelect>(binary->X) : nullptr;
    if (select && readsGiven(binary->Y)) fromArguments.insert(select->Selector);
  }
  ConstructionValues out;
  for (const auto& statement : all) {
    auto binary = As<ExpressionBinary>(statement);
    auto select = binary ? As<ExpressionSelect>(binary->X) : nullptr;
    if (!select || !unsettable.contains(select->Selector)) continue;
    // A value computed from a field a test may set differs from the constructor's
    // once the test has set it.
    if (ReadsObject(scope, binary->Y, receiver)) return {};
    if (fromArguments.contains(select->Selector)) continue;
    out.assignments.push_back(statement);
    out.fields.insert(select->Selector);
  }
  return {std::move(out), nullptr};
}

}  // namespace kelvatrix::model::ast
