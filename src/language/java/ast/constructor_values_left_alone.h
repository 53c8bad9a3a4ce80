#pragma once
// The receiver a test builds through the only constructor it can call: the fields
// that constructor gives values a test cannot set are left out of its value and left
// alone while the object is built, as the exploration took them.

#include <set>
#include <string>
#include <utility>

#include "language/java/ast/generator.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::ast {

/// The receiver's value without those fields, and the class and names of the fields
/// left out.
struct ReceiverLeavingFields {
  model::ast::Ref<model::ast::Expression> receiver;
  std::pair<std::string, std::set<std::string>> leftAlone;
  Error err;
  /// With `unchanged` given: the fields the constructor sets that the call changed.
  std::set<std::string> changed;
};

/// The receiver `receiver` of `function`'s test without the fields its constructor
/// sets (`model::ast::ValuesOnConstruction`). Where `unchanged` is given (the receiver
/// the test built), only the fields that still hold the value they had there are left
/// out: the expected receiver after the call.
ReceiverLeavingFields LeavingTheConstructorsValues(model::ast::Scope& scope, const model::ast::Function& function,
                                                   const model::ast::Ref<model::ast::Expression>& receiver,
                                                   const model::ast::Ref<model::ast::Expression>& unchanged = nullptr);

/// The object a test of `constructor` expects, `result`, without the fields that
/// constructor gives values of its own: the test builds the expected object through
/// the same constructor, which gives it the same.
ReceiverLeavingFields LeavingTheConstructedValues(model::ast::Scope& scope, const model::ast::Function& constructor,
                                                  const model::ast::Ref<model::ast::Expression>& result);

/// Keeps `Generator::ConstructorValuesLeftAlone` set while one receiver is built.
class LeavingAlone {
 public:
  LeavingAlone(Generator& generator, std::pair<std::string, std::set<std::string>> fields,
               std::set<std::string> changed = {});
  ~LeavingAlone();
  LeavingAlone(const LeavingAlone&) = delete;
  LeavingAlone& operator=(const LeavingAlone&) = delete;

 private:
  Generator& generator_;
};

}  // namespace kelvatrix::language::java::ast
