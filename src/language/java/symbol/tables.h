#pragma once
// The fixed tables and values of the Java translator: operator mappings, forbidden
// identifiers, the bodies of the supported native methods, the reserved names of
// enum companions and the package's own error values. Built once at start-up and
// only read afterwards.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "model/ast/nodes.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::symbol {

/// A Java compound assignment's operator to the model operator of its operation.
const std::map<std::string, std::string, std::less<>>& assignExprOperators();
/// A Java binary operator to the model operator ("%" is "rem").
const std::map<std::string, std::string, std::less<>>& expressionBinaryOperators();
/// Identifiers Java reserves ("_").
const std::set<std::string, std::less<>>& forbiddenIdentifiers();
/// The model bodies of the supported native methods by the method's name without
/// overload suffix; each entry's function gives the names and types its body uses.
const std::map<std::string, model::ast::Ref<model::ast::Function>, std::less<>>& natives();
/// A new copy of the body of the native method `key` (null if the table has none).
model::ast::Ref<model::ast::StatementBlock> nativeBody(std::string_view key);

/// The package of a Java file's text: the dotted name of the first line that begins
/// with "package " up to the first ";" on that line; empty without such a line.
std::string packageOfSource(std::string_view source);

/// The index type of every array the translator makes (32-bit signed).
const model::ast::Ref<model::ast::TypePrimitive>& indexType();

/// The placeholder bound of type parameters before their bounds are resolved.
inline constexpr std::string_view TypeNameForTemporaryForwardReferences = "@@TemporaryForwardReferences";

// Reserved names of enums and their companion classes.
inline constexpr std::string_view enumFieldName = "name";
inline constexpr std::string_view enumFieldOrdinal = "ordinal";
inline constexpr std::string_view enumFieldValue = "@@value";
inline constexpr std::string_view enumMethodBox = "@@box";
inline constexpr std::string_view enumMethodCompare = "compareTo";
inline constexpr std::string_view enumMethodEquals = "equals";
inline constexpr std::string_view enumMethodInternalToString = "@@internalToString";
inline constexpr std::string_view enumMethodName = "name";
inline constexpr std::string_view enumMethodOrdinal = "ordinal";
inline constexpr std::string_view enumMethodToString = "toString";
inline constexpr std::string_view enumMethodValueOf = "valueOf";
inline constexpr std::string_view enumMethodValues = "values";
inline constexpr std::string_view enumParameterName = "@@name";
inline constexpr std::string_view enumParameterOrdinal = "@@ordinal";

/// A method call whose receiver the statement translator did not guard against null.
extern const Error ErrEnsureReceiversAreNotNil;
/// An initializer block in an interface.
extern const Error ErrInitializerNotAllowedInInterface;

}  // namespace kelvatrix::language::java::symbol
