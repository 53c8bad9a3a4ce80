/*
 * Visits a node and, if the visitor asks for it, its children, between the context's enter and
 * exit calls.
 */
#include "language/java/ast/treesitter/node.h"

#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::ast::treesitter {

kelvatrix::Error Node::Walk(WalkContext* context, const VisitFunction& visit) {
  if (context != WalkContextDefault) {
    if (auto err = context->WalkEnter(*this)) return err;
  }
  kelvatrix::Error err;
  VisitResult r = visit(*this);
  if (r.Err) {
    err = r.Err;
  } else if (r.Descend) {
    err = WalkChildren(context, visit);
  }
  if (context != WalkContextDefault) {
    // Exit runs even after a failed visit, keeping enter and exit paired; if both fail, the errors
    // are combined. A failed enter skips both.
    kelvatrix::Error exitErr = context->WalkExit(*this);
    if (exitErr) err = err ? kelvatrix::Error(NewCompoundError(err, {}, exitErr)) : exitErr;
  }
  return err;
}

}  // namespace kelvatrix::language::java::ast::treesitter
