#include "symbolicexecution/receiver_construction.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "model/ast/unseen_supertype.h"
#include "model/ast/constructor_assignments.h"
#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "symbolicexecution/argument_outputs.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/handle_exceptions.h"
#include "symbolicexecution/local_date_input.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

namespace {

// The stash key of the receiver's SSA count once the constructor's values were made.
constexpr const char* kStashConstructedReceiverCount = "constructedReceiverCount";

constexpr const char* kThrowable = "java/lang/Throwable";

// The stash keys of the checks of the expected objects: made once per path, and the
// receiver's version count before them.
constexpr const char* kStashExpectedObjectsChecked = "expectedObjectsChecked";
constexpr const char* kStashReceiverOutputCount = "receiverOutputCount";

// The field of `fields` that the call assigns straight from `parameter`, or none.
ast::Ref<ast::Variable> FieldOf(const ast::SetterCall& call, const ast::Variable& parameter,
                                const std::vector<ast::Ref<ast::Variable>>& fields) {
  for (const auto& [field, value] : *call.MemberToValue) {
    if (value.Kind != ast::MemberValueKindParameter || value.Evaluate || !value.Parameter ||
        value.Parameter->Name != parameter.Name) {
      continue;
    }
    auto identifier = ast::As<ast::Identifier>(value.Value);
    if (!identifier || identifier->Name != parameter.Name) continue;
    for (const auto& own : fields) {
      if (own.raw() == field.raw()) return own;
    }
  }
  return nullptr;
}

struct Choice {
  ast::Ref<ast::Function> constructor;
  std::vector<ast::Ref<ast::Expression>> arguments;
  /// The arguments are the defaults the writer gives, the same on every path.
  bool defaults = false;
};

// The constructor a test builds the receiver with, when each of its parameters goes
// straight into a field: of those, the one that sets the most fields, as the test
// writer chooses.
std::optional<Choice> ChooseConstructor(const ast::GetterSetterAnalysisOfStruct& analysis,
                                        const std::vector<ast::Ref<ast::Variable>>& fields, const std::string& receiver) {
  std::optional<Choice> best;
  for (const auto& call : analysis.AnalyzedMethods) {
    const auto& f = call.Function;
    if (!f || !f->Modifier.IsConstructor() || f->Modifier.IsVisibilityPrivate() || !call.MemberToValue) continue;
    if (ast::FunctionName(ast::SplitMangledName(f->Name).first) == "@@constructor") continue;
    if (!f->Parameters || f->Parameters->empty()) continue;
    Choice candidate{f, {}};
    for (const auto& parameter : *f->Parameters) {
      auto field = parameter ? FieldOf(call, *parameter, fields) : nullptr;
      if (!field) {
        candidate.arguments.clear();
        break;
      }
      candidate.arguments.push_back(
          ast::MakeNode<ast::ExpressionSelect>(ast::MakeNode<ast::Identifier>(receiver), field->Name));
    }
    if (candidate.arguments.size() != f->Parameters->size()) continue;
    if (!best || candidate.arguments.size() > best->arguments.size() ||
        (candidate.arguments.size() == best->arguments.size() && f->Compare(best->constructor.raw()) > 0)) {
      best = std::move(candidate);
    }
  }
  return best;
}

// The argument the writer gives a constructor's parameter it has no value for: the
// parameter's default, else its type's zero value; null when there is none.
ast::Ref<ast::Expression> DefaultArgument(ast::Scope& scope, const ast::Variable& parameter) {
  if (parameter.DefaultValue) return parameter.DefaultValue;
  auto [zero, err] = ast::ZeroValue(scope, parameter.Type);
  return err ? nullptr : zero;
}

// The constructor a test builds the receiver with when the class has only one it may
// call and that one takes some of its parameters straight into fields: those
// parameters get the fields' values, the others their default or zero value, as the
// writer gives them.
std::optional<Choice> OnlyConstructor(ast::Scope& scope, const ast::TypeStruct& cls,
                                      const ast::GetterSetterAnalysisOfStruct& analysis,
                                      const std::vector<ast::Ref<ast::Variable>>& fields, const std::string& receiver) {
  ast::Ref<ast::Function> only;
  for (const auto& f : cls.Methods(scope)) {
    if (!f || !f->Modifier.IsConstructor() || f->Modifier.IsVisibilityPrivate() ||
        ast::FunctionName(ast::SplitMangledName(f->Name).first) == "@@constructor") {
      continue;
    }
    if (only) return std::nullopt;
    only = f;
  }
  if (!only || !only->Parameters || only->Parameters->empty()) return std::nullopt;
  const ast::SetterCall* call = nullptr;
  for (const auto& analyzed : analysis.AnalyzedMethods) {
    if (analyzed.Function.raw() == only.raw() && analyzed.MemberToValue) call = &analyzed;
  }
  if (!call) return std::nullopt;
  Choice choice{only, {}};
  for (const auto& parameter : *only->Parameters) {
    if (!parameter || parameter->Name == "@@outer") return std::nullopt;
    if (auto field = FieldOf(*call, *parameter, fields)) {
      choice.arguments.push_back(
          ast::MakeNode<ast::ExpressionSelect>(ast::MakeNode<ast::Identifier>(receiver), field->Name));
      continue;
    }
    ast::Ref<ast::Expression> value = DefaultArgument(scope, *parameter);
    if (!value) return std::nullopt;
    choice.arguments.push_back(value);
  }
  return choice;
}

// The writer's minimal constructor: one without parameters that a test may call, or
// else the one of fewest object and then fewest primitive parameters, called with each
// parameter's default or zero value; of a class whose constructors are all private,
// the one the writer calls by reflection, chosen alike.
std::optional<Choice> MinimalConstructor(ast::Scope& scope, const ast::TypeStruct& cls) {
  std::vector<ast::Ref<ast::Function>> constructors;
  for (const auto& f : cls.Methods(scope)) {
    if (f && f->Modifier.IsConstructor() && ast::FunctionName(ast::SplitMangledName(f->Name).first) != "@@constructor") {
      constructors.push_back(f);
    }
  }
  std::stable_sort(constructors.begin(), constructors.end(),
                   [](const ast::Ref<ast::Function>& a, const ast::Ref<ast::Function>& b) { return a->Compare(b.raw()) < 0; });
  const bool onlyPrivate = std::none_of(constructors.begin(), constructors.end(), [](const ast::Ref<ast::Function>& f) {
    return f && !f->Modifier.IsVisibilityPrivate();
  });
  ast::Ref<ast::Function> best;
  std::size_t bestObjects = 0;
  std::size_t bestPrimitives = 0;
  for (const auto& f : constructors) {
    if (!f || !f->Modifier.IsConstructor() || (f->Modifier.IsVisibilityPrivate() && !onlyPrivate)) continue;
    // A constructor without parameters takes nothing a path chose.
    if (!f->Parameters || f->Parameters->empty()) return std::nullopt;
    std::size_t objects = 0;
    std::size_t primitives = 0;
    for (const auto& p : *f->Parameters) (p && ast::As<ast::TypePrimitive>(p->Type) ? primitives : objects)++;
    if (!best || objects < bestObjects || (objects == bestObjects && primitives < bestPrimitives)) {
      best = f;
      bestObjects = objects;
      bestPrimitives = primitives;
    }
  }
  if (!best) return std::nullopt;
  Choice choice{best, {}, true};
  for (const auto& p : *best->Parameters) {
    if (!p || p->Name == "@@outer") return std::nullopt;
    ast::Ref<ast::Expression> value = DefaultArgument(scope, *p);
    if (!value) return std::nullopt;
    choice.arguments.push_back(value);
  }
  return choice;
}

// The constructor call a test builds an object of the class with, the object named
// `object`; none where the test builds it otherwise (the library's classes, generic or
// abstract classes, interfaces, a derived class through a constructor that takes its
// fields).
std::pair<std::optional<Choice>, Error> ConstructionOf(ast::Scope& scope, const ast::Ref<ast::TypeStruct>& cls,
                                                       const std::string& object) {
  if (!cls || cls->IsInterface() || cls->Modifier.IsAbstract() || ast::IsLibraryClassName(cls->Name)) {
    return {};
  }
  ast::GetterSetterAnalyzer analyzer(scope);
  auto [analysis, aerr] = analyzer.AnalyzeTypeStruct(cls);
  if (aerr) return {std::nullopt, aerr};
  auto fields = cls->Fields(scope);
  if (!fields) return {};
  // The fields of a derived class's parents are no arguments of its own constructors;
  // its minimal constructor, called with default values, runs theirs as a test does.
  if (ast::OnlyObjectAbove(scope, *cls)) {
    if (auto chosen = ChooseConstructor(*analysis, *fields, object)) return {chosen, nullptr};
  }
  if (ast::AnyConstructorTakesAField(*analysis)) {
    if (!ast::OnlyObjectAbove(scope, *cls)) return {};
    return {OnlyConstructor(scope, *cls, *analysis, *fields, object), nullptr};
  }
  return {MinimalConstructor(scope, *cls), nullptr};
}

// A constructor call a check makes only to learn whether it throws: the object it
// builds goes nowhere, so a cycle it makes (`parent = this`) is no value to refuse.
std::vector<ast::Ref<ast::Statement>> CheckedConstructorCall(ast::Ref<ast::Statement> call) {
  auto mark = [](bool on) {
    return ast::MakeNode<Callback>([on](Path& path) -> Error {
      path.SetStash(std::string(kStashConstructorCheck), on ? reflect::Any(true) : reflect::Any());
      return nullptr;
    });
  };
  return {mark(true), std::move(call), mark(false)};
}

// The statements in a try whose catch of any Throwable ends the path, with the problem
// `why` gives where one is given.
ast::Ref<ast::Statement> EndingWhereItThrows(std::vector<ast::Ref<ast::Statement>> body, Callback::Fn why = nullptr) {
  auto refused = ast::MakeNode<Callback>();
  if (why) refused->Function = std::move(why);
  refused->EndsPath = true;
  auto clause = ast::MakeNode<ast::Catch>();
  clause->Types = std::vector<ast::Ref<ast::Type>>{
      ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>(std::string(kThrowable)))};
  clause->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{refused});
  auto check = ast::MakeNode<ast::Try>();
  check->Body = ast::MakeNode<ast::StatementBlock>(std::move(body));
  check->Catch = std::vector<ast::Ref<ast::Catch>>{clause};
  return check;
}

