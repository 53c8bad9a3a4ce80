#pragma once
// `walker`: applies one rule to one file, depth first in source order.

#include "scripts/kelvatrix-lint/golang/rule.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// Walks `node` and, while the rule says so, its children: the file's package
/// name and declarations with everything below them, documentation and line
/// comments included; the file's list of all comments is not walked.
class walker {
 public:
  walker(const Pass& pass, Rule rule) : pass_(pass), rule_(rule) {}
  void Visit(const ast::Node& node) const;

 private:
  const Pass& pass_;
  Rule rule_;
};

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
