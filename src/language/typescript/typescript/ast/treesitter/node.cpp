/*
 * Walks a subtree in pre-order: visit sees a node before its children, and a context, if given, is
 * entered before that and exited afterwards, even when the visit fails.
 */
#include "language/typescript/typescript/ast/treesitter/node.h"

#include "model/errors/compound_error.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

kelvatrix::Error Node::Walk(WalkContext* context, const VisitFunction& visit) {
  if (context != WalkContextDefault) {
    // A failed enter ends the walk of this node without a visit or a matching exit.
    if (auto err = context->WalkEnter(*this)) return err;
  }
  kelvatrix::Error err;
  try {
    VisitResult r = visit(*this);
    if (r.Err) {
      err = r.Err;
    } else if (r.Descend) {
      err = WalkChildren(context, visit);
    }
  } catch (...) {
    // A crash below still closes every node that was entered; its exit error is lost.
    if (context != WalkContextDefault) (void)context->WalkExit(*this);
    throw;
  }
  if (context != WalkContextDefault) {
    kelvatrix::Error exitErr = context->WalkExit(*this);
    if (exitErr) err = err ? kelvatrix::Error(NewCompoundError(err, {}, exitErr)) : exitErr;
  }
  return err;
}

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