// The constructor call in a try whose catch of any Throwable ends the path; `first`
// goes before the call inside the try. Where `explained`, a call with default values
// ends the path with a problem: no path of the function can get a test.
ast::Ref<ast::Statement> EndingWhereItThrows(const Choice& chosen, ast::Ref<ast::Statement> first, bool explained) {
  auto call = ast::MakeNode<ast::Call>(ast::MakeNode<ast::Identifier>(chosen.constructor->Name), std::nullopt,
                                       chosen.arguments);
  std::vector<ast::Ref<ast::Statement>> body;
  if (first) body.push_back(std::move(first));
  for (auto& statement : CheckedConstructorCall(call)) body.push_back(std::move(statement));
  if (!chosen.defaults || !explained) return EndingWhereItThrows(std::move(body));
  const std::string name = ast::PathToSymbol(chosen.constructor->Name);
  return EndingWhereItThrows(std::move(body), [name](Path&) -> Error {
    auto problem = std::make_shared<Problem>();
    problem->Err = NewInternalError(
        ErrUnsupportedAccess,
        reflect::Any(std::vector<std::string>{name, "its constructor throws for the default values a test builds it with"}));
    problem->Severity = ProblemSeverityUnsupported;
    return problem;
  });
}

// Walks the body of `function` with its own receiver, parameters and locals declared:
// a callee's body (the translator's "@@constructor" part, a method) names a `this` and
// parameters the caller's scope does not hold.
Error WalkBodyInItsScope(ast::Scope& scope, const ast::Function& function, const ast::WalkVisitor& visit) {
  auto self = ast::Ref<ast::Function>::FromNode(const_cast<ast::Function*>(&function));
  if (Error err = self->ScopeVisit(scope)) return err;
  Error err;
  try {
    err = self->Body->Walk(&scope, false, visit);
  } catch (...) {
    self->ScopeExit(scope);
    throw;
  }
  self->ScopeExit(scope);
  return err;
}

