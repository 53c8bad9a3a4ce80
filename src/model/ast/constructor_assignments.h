#pragma once
// What a test finds in an object it builds through the only constructor it can call:
// the field values that constructor and the initialisers it runs assign, not from its
// parameters, which a test cannot set otherwise. The engine runs those assignments on the
// receiver it explores, and the test writer leaves those fields alone.

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::model::ast {

/// The classes of the Java platform and of the model library, which tests build as
/// values of their own (strings, boxes, collections), never through a constructor.
bool IsLibraryClassName(std::string_view name);

/// A class with no parent but Object: its fields are all its own.
bool OnlyObjectAbove(Scope& scope, const TypeStruct& cls);

/// Whether any constructor a test may call assigns a field straight from one of its
/// parameters: the test writer then builds objects through such a constructor, and
/// otherwise through the minimal one with default arguments.
bool AnyConstructorTakesAField(const GetterSetterAnalysisOfStruct& analysis);

/// The constructor without parameters that a test may call (not private: the test
/// lives in the class's package), which the writer builds an object of a class none of
/// whose constructors takes a field with; none otherwise.
Ref<Function> ParameterlessConstructor(Scope& scope, const TypeStruct& cls);

/// The assignments to fields of its object that the constructor (with the parts,
/// initializers and methods of the same object it calls) makes, in their order, when its body is
/// only such assignments and names the object as `receiver`. An assignment of a value
/// the translation could not take is left out: its field keeps its default. False
/// where the body holds anything else. With `given` (the names a test's arguments
/// give), a part called with such names is followed, its parameters added to them.
bool ConstructorAssignments(Scope& scope, const Function& function, const std::string& receiver,
                            std::vector<Ref<Statement>>& out, std::set<const Function*>& seen,
                            std::set<std::string>* given = nullptr);

/// The values a test that builds an object of `cls` through the only constructor it
/// can call finds in the fields it cannot set (no setter sets them to any value, and
/// they are final or not visible to the test), as assignments on `receiver`.
struct ConstructionValues {
  std::vector<Ref<Statement>> assignments;
  /// The fields `assignments` set.
  std::set<std::string> fields;
};

/// The constructor's values of such fields, when that constructor is the only one a
/// test can call, it only assigns, and each value it gives such a field is
/// computed without reading the object; empty otherwise. The fields it sets from code
/// the translation could not take are not among them, nor those it sets from its
/// parameters (the test's arguments give them).
std::pair<ConstructionValues, Error> ValuesOnConstruction(Scope& scope, const Ref<TypeStruct>& cls,
                                                          const std::string& receiver);

}  // namespace kelvatrix::model::ast
