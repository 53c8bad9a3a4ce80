/*
 * Writes Mockito code for a mocked interface: the mock(...) expression, the statements that stub
 * its methods, and later the checks of how often they were called. Mock groups the recorded calls
 * by method name and by which arguments are null, turns each group into one stubbing with matchers
 * from stubParameter and results from stubConcreteParameter, and remembers the groups in stubs.
 * PopVerifyStatements turns that list into verify calls and empties it, so it has to run after the
 * Mock calls it is to check. Errors come back inside the returned values, and a failed Mock leaves
 * stubs as it was.
 */
#include "language/java/unittest/mock_generator_mockito.h"

#include <map>
#include <string>

#include "language/java/ast/model_classes.h"
#include "language/java/unittest/node_builders.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_parameter_names.h"
#include "model/ast/type_resolve.h"
#include "model/ast/unseen_supertype.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

ast::GeneratedValue failed(Error err) {
  ast::GeneratedValue v;
  v.Err = std::move(err);
  return v;
}

bool isNil(const m::Ref<m::Expression>& e) { return e && m::As<m::Nil>(e); }

/// Which arguments of a call are null: calls that differ here need stubs of their own.
std::vector<bool> nilPattern(const m::MockEntry& call) {
  // The arguments (1, null) give {false, true}; a call without an argument list gives an empty
  // pattern.
  std::vector<bool> out;
  if (call.Arguments) {
    for (const auto& a : *call.Arguments) out.push_back(isNil(a));
  }
  return out;
}

/// The Java name of a mocked method: the overload suffix cut, the last path part.
std::string javaMethodName(std::string name) {
  // Two endings are cut: a lone "!" and a "!" followed by exactly ManglingHashLength characters. A
  // name with neither goes on to FunctionName unchanged.
  if (name.ends_with("!")) {
    name.pop_back();
  } else if (name.size() >= m::ManglingHashLength + 1 && name[name.size() - m::ManglingHashLength - 1] == '!') {
    name.erase(name.size() - m::ManglingHashLength - 1);
  }
  return m::FunctionName(name);
}

struct declaredMethods {
  // Keyed by the full name with its overload suffix, the form Mock looks up for a recorded call,
  // so overloads stay apart.
  std::map<std::string, m::Ref<m::Function>> byName;
  /// A supertype the run cannot see may declare overloads of any name.
  bool unseenOverloads = false;
};

// The methods of the interface and of those it extends (List's iterator is
// Iterable's), by their full names; an inherited one has the types the extended
// instances give it (CrudRepository's existsById(ID) takes the repository's Long).
std::pair<declaredMethods, Error> methodTable(m::Scope& scope, const m::Ref<m::TypeStruct>& typ) {
  declaredMethods out;
  out.unseenOverloads = !m::UnseenSupertype(scope, typ).empty();
  auto [methods, err] = m::MethodsWithSeenInheritedOf(scope, typ);
  if (err) return {out, err};
  for (const auto& f : methods) {
    // emplace keeps the first method under a name, so a later one with the same full name is
    // ignored.
    if (f) out.byName.emplace(f->Name, f);
  }
  return {out, nullptr};
}

// A class literal names the raw class (List.class; List<String>.class does not
// compile), whatever the scope binds its parameters to.
Ref<ClassOrInterfaceType> rawClassType(ast::Generator& generator, const m::TypeStruct& typ) {
  auto type = MakeNode<ClassOrInterfaceType>();
  type->Name = MakeNode<SimpleName>(generator.ConvertToJavaFQN(typ.Name));
  return type;
}