// What the constructor, or the constructors and initializers of the same object it
// calls (the translator's "@@constructor" bodies), assign on that object: the fields,
// those of them given a value the translator could not take (`LocalDate.now()`), and
// whether another such part may assign any field.
struct Assignments {
  std::set<std::string> fields;
  /// The untranslated value of each such field, where the refusal points.
  std::map<std::string, ast::Ref<ast::Node>> untranslated;
  bool unknown = false;
};

Error FieldsAssigned(ast::Scope& scope, const ast::Function& function, Assignments& out,
                     std::set<const ast::Function*>& seen) {
  if (!function.Body || !seen.insert(&function).second || seen.size() > 64) return nullptr;
  const std::string self = function.Receiver && !function.Receiver->Name.empty() ? function.Receiver->Name : "this";
  const std::string owner = function.Name.substr(0, function.Name.find("//"));
  std::vector<ast::Ref<ast::Function>> callees;
  Error err = WalkBodyInItsScope(scope, function, [&](ast::Scope*, ast::Node& node) -> ast::WalkAnswer {
    if (ast::IsA<ast::Unsupported>(node)) {
      // A part the translator could not take may assign any field.
      out.unknown = true;
    } else if (auto binary = ast::As<ast::ExpressionBinary>(node); binary && binary->Operator == "=") {
      auto select = ast::As<ast::ExpressionSelect>(binary->X);
      auto object = select ? ast::As<ast::Identifier>(select->Element) : nullptr;
      if (object && object->Name == self) {
        out.fields.insert(select->Selector);
        // Only this field's value is unknown.
        if (binary->Y && ast::IsA<ast::Unsupported>(*binary->Y)) {
          out.untranslated.emplace(select->Selector, binary->Y);
          return {false, nullptr};
        }
      }
    } else if (auto call = ast::As<ast::Call>(node)) {
      auto callee = scope.GetFunctionWithEffectiveReceiver(call->Function);
      // Only the class's own: another class's constructor builds another object.
      const auto& f = callee.function;
      // A method of the class may assign the object's fields as well (a reset()).
      if (!callee.err && f && f->Name.substr(0, f->Name.find("//")) == owner &&
          (f->Modifier.IsConstructor() || f->Modifier.IsInitializer() || (f->Receiver && !f->Modifier.IsStatic()) ||
           ast::FunctionName(ast::SplitMangledName(f->Name).first) == "@@constructor")) {
        callees.push_back(callee.function);
      }
    }
    return {};
  });
  if (err) return err;
  for (const auto& callee : callees) {
    if (Error e = FieldsAssigned(scope, *callee, out, seen)) return e;
  }
  return nullptr;
}

// The fields a test cannot set that the constructor assigns: their values come from
// the constructor, which the exploration does not run for a receiver (it takes the
// field's default value instead).
struct ConstructorSetFields {
  std::set<std::string> fields;
  /// Those of `fields` the constructor gives a value the translator could not take,
  /// with that value.
  std::map<std::string, ast::Ref<ast::Node>> untranslated;
  Error err;
};

