// The scaffolding of test and driver methods: parameter variables, the receiver,
// global assignments and main methods.
#include <cctype>

#include "language/java/ast/generator.h"
#include "language/java/ast/naming.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

// Builds a fresh result, so a caller that sees Err finds the statement and parameter lists empty,
// whatever had been declared before the failure.
InitializedParameters FailParameters(Error err) {
  InitializedParameters out;
  out.Err = std::move(err);
  return out;
}

// Null entries print as "nil", so the text can describe the very lists that failed a check. Two
// empty lists give "parameters [] values []".
std::string ListText(const std::vector<m::Ref<m::Variable>>& parameters, const std::vector<m::Ref<m::Expression>>& values) {
  std::string out = "parameters [";
  for (std::size_t i = 0; i < parameters.size(); ++i) out += (i ? ", " : "") + (parameters[i] ? parameters[i]->String() : "nil");
  out += "] values [";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + (values[i] ? values[i]->String() : "nil");
  return out + "]";
}

}  // namespace

// Declares a variable for each parameter and collects the variable names as call arguments. The
// parameters, names and values are matched by index, and the names are used as given, so the
// caller has to make them unique beforehand.
InitializedParameters InitializeParameters(Generator& g, const std::vector<m::Ref<m::Variable>>& parameters,
                                           const std::vector<std::string>& parameterUniqueNames,
                                           const std::vector<m::Ref<m::Expression>>& values, bool isEnumCompanionMethod,
                                           const std::map<const m::Node*, std::string>& comments) {
  if (parameters.size() != values.size() || parameterUniqueNames.size() != parameters.size()) {
    return FailParameters(NewInternalError(ErrMalformedData, ListText(parameters, values)));
  }
  InitializedParameters out;
  // The map describes the latest call. It is cleared after the size check, so a call with
  // mismatched lists leaves the earlier entries in place.
  g.ArgumentMocks.clear();
  constexpr uint32_t options = m::resolveOptionAllowUnresolved | m::resolveOptionTypeReferenceForTypeStruct |
                               m::resolveOptionTypeReferenceForTypeEnum | m::resolveOptionTypeReferenceForTypeAlias;
  // For an enum companion method index 0 is skipped without being looked at, so its value may be
  // null. It still counts in the size check above.
  for (std::size_t i = isEnumCompanionMethod ? 1 : 0; i < parameters.size(); ++i) {
    const auto& parameter = parameters[i];
    if (!parameter) return FailParameters(NewInternalError(ErrMalformedData, ListText(parameters, values)));
    auto [type, err] = m::resolveNested(*g.Scope, parameter->Type, options);
    if (err) return FailParameters(err);
    // A variadic parameter is declared with the type it wraps, so one wrapping an int array
    // becomes "int[] rest".
    if (auto variadic = m::As<m::TypeVariadicParameter>(type)) type = variadic->Type;
    std::string comment;
    // Comments are looked up by the address of the value node, not by its content. Two equal
    // literals can therefore carry different comments, and a copied node finds none.
    if (auto it = comments.find(values[i].raw()); it != comments.end()) comment = it->second;
    StatementsResult declared = g.VariableDeclarationWithAssignment(type, parameterUniqueNames[i], values[i], comment);
    if (declared.Err) return FailParameters(declared.Err);
    // The outer instance is returned apart from the rest and skips Params, because Java takes it
    // in front of "new" and not in the argument list.
    if (parameter->Name == OuterIdentifier) {
      out.OuterClassStatements = std::move(declared.Statements);
      out.OuterClassVariableName = parameterUniqueNames[i];
      continue;
    }
    out.Statements.insert(out.Statements.end(), declared.Statements.begin(), declared.Statements.end());
    // Ties the mock's node to the variable that now holds it, again by address.
    if (m::As<m::Mock>(values[i])) g.ArgumentMocks.emplace(values[i].raw(), parameterUniqueNames[i]);
    out.Params.push_back(MakeNode<NameExpr>(MakeNode<SimpleName>(parameterUniqueNames[i])));
  }
  return out;
}

// Declares a variable named after the first letter of its type. For "com/example/Order" the simple
// name is "Order", so "o" is asked for, and UniqueName turns it into "o2" if "o" is taken. A type
// without a name, such as an array, is an error.
InitializedVariable InitializeVariableOfType(Generator& g, const m::Ref<m::Type>& typ, const m::Ref<m::Expression>& value,
                                             const std::string& comment) {
  InitializedVariable out;
  auto named = m::As<m::TypeNamed>(typ);
  if (!named) {
    out.Err = NewInternalError(ErrNotATypeNamed, typ);
    return out;
  }
  std::string simple = m::FunctionName(named->TypeName());
  // Without this the marker would supply the first character: "@@Color" has to give "c".
  if (simple.starts_with("@@")) simple.erase(0, 2);
  // A name without a letter to take gives the plain variable "v"; a first byte
  // outside ASCII would not make an identifier of its own.
  char first = simple.empty() || static_cast<unsigned char>(simple[0]) >= 0x80 ? 'v' : simple[0];
  std::string name = g.UniqueName(std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(first)))));
  StatementsResult declared = g.VariableDeclarationWithAssignment(typ, name, value, comment);
  if (declared.Err) {
    out.Err = declared.Err;
    return out;
  }
  out.Statements = std::move(declared.Statements);
  out.Name = std::move(name);
  return out;
}

// Appends the assignments behind the statements the current method already has. They are built
// before the body is touched, so a failing global leaves the method as it was. With an empty map
// the call succeeds even when there is no current method.
Error AddGlobalDeclarationsToCurrentFunction(Generator& g, const std::map<std::string, m::Ref<m::Expression>>& globals) {
  if (globals.empty()) return nullptr;
  StatementsResult assigned = g.GlobalAssignments(globals);
  if (assigned.Err) return assigned.Err;
  if (!g.CurrentFunction) return NewInternalError(ErrMalformedData, std::string("no current method"));
  if (!g.CurrentFunction->Body) g.CurrentFunction->Body = MakeNode<BlockStmt>();
  auto& statements = g.CurrentFunction->Body->Statements;
  // The statement list is optional and is unset in a fresh body such as the one from MainMethod,
  // so it has to be created before inserting.
  if (!statements) statements.emplace();
  statements->insert(statements->end(), assigned.Statements.begin(), assigned.Statements.end());
  return nullptr;
}

// Returns a detached method: the caller makes it the current function and adds it to a class.
Ref<MethodDeclaration> Generator::MainMethod(const std::string& parameterName) {
  auto method = MakeNode<MethodDeclaration>();
  method->Modifiers.emplace({MakeNode<Modifier>(ModifierKeyword(ModifierKeywordPublic)),
                             MakeNode<Modifier>(ModifierKeyword(ModifierKeywordStatic))});
  method->Type = MakeNode<VoidType>();
  method->Name = MakeNode<SimpleName>("main");
  auto stringType = MakeNode<ClassOrInterfaceType>();
  stringType->Name = MakeNode<SimpleName>(ConvertToJavaFQN("java/lang/String"));
  auto array = MakeNode<ArrayType>();
  array->ComponentType = stringType;
  // Puts the brackets at the type, which prints as "java.lang.String[] args".
  array->Origin = ArrayTypeOriginType;
  auto parameter = MakeNode<Parameter>();
  parameter->Type = array;
  parameter->Name = MakeNode<SimpleName>(parameterName);
  method->Parameters.emplace({parameter});
  method->Body = MakeNode<BlockStmt>();
  return method;
}

}  // namespace kelvatrix::language::java::ast
