/*
 * Finds annotations by the name of their type, and reads member values by a list of accepted
 * names. ContainsAnnotation returns an expression that the free GetAnnotationAttributeValue takes
 * as it is, null included, so the two chain without a check between them.
 */
#include "model/ast/annotation.h"

#include <algorithm>

namespace kelvatrix::model::ast {

Ref<Expression> AnnotationExpression::GetAnnotationAttributeValue(const std::vector<std::string>& names) const {
  if (!MemberValues) return nullptr;
  // The order of names decides, not that of the map: with names {value, path} and both present,
  // value wins.
  for (const auto& name : names) {
    auto it = MemberValues->find(name);
    if (it != MemberValues->end()) return it->second;
  }
  return nullptr;
}

bool AnnotationRequestHandler::MatchesRequestMethod(RequestMethod method) const {
  // Without a Methods list no method matches.
  return Methods && std::find(Methods->begin(), Methods->end(), method) != Methods->end();
}

std::pair<Ref<AnnotationExpression>, bool> ContainsAnnotation(const List<Ref<Annotation>>& annotations,
                                                              const std::map<std::string, bool>& names) {
  if (!annotations) return {nullptr, false};
  for (const auto& a : *annotations) {
    auto e = As<AnnotationExpression>(a);
    if (!e || !e->Type) continue;
    auto it = names.find(e->Type->TypeName());
    // A name mapped to false counts as absent, and the search goes on.
    if (it != names.end() && it->second) return {e, true};
  }
  return {nullptr, false};
}

Ref<Expression> GetAnnotationAttributeValue(const Ref<AnnotationExpression>& annotation,
                                            const std::vector<std::string>& names) {
  return annotation ? annotation->GetAnnotationAttributeValue(names) : nullptr;
}

}  // namespace kelvatrix::model::ast
