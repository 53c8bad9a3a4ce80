#pragma once
// The receiver and the object arguments of a method as a test can build them: through
// the constructor that takes their fields' values, or the writer's minimal one.

#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <utility>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// The stash key set while a check runs a constructor only to learn whether it throws.
inline constexpr std::string_view kStashConstructorCheck = "constructorCheck";

/// The version of the receiver once its constructor's values were made on it: the
/// receiver a test builds is that version, not the one the path began with. None where
/// the path made none.
std::optional<uint64_t> ConstructedReceiverVersion(const Path& path);

/// For an instance method of a class whose tests build the receiver through a
/// constructor that assigns each of its parameters to a field: a statement that calls
/// that constructor with the receiver's own field values and ends every path on which
/// it throws, since no test can build such a receiver; for a class with no such
/// constructor, the writer's minimal constructor with default values; for a class
/// built through its constructor without parameters, a statement that makes that
/// constructor's assignments to the fields a test cannot set on the receiver
/// (`model::ast::ValuesOnConstruction`, the fields the writer leaves alone), or that
/// ends every path as unsupported where the function uses such a field whose value is
/// unknown (set from code that could not be translated, or by a constructor that does
/// more than assign). None for any other function (a static one, a constructor, an
/// interface's, a class of no such constructor) and where the program has no
/// java/lang/Throwable to catch with. Where tests set fields by reflection
/// (`fieldsByReflection`), a field of an object type, not final, that the constructor
/// sets from code that could not be translated is an input the test gives after
/// construction, never null, instead of a refusal.
std::pair<model::ast::Ref<model::ast::Statement>, Error> ReceiverConstructionCheck(
    model::ast::Scope& scope, const model::ast::Function& function, bool fieldsByReflection);

/// For each parameter of a class type that tests build through a constructor: a
/// statement that, when the argument is not null, calls the constructor the writer
/// will call (the one that assigns each of its parameters to a field, given the
/// argument's own field values, or for a class with no such constructor its minimal
/// one with default values) and ends every path on which it throws. None when no
/// parameter is such an object.
std::pair<model::ast::Ref<model::ast::Statement>, Error> ArgumentConstructionChecks(
    model::ast::Scope& scope, const model::ast::Function& function);

/// How many versions of the receiver `base` the test's receiver after the call is read
/// from: the count where the function under test left it, before the checks of the
/// objects it expects ran constructors of their own; the path's count otherwise.
uint64_t ReceiverVersionCount(const Path& path, const std::string& base);

/// For a path that returned: a statement that builds each object the test will expect
/// after the call (the object returned, the receiver and the object arguments the call
/// changed) of a class a test builds through a constructor, as the writer will build
/// it: that constructor called with the object's own field values (its defaults for a
/// class of no constructor that takes fields), refusing the path with a problem that
/// names the class and the constructor where the constructor throws or changes a
/// static field. None where the path expects no such object, and once it was made.
std::pair<model::ast::Ref<model::ast::Statement>, Error> ExpectedObjectsConstructionCheck(Path& path);

}  // namespace kelvatrix::symbolicexecution
