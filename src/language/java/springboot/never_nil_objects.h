#pragma once
// Assumptions that the translated request handlers of Spring controllers make: each
// parameter without annotation whose type is a plain data class (a POJO or a
// JavaBean) is never nil, since Spring binds a fresh object to it; nor is a model
// attribute, a required path variable, a parameter marked NotNull or NonNull, or
// anything an @InitBinder method takes.

#include <utility>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::springboot {

struct NeverNilObjectsResult {
  /// One "never_nil" statement per such parameter, in parameter order.
  std::vector<model::ast::Ref<model::ast::Statement>> statements;
  Error err;
};

/// The assumptions for `function`, a method of `parent`: none unless `parent` is a
/// controller class (by an annotation the translator left unresolved) and the method
/// handles at least one request method.
NeverNilObjectsResult NeverNilObjects(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& parent,
                                      const model::ast::Ref<model::ast::Function>& function);

/// A class without interfaces whose only parent, if any, is Object.
std::pair<bool, Error> isTypePOJO(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ);
/// A serializable class whose own fields are all plain private ones with getters.
std::pair<bool, Error> isTypeJavaBean(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ);
/// Whether the class or a super class implements java/io/Serializable; an unresolvable
/// super class counts as not serializable.
std::pair<bool, Error> implementsSerializableInterface(model::ast::Scope& scope,
                                                       const model::ast::Ref<model::ast::TypeStruct>& ts);

}  // namespace kelvatrix::language::java::springboot
