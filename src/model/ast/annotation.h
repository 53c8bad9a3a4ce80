#pragma once
// Lookups of annotations by their type's name, for the front ends and test writers.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// The first annotation expression of the list whose type name maps to true in
/// `names`, and true; nothing and false when there is none. Request handlers are
/// passed over.
std::pair<Ref<AnnotationExpression>, bool> ContainsAnnotation(const List<Ref<Annotation>>& annotations,
                                                              const std::map<std::string, bool>& names);

/// The member value of a possibly absent annotation (the result of a lookup above):
/// none when there is no annotation, else its `GetAnnotationAttributeValue`.
Ref<Expression> GetAnnotationAttributeValue(const Ref<AnnotationExpression>& annotation,
                                            const std::vector<std::string>& names);

}  // namespace kelvatrix::model::ast
