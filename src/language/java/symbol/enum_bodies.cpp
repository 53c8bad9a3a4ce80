// The bodies of an enum companion's generated functions: the constants built by the
// static initializer, the ordinal and name read from the java/lang/Enum part, the
// conversions between an enum value, its name and its companion object.

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// The names under which the translated standard library declares what the bodies
// call: IllegalArgumentException() and String(string).
constexpr std::string_view kIllegalArgumentException =
    "java/lang/IllegalArgumentException//IllegalArgumentException!d41d8cd98f00b204e9800998ecf8427e";
constexpr std::string_view kStringOfText = "java/lang/String//String!9abf27636a492e46fe858f34bef8e9eb";

Ref<mast::Identifier> id(std::string_view name) { return MakeNode<mast::Identifier>(std::string(name)); }
// A literal of the raw string type, not a java/lang/String object. Use javaString where the
// generated code has to yield an object.
Ref<mast::Expression> text(const std::string& value) {
  return MakeNode<mast::Literal>(mast::TypeString32WithUCS2, value);
}
Ref<mast::Statement> returns(const Ref<mast::Expression>& value) {
  return MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{value});
}
Ref<mast::StatementBlock> block(std::vector<Ref<mast::Statement>> statements) {
  return MakeNode<mast::StatementBlock>(std::move(statements));
}

// The enum value of a constant: a composite of the enum type holding its name.
Ref<mast::Expression> constantValue(const mast::TypeEnum& e, const std::string& constant) {
  return MakeNode<mast::LiteralComposite>(MakeNode<mast::TypeReference>(e.Name),
                                          std::vector<Ref<mast::Expression>>{text(constant)});
}

// The java/lang/Enum part of an enum object.
Ref<mast::Expression> basePart(const Ref<mast::Expression>& x) {
  // Ordinal and name are not fields of the companion itself. They are reached through the field
  // that holds the inherited part, so x must be a companion object and not an enum value.
  return MakeNode<mast::ExpressionSelect>(x, mast::InheritedFieldName("java/lang/Enum"));
}

Ref<mast::Expression> ordinalOf(const Ref<mast::Expression>& x) {
  return MakeNode<mast::ExpressionSelect>(basePart(x), std::string(enumFieldOrdinal));
}

Ref<mast::Statement> illegalArgument() {
  return MakeNode<mast::Throw>(MakeNode<mast::Call>(id(kIllegalArgumentException), std::nullopt, std::nullopt));
}

Ref<mast::Expression> javaString(const std::string& value) {
  return MakeNode<mast::Call>(id(kStringOfText), std::nullopt, std::vector<Ref<mast::Expression>>{text(value)});
}

// A switch whose first clause, the default, throws; then one clause per condition.
Ref<mast::Statement> switchWithDefaultThrow(const Ref<mast::Expression>& subject,
                                            std::vector<Ref<mast::ClauseCase>> clauses) {
  // A clause without conditions is the default. For an enum without constants it is the sole
  // clause, so the generated switch throws for whatever it is given.
  clauses.insert(clauses.begin(), MakeNode<mast::ClauseCase>(std::nullopt, block({illegalArgument()})));
  return MakeNode<mast::StatementSwitch>(subject, std::move(clauses));
}

}  // namespace