ConstructorSetFields FieldsOnlyTheConstructorSets(ast::Scope& scope, const ast::Ref<ast::TypeStruct>& cls,
                                                  const ast::Function& constructor,
                                                  const ast::GetterSetterAnalysisOfStruct& analysis) {
  Assignments assigned;
  std::set<const ast::Function*> seen;
  ConstructorSetFields out;
  if (Error err = FieldsAssigned(scope, constructor, assigned, seen)) return {{}, {}, err};
  out.untranslated = assigned.untranslated;
  auto fields = cls->Fields(scope);
  if (!fields) return out;
  for (const auto& field : *fields) {
    if (!field || field->IsStatic() || field->Name.starts_with("@") ||
        (!assigned.unknown && !assigned.fields.contains(field->Name))) {
      continue;
    }
    if (const bool* any = analysis.CanSetMemberToAnyValue.Find(field.raw()); any && *any) continue;
    auto [visible, verr] = field->IsVisible(scope, cls);
    if (verr) return {{}, {}, verr};
    if (visible && !field->Modifier.IsFinal()) continue;
    out.fields.insert(field->Name);
  }
  return out;
}

// The fields of `fields` that the function, or a method of the same class it calls,
// reads or writes on `receiver`, into `used`.
void FieldsUsed(ast::Scope& scope, const ast::Function& function, const std::string& receiver,
                const std::set<std::string>& fields, std::set<std::string>& used, std::set<const ast::Function*>& seen) {
  if (!function.Body || !seen.insert(&function).second || seen.size() > 64) return;
  std::vector<ast::Ref<ast::Function>> callees;
  std::string owner = function.Name.substr(0, function.Name.find("//"));
  (void)WalkBodyInItsScope(scope, function, [&](ast::Scope*, ast::Node& node) -> ast::WalkAnswer {
    if (auto select = ast::As<ast::ExpressionSelect>(node)) {
      auto object = ast::As<ast::Identifier>(select->Element);
      if (object && object->Name == receiver && fields.contains(select->Selector)) used.insert(select->Selector);
    } else if (auto call = ast::As<ast::Call>(node)) {
      auto callee = scope.GetFunctionWithEffectiveReceiver(call->Function);
      if (!callee.err && callee.function && callee.function->Receiver && !callee.function->Modifier.IsConstructor() &&
          callee.function->Name.substr(0, callee.function->Name.find("//")) == owner) {
        callees.push_back(callee.function);
      }
    }
    return {};
  });
  for (const auto& callee : callees) {
    const std::string name = callee->Receiver->Name.empty() ? "@R" : callee->Receiver->Name;
    FieldsUsed(scope, *callee, name, fields, used, seen);
  }
}

ast::Ref<ast::Variable> FieldNamed(ast::Scope& scope, const ast::TypeStruct& cls, const std::string& name) {
  auto fields = cls.Fields(scope);
  if (!fields) return nullptr;
  for (const auto& field : *fields) {
    if (field && field->Name == name) return field;
  }
  return nullptr;
}

ast::Ref<ast::Type> FieldType(ast::Scope& scope, const ast::TypeStruct& cls, const std::string& name) {
  auto field = FieldNamed(scope, cls, name);
  return field ? field->Type : nullptr;
}

// Whether a test sets the field by reflection after the constructor ran: an instance
// field that is not final, of an object type (the explored object holds it as such).
bool GivenByReflection(ast::Scope& scope, const ast::TypeStruct& cls, const std::string& name) {
  auto field = FieldNamed(scope, cls, name);
  if (!field || field->IsStatic() || field->Modifier.IsFinal()) return false;
  auto [resolved, err] = ast::resolve(scope, field->Type, ast::kAliasesAndVariadic);
  return !err && resolved && ast::IsA<ast::TypePointer>(*resolved);
}

// Marks the receiver's version after the constructor's values: what the call changes
// of them is the expected object's, never the input's.
ast::Ref<ast::Statement> MarkConstructedReceiver() {
  return ast::MakeNode<Callback>([](Path& path) -> Error {
    if (const auto& own = path.parameters.Receiver) {
      path.SetStash(kStashConstructedReceiverCount, reflect::Any(path.SSACount(nameOfSSAVariableName(own->Name))));
    }
    return nullptr;
  });
}

