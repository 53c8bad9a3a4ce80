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
// Branches, operators and run-time checks.
KVX_HANDLER(ExpressionBinary);
KVX_HANDLER(ExpressionUnary);
KVX_HANDLER(ExpressionConditional);
KVX_HANDLER(ExpressionIndex);
KVX_HANDLER(StatementIf);
KVX_HANDLER(StatementSwitch);
KVX_HANDLER(ClauseCase);
// Assertions, assumptions, partial paths and unsupported code.
KVX_HANDLER(StatementAssert);
KVX_HANDLER(StatementAssume);
KVX_HANDLER(ExpressionPartialPath);
KVX_HANDLER(Unsupported);
// Loops.
KVX_HANDLER(StatementLoop);
// Exceptions.
KVX_HANDLER(Throw);
KVX_HANDLER(Try);
// Calls.
KVX_HANDLER(Call);
// Allocation.
KVX_HANDLER(New);
KVX_HANDLER(Make);
KVX_HANDLER(Append);
// Field selection, composite parts and string expressions.
KVX_HANDLER(ExpressionSelect);
KVX_HANDLER(ExpressionFieldValue);
KVX_HANDLER(ExpressionKeyValue);
KVX_HANDLER(ExpressionIndexOf);
KVX_HANDLER(ExpressionReplace);
KVX_HANDLER(ExpressionSlice);
// Instance-of type tests.
KVX_HANDLER(ExpressionInstanceOf);

#undef KVX_HANDLER

HandlerResult handleCallback(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                             const ast::Ref<Callback>& node);

}  // namespace kelvatrix::symbolicexecution