// Emits one assignment per constant, in declaration order, that stores a newly constructed
// companion object in the constant's static field. For "enum Color { RED, GREEN(3) }" the
// constructor arguments are (Color{"RED"}, 0, "RED") and (Color{"GREEN"}, 1, "GREEN", 3). If one
// argument or constructor lookup fails, the error is returned and the statements built so far are
// dropped.
Transpiler::Statements Transpiler::enumStaticInitializerStatements(language::Context& ctx,
                                                                  const Ref<mast::TypeStruct>& companion,
                                                                  const Ref<mast::TypeEnum>& e) {
  auto d = javaDeclarationOf<jast::EnumDeclaration>(e);
  if (!d) return {{}, NewInternalError(ErrUnknownNode, nodeData(e))};
  const std::string constructor = constructorName(*companion);
  std::vector<Ref<mast::Statement>> out;
  int ordinal = 0;
  for (const auto& constant : d->Entries.value_or(std::vector<jast::Ref<jast::EnumConstantDeclaration>>{})) {
    const std::string name = constant->Name ? constant->Name->Identifier : "";
    // These three leading arguments are hidden from the Java source. Their order and types must
    // match the value, ordinal and name parameters that enumCompanionSignature gives the generated
    // constructor. The ordinal grows by one per constant, so it equals the position in the
    // declaration.
    std::vector<Ref<mast::Expression>> arguments{constantValue(*e, name),
                                                 mast::NewLiteralInteger(mast::TypeInteger32, std::to_string(ordinal++)),
                                                 text(name)};
    // The arguments written in the source follow the hidden ones, so the constructor's own
    // parameters start at the fourth position.
    for (const auto& argument : constant->Arguments.value_or(std::vector<jast::Ref<jast::Expression>>{})) {
      auto translated = handleExpression(ctx, argument);
      if (translated.Err) return {{}, translated.Err};
      arguments.push_back(translated.Node);
    }
    // The overload is chosen from the full list, hidden arguments included. The call below is then
    // built from the arguments returned with the chosen function, not from the local list.
    auto chosen = getFunction(companion, constructor, std::nullopt, arguments);
    if (chosen.Err) return {{}, chosen.Err};
    auto call = MakeNode<mast::Call>(id(chosen.Function->Name), chosen.TypeArguments,
                                     mast::List<Ref<mast::Expression>>(chosen.Arguments));
    // The target name is joined from companion and constant exactly as enumCompanionSignature
    // names the static field. Both places must change together, or the assignment refers to a
    // field that does not exist.
    out.push_back(
        MakeNode<mast::ExpressionBinary>(std::string("="), id(mast::JoinSymbolAndIdentifier(companion->Name, name)), call));
  }
  return {std::move(out), nullptr};
}

Transpiler::Statements Transpiler::enumMethodStatementsOrdinal(const Ref<mast::TypeStruct>&) {
  return {{returns(ordinalOf(jast::ThisIdentifier()))}, nullptr};
}

// Returns the difference of the ordinals: with RED at 0 and BLUE at 2, RED.compareTo(BLUE) is -2.
// Ordinals start at 0, so the subtraction cannot overflow. The name "o" must stay the parameter
// name set in enumCompanionSignatureBaseClass.
Transpiler::Statements Transpiler::enumMethodStatementsCompareTo(const Ref<mast::TypeStruct>&) {
  return {{returns(MakeNode<mast::ExpressionBinary>(std::string("-"), ordinalOf(jast::ThisIdentifier()), ordinalOf(id("o"))))},
          nullptr};
}

Transpiler::Statements Transpiler::enumMethodStatementsEquals(const Ref<mast::TypeStruct>&) {
  // Nothing equals null (Color.RED.equals(null) is false).
  auto isNull = MakeNode<mast::ExpressionBinary>(std::string("=="), id("o"), mast::DefaultNil());
  // The null test has to come first, because reading the ordinal of "o" goes through the object.
  // Comparing ordinals is enough, since the parameter has the type of the same companion and
  // ordinals are unique within one enum.
  return {{MakeNode<mast::StatementIf>(isNull, block({returns(mast::DefaultConstantFalse())}), nullptr),
           returns(MakeNode<mast::ExpressionBinary>(std::string("=="), ordinalOf(jast::ThisIdentifier()), ordinalOf(id("o"))))},
          nullptr};
}

Transpiler::Statements Transpiler::enumMethodStatementsName(const Ref<mast::TypeStruct>&) {
  auto name = MakeNode<mast::ExpressionSelect>(basePart(jast::ThisIdentifier()), std::string(enumFieldName));
  // The field holds raw text, while name() returns a java/lang/String. The String constructor is
  // looked up by its unmangled path and picked by the type of the argument.
  auto found = getFunction(nullptr, "java/lang/String//String", std::nullopt, {name});
  if (found.Err) return {{}, found.Err};
  return {{returns(MakeNode<mast::Call>(id(found.Function->Name), found.TypeArguments,
                                        mast::List<Ref<mast::Expression>>(found.Arguments)))},
          nullptr};
}

// Builds a switch that compares the raw text of the name parameter with each constant's name and
// returns the address of the matching enum value. A name that matches no constant reaches the
// default clause and throws. The result is an enum value, not the companion object.
Transpiler::Statements Transpiler::enumMethodStatementsValueOf(const Ref<mast::TypeEnum>& e) {
  auto order = enumConstantDeclarationOrder(e);
  if (order.Err) return {{}, order.Err};
  // A lambda, so that the switch subject and each condition get a node of their own instead of
  // sharing one.
  auto nameValue = [] { return MakeNode<mast::ExpressionSelect>(id(enumParameterName), std::string("value")); };
  std::vector<Ref<mast::ClauseCase>> clauses;
  for (const auto& constant : order.Node) {
    auto condition = MakeNode<mast::ExpressionBinary>(std::string("=="), nameValue(), text(constant));
    clauses.push_back(MakeNode<mast::ClauseCase>(
        std::vector<Ref<mast::Expression>>{condition},
        block({returns(MakeNode<mast::ExpressionUnary>(std::string("&"), constantValue(*e, constant)))})));
  }
  return {{switchWithDefaultThrow(nameValue(), std::move(clauses))}, nullptr};
}