// For a receiver that the writer builds through its constructor without parameters:
// a statement that makes that constructor's assignments to the fields a test cannot
// set on the receiver (the writer leaves those fields alone) and ends every path on
// which they throw; one that ends every path with an unsupported problem where the
// function uses such a field whose value is unknown (set from code that could not be
// translated, or by a constructor that does more than assign), save a field set from
// untranslated code that the test gives `byReflection`. None otherwise.
std::pair<ast::Ref<ast::Statement>, Error> ConstructorSetFieldCheck(ast::Scope& scope, const ast::Ref<ast::TypeStruct>& cls,
                                                                    const ast::Function& function,
                                                                    const std::string& receiver, bool byReflection) {
  auto [values, verr] = ast::ValuesOnConstruction(scope, cls, receiver);
  if (verr) return {nullptr, verr};
  if (!cls || cls->IsInterface() || cls->Modifier.IsAbstract() || !ast::OnlyObjectAbove(scope, *cls) ||
      ast::IsLibraryClassName(cls->Name)) {
    return {};
  }
  auto constructor = ast::ParameterlessConstructor(scope, *cls);
  if (!constructor) {
    // The writer leaves those fields to a constructor with parameters that the
    // exploration cannot call as the test would: their values are unknown here.
    std::set<std::string> used;
    std::set<const ast::Function*> seen;
    FieldsUsed(scope, function, receiver, values.fields, used, seen);
    if (used.empty()) return {};
    auto refuse = ast::MakeNode<Callback>([name = cls->Name, field = *used.begin()](Path&) -> Error {
      auto problem = std::make_shared<Problem>();
      problem->Err = NewInternalError(ErrUnsupportedAccess,
                                      reflect::Any(std::vector<std::string>{name, field, "a field only the constructor sets"}));
      problem->Severity = ProblemSeverityUnsupported;
      return problem;
    });
    refuse->EndsPath = true;
    return {refuse, nullptr};
  }
  ast::GetterSetterAnalyzer analyzer(scope);
  auto [analysis, aerr] = analyzer.AnalyzeTypeStruct(cls);
  if (aerr || !analysis || ast::AnyConstructorTakesAField(*analysis)) return {nullptr, aerr};
  ConstructorSetFields set = FieldsOnlyTheConstructorSets(scope, cls, *constructor, *analysis);
  if (set.err) return {nullptr, set.err};
  std::set<std::string> used;
  std::set<const ast::Function*> seen;
  FieldsUsed(scope, function, receiver, set.fields, used, seen);
  // A value the translation could not take (the clock's date) is no value a test can
  // expect, whatever the exploration assumed. Where the test sets fields by
  // reflection, it gives such a field a value of its own after the constructor ran,
  // and the method sees that one: the field is an input, never null as the
  // constructor leaves it.
  std::string refused;
  const char* why = "a field the constructor sets from code that could not be translated";
  ast::Ref<ast::Node> untranslated;
  std::set<std::string> inputs;
  for (const auto& field : used) {
    auto it = set.untranslated.find(field);
    if (it == set.untranslated.end()) continue;
    if (byReflection && GivenByReflection(scope, *cls, field)) {
      inputs.insert(field);
      continue;
    }
    refused = field;
    untranslated = it->second;
    break;
  }
  if (refused.empty()) {
    for (const auto& field : used) {
      if (!values.fields.contains(field) && !inputs.contains(field)) {
        refused = field;
        why = "a field only the constructor sets";
        break;
      }
    }
  }
  if (refused.empty()) {
    for (const auto& field : inputs) {
      auto value = ast::MakeNode<ast::ExpressionSelect>(ast::MakeNode<ast::Identifier>(receiver), field);
      values.assignments.push_back(ast::MakeNode<ast::ExpressionUnary>(std::string("never_nil"), value));
      // A date the test gives is one LocalDate.of makes.
      auto [type, terr] = ast::ResolveStruct(scope, FieldType(scope, *cls, field));
      if (!terr && type && ModelLocalDateInput(type->Name, value)) {
        values.assignments.push_back(ValidLocalDateCheck(value, "@given_" + field));
      }
    }
    if (values.assignments.empty()) return {};
    // The method's own body takes the receiver as not null too.
    values.assignments.insert(values.assignments.begin(),
                              ast::MakeNode<ast::ExpressionUnary>(std::string("never_nil"), ast::MakeNode<ast::Identifier>(receiver)));
    values.assignments.push_back(MarkConstructedReceiver());
    return {EndingWhereItThrows(std::move(values.assignments)), nullptr};
  }
  auto refuse = ast::MakeNode<Callback>([name = cls->Name, refused, why, untranslated](Path& path) -> Error {
    auto problem = std::make_shared<Problem>();
    problem->Err = NewInternalError(ErrUnsupportedAccess, reflect::Any(std::vector<std::string>{name, refused, why}));
    problem->Severity = ProblemSeverityUnsupported;
    // Placed at the code that gives the field its unknown value (`LocalDate.now()`),
    // which the method's own body does not show.
    if (untranslated) {
      auto [range, err] = rangeOfNode(path, untranslated);
      if (!err && range.Start != ast::location::NoFileLocation) {
        problem->File = range.Start.File;
        problem->Location = range;
      }
    }
    return problem;
  });
  refuse->EndsPath = true;
  return {refuse, nullptr};
}

Error ExpectedObjectRefused(const std::string& cls, const std::string& why) {
  auto problem = std::make_shared<Problem>();
  problem->Err = NewInternalError(ErrUnsupportedAccess, reflect::Any(std::vector<std::string>{cls, why}));
  problem->Severity = ProblemSeverityUnsupported;
  return problem;
}

// Whether a test sets the array field by reflection after the constructor ran, as it
// does an object field: an instance array whose length the type does not fix.
bool GivenArrayByReflection(ast::Scope& scope, const ast::TypeStruct& cls, const std::string& name) {
  auto field = FieldNamed(scope, cls, name);
  if (!field || field->IsStatic() || field->Modifier.IsFinal()) return false;
  auto [resolved, err] = ast::resolve(scope, field->Type, ast::kAliasesAndVariadic);
  auto array = err ? nullptr : ast::As<ast::TypeArray>(resolved);
  return array && array->Size == 0;
}

