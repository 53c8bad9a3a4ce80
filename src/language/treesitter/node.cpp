/*
 * Combines the errors of a node's visit and exit: a single one passes through unchanged, two
 * become a compound error.
 */
#include "language/treesitter/node.h"

#include "model/errors/compound_error.h"

namespace kelvatrix::language::treesitter {

kelvatrix::Error JoinWalkErrors(kelvatrix::Error visitErr, kelvatrix::Error exitErr) {
  if (!exitErr) return visitErr;
  return visitErr ? kelvatrix::Error(NewCompoundError(visitErr, {}, exitErr)) : exitErr;
}

}  // namespace kelvatrix::language::treesitter