// Lists pointers to the enum values in declaration order, so the index of an element is the
// ordinal of its constant.
Transpiler::Statements Transpiler::enumMethodStatementsValues(const Ref<mast::TypeEnum>& e) {
  auto order = enumConstantDeclarationOrder(e);
  if (order.Err) return {{}, order.Err};
  std::vector<Ref<mast::Expression>> values;
  for (const auto& constant : order.Node) {
    values.push_back(MakeNode<mast::ExpressionUnary>(std::string("&"), constantValue(*e, constant)));
  }
  auto array = MakeNode<mast::TypeArray>(MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(e->Name)),
                                         mast::TypeInteger32, 0);
  // An enum without constants passes an absent list to the composite, not an empty one.
  return {{returns(MakeNode<mast::LiteralComposite>(array, values.empty() ? mast::List<Ref<mast::Expression>>()
                                                                          : mast::List<Ref<mast::Expression>>(values)))},
          nullptr};
}

// Turns a pointer to an enum value into the companion object of the same constant. The pointed-to
// value is compared, not the pointer, because valueOf and values return addresses of composites
// they build themselves. For Color{"RED"} the result is the static field RED, which the static
// initializer fills. A value that equals no constant throws.
Transpiler::Statements Transpiler::boxMethodStatementsEnum(const Ref<mast::TypeStruct>& companion,
                                                           const Ref<mast::TypeEnum>& e) {
  auto order = enumConstantDeclarationOrder(e);
  if (order.Err) return {{}, order.Err};
  auto value = [] { return MakeNode<mast::ExpressionUnary>(std::string("*"), id(enumFieldValue)); };
  std::vector<Ref<mast::ClauseCase>> clauses;
  for (const auto& constant : order.Node) {
    auto condition = MakeNode<mast::ExpressionBinary>(std::string("=="), value(), constantValue(*e, constant));
    clauses.push_back(MakeNode<mast::ClauseCase>(
        std::vector<Ref<mast::Expression>>{condition},
        block({returns(id(mast::JoinSymbolAndIdentifier(companion->Name, constant)))})));
  }
  // A null enum value is a null object (Object o = (Color) null), never a dereference.
  auto isNull = MakeNode<mast::ExpressionBinary>(std::string("=="), id(enumFieldValue), mast::DefaultNil());
  // The test must precede the switch, whose subject already dereferences the pointer.
  return {{MakeNode<mast::StatementIf>(isNull, block({returns(mast::DefaultNil())}), nullptr),
           switchWithDefaultThrow(value(), std::move(clauses))},
          nullptr};
}

// Converts an enum value to a string by boxing it and calling toString on the companion object, so
// a toString declared in the enum takes effect. A null value gives the text "null". The
// companion's toString must be declared before this runs, since it is looked up here.
Transpiler::Statements Transpiler::enumInternalToStringStatements(const Ref<mast::TypeEnum>& e,
                                                                 const Ref<mast::TypeStruct>& companion) {
  // Without constants no "@@box" function is declared, so there is nothing to convert with and the
  // body returns "null" straight away.
  if (!e->Enumerators || e->Enumerators->empty()) return {{returns(javaString("null"))}, nullptr};
  auto boxed = enumBoxingCall(e, id("x"));
  if (boxed.Err) return {{}, boxed.Err};
  if (!boxed.Node) return {{}, NewInternalError(ErrUnknownFunction, reflect::Any(std::string(enumMethodBox)))};
  auto toString = getFunction(companion, std::string(enumMethodToString), std::nullopt, {});
  if (toString.Err) return {{}, toString.Err};
  auto isNull = MakeNode<mast::ExpressionBinary>(std::string("=="), id("x"), mast::DefaultNil());
  // The function is selected on the boxed object, so the last part of its name is used instead of
  // the full symbol.
  auto call = MakeNode<mast::Call>(
      MakeNode<mast::ExpressionSelect>(boxed.Node, mast::FunctionName(toString.Function->Name)), std::nullopt,
      std::nullopt);
  return {{MakeNode<mast::StatementIf>(isNull, block({returns(javaString("null"))}), nullptr), returns(call)}, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