// For a receiver that the writer builds through its minimal constructor with default
// arguments: the exploration starts from the fields' default values, and the test
// sets by reflection only the fields whose explored value differs from it, so a field
// that constructor gives a value the test cannot set keeps the constructor's value in
// Java. Of those the function uses, an object field the test gives by reflection ends
// the paths on which it is null (the test leaves a null alone, and the object keeps
// the constructor's value); any other ends every path with an unsupported problem.
// None where the function uses no such field; the `constructed` fields hold the
// values the exploration gave them as the constructor does.
std::pair<ast::Ref<ast::Statement>, Error> DefaultArgumentsFieldCheck(ast::Scope& scope,
                                                                      const ast::Ref<ast::TypeStruct>& cls,
                                                                      const ast::Function& function,
                                                                      const ast::Function& constructor,
                                                                      const std::string& receiver, bool byReflection,
                                                                      const std::set<std::string>& constructed) {
  ast::GetterSetterAnalyzer analyzer(scope);
  auto [analysis, aerr] = analyzer.AnalyzeTypeStruct(cls);
  if (aerr || !analysis) return {nullptr, aerr};
  ConstructorSetFields set = FieldsOnlyTheConstructorSets(scope, cls, constructor, *analysis);
  if (set.err) return {nullptr, set.err};
  std::set<std::string> used;
  std::set<const ast::Function*> seen;
  FieldsUsed(scope, function, receiver, set.fields, used, seen);
  std::vector<ast::Ref<ast::Statement>> checks;
  for (const auto& field : used) {
    if (constructed.contains(field)) continue;
    const bool given = byReflection && (GivenByReflection(scope, *cls, field) || GivenArrayByReflection(scope, *cls, field));
    auto refuse = ast::MakeNode<Callback>([name = cls->Name, field, given](Path&) -> Error {
      auto problem = std::make_shared<Problem>();
      problem->Err = NewInternalError(
          given ? ErrUnsupportedConstructorFieldValue : ErrUnsupportedAccess,
          reflect::Any(std::vector<std::string>{name, field, "a field only the constructor sets, to a value a test keeps"}));
      problem->Severity = ProblemSeverityUnsupported;
      return problem;
    });
    refuse->EndsPath = true;
    if (!given) return {refuse, nullptr};
    auto nil = ast::MakeNode<ast::Nil>();
    if (Error nerr = nil->AddRedundantType(scope, FieldType(scope, *cls, field))) return {nullptr, nerr};
    auto check = ast::MakeNode<ast::StatementIf>();
    check->Condition = ast::MakeNode<ast::ExpressionBinary>(
        std::string("=="), ast::MakeNode<ast::ExpressionSelect>(ast::MakeNode<ast::Identifier>(receiver), field), nil);
    check->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{refuse});
    checks.push_back(check);
  }
  if (checks.empty()) return {};
  return {ast::MakeNode<ast::StatementBlock>(std::move(checks)), nullptr};
}

// A type as a reader of the constructor's signature knows it.
std::string TypeText(const ast::Ref<ast::Type>& type) {
  auto t = ast::ResolvePointer(type);
  if (auto primitive = ast::As<ast::TypePrimitive>(t)) {
    if (primitive->Kind == "bool") return "boolean";
    if (primitive->Kind == "char" || (primitive->Unsigned && primitive->Size == 16)) return "char";
    if (primitive->Kind == "float") return primitive->Size == 32 ? "float" : "double";
    switch (primitive->Size) {
      case 8: return "byte";
      case 16: return "short";
      case 64: return "long";
      default: return "int";
    }
  }
  if (auto array = ast::As<ast::TypeArray>(t)) return TypeText(array->Type) + "[]";
  if (auto named = ast::As<ast::TypeNamed>(t)) return ast::FunctionName(named->TypeName());
  return "?";
}

// "Word(String)": the constructor as its class's source declares it.
std::string ConstructorText(const ast::TypeStruct& cls, const ast::Function& constructor) {
  std::string text = ast::FunctionName(cls.Name) + "(";
  bool first = true;
  for (const auto& p : constructor.Parameters ? *constructor.Parameters : std::vector<ast::Ref<ast::Variable>>{}) {
    if (!p || p->Name == "@@outer") continue;
    if (!first) text += ", ";
    text += TypeText(p->Type);
    first = false;
  }
  return text + ")";
}

// The constructor a test builds an expected object of `cls` with, named `object`, as
// the writer chooses it; a class built through its constructor without parameters
// gets that one.
std::pair<std::optional<Choice>, Error> ExpectedConstruction(ast::Scope& scope, const ast::Ref<ast::TypeStruct>& cls,
                                                             const std::string& object) {
  auto [chosen, err] = ConstructionOf(scope, cls, object);
  if (err || chosen) return {chosen, err};
  if (!cls || cls->IsInterface() || cls->Modifier.IsAbstract() || ast::IsLibraryClassName(cls->Name)) {
    return {};
  }
  if (auto constructor = ast::ParameterlessConstructor(scope, *cls)) return {Choice{constructor, {}, true}, nullptr};
  return {};
}