/// Whether another declared overload takes as many parameters: isNull() may then fit
/// both (a String is a reference as much as any class), so it is cast.
bool hasOverloadOfSameArity(const declaredMethods& table, const m::Function& method) {
  // Overloads that cannot be seen cannot be ruled out, so the answer is yes: a needless cast still
  // compiles, an ambiguous call does not.
  if (table.unseenOverloads) return true;
  const std::string name = javaMethodName(method.Name);
  const std::size_t arity = method.Parameters ? method.Parameters->size() : 0;
  for (const auto& [other, f] : table.byName) {
    // The method itself is told apart by address, so the caller must pass the object held in the
    // table, not a copy.
    if (f.raw() == &method || javaMethodName(other) != name) continue;
    if ((f->Parameters ? f->Parameters->size() : 0) == arity) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<MockGeneratorMockito> NewMockGeneratorMockito() { return std::make_unique<MockGeneratorMockito>(); }

// Returns the mock(...) call as Expr and the stubbing statements in FollowUp. Those reach the mock
// through element, so they must come after element was assigned.
ast::GeneratedValue MockGeneratorMockito::Mock(const Ref<Expression>& element, const m::Ref<m::TypeStruct>& typ,
                                               const m::Ref<m::Expression>& value) {
  if (!typ || !typ->IsInterface()) return failed(NewInternalError(ErrNotAnInterface, typ));
  auto javaType = rawClassType(*Generator, *typ);
  // The interface's methods name its own type parameters.
  m::OwnTypeParametersLevel parameters(*Generator->Scope, *typ);
  auto mock = m::As<m::Mock>(value);
  if (!mock) return failed(NewInternalError(ErrUnsupportedType, value));
  if (!element) return failed(NewInternalError(ErrUnexpectedNil, value));

  // The mock, when, times and matcher calls are written without a scope, so Mockito's static
  // methods must be imported.
  Generator->FileHandler->AddImport("org.mockito.Mockito", true, true);
  Generator->FileHandler->AddFQNSimplificationCandidate(javaType->Name->Identifier);
  ast::GeneratedValue out;
  out.Expr = callOf(nullptr, "mock", {MakeNode<ClassExpr>(javaType)});

  auto [table, tableErr] = methodTable(*Generator->Scope, typ);
  if (tableErr) return failed(tableErr);
  // Grouped per method name (ascending) and null pattern (first seen first).
  std::map<std::string, std::vector<std::pair<std::vector<bool>, mockStub>>> groups;
  if (mock->Calls) {
    for (const auto& call : *mock->Calls) {
      if (!call) continue;
      auto& list = groups[call->MethodName];
      std::vector<bool> pattern = nilPattern(*call);
      // A linear search in a vector keeps the patterns in the order they were first seen, which
      // fixes the order of the statements.
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& g) { return g.first == pattern; });
      if (it == list.end()) {
        mockStub stub;
        stub.MethodName = call->MethodName;
        stub.Arguments = call->Arguments;
        list.emplace_back(std::move(pattern), std::move(stub));
        it = std::prev(list.end());
      }
      // Results of a group are strung together in call order: three get calls returning 10, 20 and
      // 30 become one thenReturn(10, 20, 30), which Mockito hands out one per call.
      if (call->ReturnArguments) {
        it->second.ReturnArguments.insert(it->second.ReturnArguments.end(), call->ReturnArguments->begin(),
                                          call->ReturnArguments->end());
      }
      // Counts the calls of the group whether or not they returned something; the number ends up
      // in times(...).
      ++it->second.Times;
    }
  }

  std::vector<mockStub> made;
  for (auto& [name, list] : groups) {
    m::Ref<m::Function> declared;
    if (auto it = table.byName.find(name); it != table.byName.end()) declared = it->second;
    bool ambiguous = declared && hasOverloadOfSameArity(table, *declared);
    for (auto& [pattern, stub] : list) {
      std::vector<Ref<Expression>> matchers;
      if (declared && declared->Parameters) {
        for (std::size_t i = 0; i < declared->Parameters->size(); ++i) {
          const auto& parameter = (*declared->Parameters)[i];
          // An argument that the recorded call does not have counts as not null and gets the
          // matcher of its type.
          if (i < pattern.size() && pattern[i]) {
            // A raw null among matchers is refused by Mockito; isNull() matches it.
            Ref<Expression> matcher = callOf(nullptr, "isNull", {});
            // A cast such as (String) isNull() tells the compiler which overload is meant when
            // several take the same number of parameters.
            if (ambiguous) {
              auto [resolved, err] = m::resolveNested(*Generator->Scope, parameter->Type, m::kNestedAsReferences);
              if (err) return failed(err);
              auto [cast, castErr] = Generator->ConvertTypeToJavaType(resolved);
              if (castErr) return failed(castErr);
              matcher = MakeNode<CastExpr>(cast, matcher);
            }
            matchers.push_back(matcher);
            continue;
          }
          auto [matcher, err] = stubParameter(parameter->Type);
          if (err) return failed(err);
          matchers.push_back(matcher);
        }
      }
      std::vector<Ref<Expression>> returns;
      for (const auto& result : stub.ReturnArguments) {
        ast::GeneratedValue v = stubConcreteParameter(result, "parameter");
        if (v.Err) return failed(v.Err);
        // The declarations go in before the stubbing statement that uses their variables.
        out.FollowUp.insert(out.FollowUp.end(), v.Setup.begin(), v.Setup.end());
        returns.push_back(v.Expr);
      }
      std::string method = javaMethodName(stub.MethodName);
      // Kept for PopVerifyStatements, which takes the mock, the name and the matchers from it,
      // even where the stubbing below is written in another form.
      stub.StubCall = callOf(element, method, matchers);
      Ref<MethodCallExpr> stubbing;
      // when(...) needs a value, so the call of a void method cannot stand inside it; a group
      // without results is written as doNothing().when(mock).method(...) instead.
      if (!returns.empty()) {
        stubbing = callOf(callOf(nullptr, "when", {stub.StubCall}), "thenReturn", returns);
      } else {
        stubbing = callOf(callOf(callOf(nullptr, "doNothing", {}), "when", {element}), method, matchers);
      }
      out.FollowUp.push_back(MakeNode<ExpressionStmt>(stubbing));
      made.push_back(std::move(stub));
    }
  }
  // Stubs count only once the whole mock was written.
  stubs.insert(stubs.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  return out;
}

// Chooses a matcher by the type alone. Typed Mockito matchers such as anyString() do not accept
// null, which is why Mock handles null arguments before it comes here.
std::pair<Ref<Expression>, Error> MockGeneratorMockito::stubParameter(const m::Ref<m::Type>& type) {
  using R = std::pair<Ref<Expression>, Error>;
  auto [resolved, err] = m::resolve(*Generator->Scope, type, m::kPointersAndVariadic);
  if (err) return R{nullptr, err};
  if (auto p = m::As<m::TypePrimitive>(resolved)) {
    std::string matcher;
    if (p->Kind == "int") {
      switch (p->Size) {
        case 8: matcher = "anyByte()"; break;
        case 16: matcher = "anyShort()"; break;
        case 32: matcher = "anyInt()"; break;
        case 64: matcher = "anyLong()"; break;
        default: return R{nullptr, NewInternalError(ErrUnsupportedTypeSize, resolved)};
      }
    } else if (p->Kind == "float") {
      switch (p->Size) {
        case 32: matcher = "anyFloat()"; break;
        case 64: matcher = "anyDouble()"; break;
        default: return R{nullptr, NewInternalError(ErrUnsupportedTypeSize, resolved)};
      }
    } else if (p->Kind == "bool") {
      matcher = "anyBoolean()";
    } else if (p->Kind == "char") {
      matcher = "anyChar()";
    } else if (p->Kind == "string") {
      matcher = "anyString()";
    } else {
      return R{nullptr, NewInternalError(ErrUnsupportedType, resolved)};
    }
    // The text already holds its parentheses, so it goes into a name node as it stands and not
    // through callOf.
    return R{MakeNode<NameExpr>(MakeNode<SimpleName>(matcher)), nullptr};
  }
  Ref<Type> javaType;
  if (m::As<m::TypeArray>(resolved) || m::As<m::TypeEnum>(resolved)) {
    auto [t, convErr] = Generator->ConvertTypeToJavaType(resolved);
    if (convErr) return R{nullptr, convErr};
    javaType = t;
  } else if (auto s = m::As<m::TypeStruct>(resolved)) {
    auto [t, convErr] = Generator->TypeStructAsClassOrInterfaceType(s);
    if (convErr) return R{nullptr, convErr};
    t->TypeArguments.reset();
    javaType = t;
  } else if (resolved && m::IsA<m::TypeGenericParameter>(*resolved)) {
    // A parameter of a generic interface's own type: any value matches.
    return R{callOf(nullptr, "any", {}), nullptr};
  } else if (resolved && m::IsA<m::TypeGenericInstance>(*resolved)) {
    // An instance such as List<String> becomes any(List.class): the literal names the structure
    // behind the instance, without its type arguments.
    auto split = m::ResolveGenericInstanceAndStruct(*Generator->Scope, resolved);
    if (split.err) return R{nullptr, split.err};
    if (!split.structure) return R{nullptr, NewInternalError(ErrUnsupportedType, resolved)};
    javaType = rawClassType(*Generator, *split.structure);
  } else {
    return R{nullptr, NewInternalError(ErrUnsupportedType, resolved)};
  }
  return R{callOf(nullptr, "any", {MakeNode<ClassExpr>(javaType)}), nullptr};
}

// A literal is returned inline, and a missing or nil value as null. Other values get a variable of
// their own, declared in Setup, and Expr is just its name.
ast::GeneratedValue MockGeneratorMockito::stubConcreteParameter(const m::Ref<m::Expression>& value,
                                                                const std::string& baseName) {
  if (auto literal = m::As<m::Literal>(value)) {
    ast::GeneratedValue v = Generator->Literal(nullptr, literal->Type, literal);
    if (v.Err) return failed(v.Err);
    ast::GeneratedValue out;
    out.Expr = v.Expr;
    return out;
  }
  ast::GeneratedValue out;
  if (!value || isNil(value)) {
    out.Expr = SharedNullLiteral();
    return out;
  }
  auto [type, err] = value->ExpressionType(*Generator->Scope);
  if (err) return failed(err);
  // Several results may need variables in the same test, so the base name is made unique before
  // the declaration is built with it.
  std::string name = Generator->UniqueName(baseName);
  StatementsResult declared = Generator->VariableDeclarationWithAssignment(type, name, value, "");
  if (declared.Err) return failed(declared.Err);
  out.Setup = std::move(declared.Statements);
  out.Expr = MakeNode<NameExpr>(MakeNode<SimpleName>(name));
  return out;
}

std::vector<Ref<Statement>> MockGeneratorMockito::PopVerifyStatements() {
  std::vector<Ref<Statement>> out;
  for (const auto& stub : stubs) {
    // Three get calls in one group with an int parameter give verify(store,
    // times(3)).get(anyInt()). One put with null and two without are two groups, so they are
    // checked apart with times(1) and times(2).
    auto times = callOf(nullptr, "times", {MakeNode<IntegerLiteralExpr>(std::to_string(stub.Times))});
    auto verify = callOf(nullptr, "verify", {stub.StubCall->Scope, times});
    std::vector<Ref<Expression>> arguments = stub.StubCall->Arguments ? *stub.StubCall->Arguments : std::vector<Ref<Expression>>{};
    out.push_back(MakeNode<ExpressionStmt>(callOf(verify, stub.StubCall->Name->Identifier, arguments)));
  }
  // Emptied so that later checks do not repeat these stubs; a second call without a new Mock in
  // between returns no statements.
  stubs.clear();
  return out;
}

}  // namespace kelvatrix::language::java::unittest
