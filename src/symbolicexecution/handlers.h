#pragma once
// The node handlers of the engine, one per node type; the path loop dispatches to them.

#include "symbolicexecution/path_loop.h"

namespace kelvatrix::symbolicexecution {

#define KVX_HANDLER(T) \
  HandlerResult handle##T(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::T>& node)

// Composite literals, identifiers, casts and conversions.
KVX_HANDLER(LiteralComposite);
KVX_HANDLER(Identifier);
KVX_HANDLER(ExpressionCast);
KVX_HANDLER(ExpressionConvert);
// Declarations and assignments.
KVX_HANDLER(StatementDeclaration);
KVX_HANDLER(StatementAssignmentMultiple);
// Blocks, jumps and returns.
KVX_HANDLER(StatementBlock);
KVX_HANDLER(StatementBranch);
KVX_HANDLER(StatementReturn);

#undef KVX_HANDLER

HandlerResult handleCallback(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                             const ast::Ref<Callback>& node);

}  // namespace kelvatrix::symbolicexecution