// The check of one expected object: its constructor called as the test will call it,
// in a try whose catch ends the path with the problem, then the refusal where the
// call changed a static field (the test would change it too, before or after the call
// it checks).
ast::Ref<ast::Statement> ExpectedObjectCheck(const ast::TypeStruct& cls, const Choice& chosen,
                                             std::map<std::string, uint64_t> staticsBefore) {
  const std::string constructor = ConstructorText(cls, *chosen.constructor);
  const std::string name = cls.Name;
  auto call = ast::MakeNode<ast::Call>(ast::MakeNode<ast::Identifier>(chosen.constructor->Name), std::nullopt,
                                       chosen.arguments);
  auto throws = EndingWhereItThrows(CheckedConstructorCall(call), [name, constructor](Path&) -> Error {
    return ExpectedObjectRefused(name, "its constructor " + constructor +
                                           " throws for the values of the object a test expects after the call");
  });
  auto statics = ast::MakeNode<Callback>([name, constructor, before = std::move(staticsBefore)](Path& path) -> Error {
    if (path.GlobalVersionCounts() == before) return nullptr;
    return ExpectedObjectRefused(name, "its constructor " + constructor +
                                           " changes a static field, so a test cannot build the object it expects");
  });
  return ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{throws, statics});
}

}  // namespace

uint64_t ReceiverVersionCount(const Path& path, const std::string& base) {
  const reflect::Any* saved = path.Stash(kStashReceiverOutputCount);
  const auto* count = saved && !saved->IsNil() ? saved->As<uint64_t>() : nullptr;
  return count ? *count : path.SSACount(base);
}

std::pair<ast::Ref<ast::Statement>, Error> ExpectedObjectsConstructionCheck(Path& path) {
  if (const reflect::Any* done = path.Stash(kStashExpectedObjectsChecked); done && !done->IsNil()) return {};
  if (path.scope.Stack.size() != 1) return {};
  auto [throwable, terr] = path.scope.GetType(kThrowable);
  if (terr || !throwable) return {};
  auto [function, ferr] = path.scope.Function();
  if (ferr || !function) return {};
  path.SetStash(kStashExpectedObjectsChecked, reflect::Any(true));
  Parameters& params = path.parameters;

  struct Expected {
    std::string object;
    ast::Ref<ast::Type> type;
    /// A returned value, which the check names `object` first; it may be null.
    ast::Ref<ast::Expression> value;
  };
  std::vector<Expected> objects;
  if (params.Returns && function->Returns && params.Returns->size() == function->Returns->size()) {
    for (std::size_t i = 0; i < params.Returns->size(); ++i) {
      const auto& returned = (*params.Returns)[i];
      if (!returned || !returned->Value || returned->Value->empty()) continue;
      const ast::Ref<ast::Type>& type = (*function->Returns)[i]->Type;
      auto [resolved, rerr] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
      if (rerr || !resolved || !ast::IsA<ast::TypePointer>(*resolved)) continue;
      objects.push_back({"@expected_result_" + std::to_string(i), type, returned->Value->front()});
    }
  }
  if (const auto& receiver = params.Receiver; receiver && ast::IsA<ast::TypePointer>(*receiver->Type)) {
    SSAName ssa = nameAndIndexOfSSAVariableName(receiver->Name);
    const uint64_t count = path.SSACount(ssa.name);
    path.SetStash(kStashReceiverOutputCount, reflect::Any(count));
    const uint64_t built = ConstructedReceiverVersion(path).value_or(ssa.index);
    if (count > 0 && built + 1 < count && function->Receiver) {
      objects.push_back({function->Receiver->Name.empty() ? "@R" : function->Receiver->Name, receiver->Type, nullptr});
    }
  }
  const std::vector<std::string> changed = ArgumentOutputNames(path);
  for (std::size_t i = 0; params.Arguments && i < params.Arguments->size() && i < changed.size(); ++i) {
    if (changed[i].empty()) continue;
    const auto& argument = (*params.Arguments)[i];
    objects.push_back({nameOfSSAVariableName(argument->Name), argument->Type, nullptr});
  }

  std::vector<ast::Ref<ast::Statement>> checks;
  const std::map<std::string, uint64_t> statics = path.GlobalVersionCounts();
  for (const auto& expected : objects) {
    auto [cls, cerr] = ast::ResolveStruct(path.scope, expected.type);
    if (cerr || !cls) continue;
    // A constructor through a supertype the run cannot see cannot run here: the object
    // is built as before, from its explored fields.
    if (!ast::UnseenSupertype(path.scope, expected.type).empty()) continue;
    auto [chosen, err] = ExpectedConstruction(path.scope, cls, expected.object);
    if (err) return {nullptr, err};
    if (!chosen) continue;
    // A constructor with a part the translator could not take (`LocalDate.now()`)
    // cannot run here either: the object is built as before, the fields it sets left
    // to it.
    Assignments assigned;
    std::set<const ast::Function*> seen;
    if (Error aerr = FieldsAssigned(path.scope, *chosen->constructor, assigned, seen)) return {nullptr, aerr};
    if (assigned.unknown || !assigned.untranslated.empty()) continue;
    ast::Ref<ast::Statement> check = ExpectedObjectCheck(*cls, *chosen, statics);
    if (expected.value) {
      auto temporary = path.AddTemporary("expected", expected.value);
      if (temporary.err) return {nullptr, temporary.err};
      path.scope.Add(expected.object, temporary.expression);
      auto nil = ast::MakeNode<ast::Nil>();
      if (Error nerr = nil->AddRedundantType(path.scope, expected.type)) return {nullptr, nerr};
      auto guarded = ast::MakeNode<ast::StatementIf>();
      guarded->Condition =
          ast::MakeNode<ast::ExpressionBinary>(std::string("!="), ast::MakeNode<ast::Identifier>(expected.object), nil);
      guarded->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{check});
      check = guarded;
    }
    checks.push_back(check);
  }
  if (checks.empty()) return {};
  // The constructors' own returns are no results of the function under test.
  checks.push_back(ast::MakeNode<Callback>([returns = params.Returns](Path& path) -> Error {
    path.parameters.Returns = returns;
    return nullptr;
  }));
  return {ast::MakeNode<ast::StatementBlock>(std::move(checks)), nullptr};
}

std::optional<uint64_t> ConstructedReceiverVersion(const Path& path) {
  const reflect::Any* constructed = path.Stash(kStashConstructedReceiverCount);
  const auto* count = constructed && !constructed->IsNil() ? constructed->As<uint64_t>() : nullptr;
  if (!count || *count == 0) return std::nullopt;
  return *count - 1;
}

std::pair<ast::Ref<ast::Statement>, Error> ReceiverConstructionCheck(ast::Scope& scope, const ast::Function& function,
                                                                     bool fieldsByReflection) {
  if (!function.Receiver || function.Modifier.IsStatic() || function.Modifier.IsConstructor()) return {};
  auto [throwable, terr] = scope.GetType(kThrowable);
  if (terr || !throwable) return {};
  auto [cls, cerr] = ast::ResolveStruct(scope, function.Receiver->Type);
  // A receiver of no class (a Go type, an unresolvable one) has no constructor to ask.
  if (cerr || !cls) return {};
  const std::string receiver = function.Receiver->Name.empty() ? "@R" : function.Receiver->Name;
  auto [chosen, err] = ConstructionOf(scope, cls, receiver);
  if (err) return {nullptr, err};
  if (!chosen) return ConstructorSetFieldCheck(scope, cls, function, receiver, fieldsByReflection);
  // The method's own body takes the receiver as not null too.
  auto receiverNotNull = ast::MakeNode<ast::ExpressionUnary>(std::string("never_nil"), ast::MakeNode<ast::Identifier>(receiver));
  auto construction = EndingWhereItThrows(*chosen, receiverNotNull, true);
  // The call above only learns whether the constructor throws; the fields it gives
  // values of its own (a final list it makes) hold them in the object the test builds,
  // which the writer leaves alone.
  auto [values, verr] = ast::ValuesOnConstruction(scope, cls, receiver);
  if (verr) return {nullptr, verr};
  std::vector<ast::Ref<ast::Statement>> parts{construction};
  if (!values.assignments.empty()) {
    values.assignments.push_back(MarkConstructedReceiver());
    parts.push_back(EndingWhereItThrows(std::move(values.assignments)));
  }
  if (chosen->defaults) {
    auto [kept, kerr] = DefaultArgumentsFieldCheck(scope, cls, function, *chosen->constructor, receiver,
                                                   fieldsByReflection, values.fields);
    if (kerr) return {nullptr, kerr};
    if (kept) parts.push_back(kept);
  }
  if (parts.size() == 1) return {construction, nullptr};
  return {ast::MakeNode<ast::StatementBlock>(std::move(parts)), nullptr};
}

std::pair<ast::Ref<ast::Statement>, Error> ArgumentConstructionChecks(ast::Scope& scope, const ast::Function& function) {
  if (!function.Parameters || function.Parameters->empty()) return {};
  auto [throwable, terr] = scope.GetType(kThrowable);
  if (terr || !throwable) return {};
  std::vector<ast::Ref<ast::Statement>> checks;
  for (const auto& parameter : *function.Parameters) {
    if (!parameter || parameter->Name.empty()) continue;
    // Only an object behind a pointer: a test passes null or one it built.
    auto [resolved, rerr] = ast::resolve(scope, parameter->Type, ast::kAliasesAndVariadic);
    if (rerr || !resolved || !ast::IsA<ast::TypePointer>(*resolved)) continue;
    auto [cls, cerr] = ast::ResolveStruct(scope, parameter->Type);
    if (cerr || !cls) continue;
    auto [chosen, err] = ConstructionOf(scope, cls, parameter->Name);
    if (err) return {nullptr, err};
    if (!chosen) continue;
    ast::Ref<ast::Statement> body = EndingWhereItThrows(*chosen, nullptr, false);
    // A null of the parameter's type, as the translator types a comparison with null.
    auto nil = ast::MakeNode<ast::Nil>();
    if (Error nerr = nil->AddRedundantType(scope, parameter->Type)) return {nullptr, nerr};
    auto check = ast::MakeNode<ast::StatementIf>();
    check->Condition = ast::MakeNode<ast::ExpressionBinary>(std::string("!="), ast::MakeNode<ast::Identifier>(parameter->Name), nil);
    check->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{body});
    checks.push_back(check);
  }
  if (checks.empty()) return {};
  return {ast::MakeNode<ast::StatementBlock>(std::move(checks)), nullptr};
}

}  // namespace kelvatrix::symbolicexecution
