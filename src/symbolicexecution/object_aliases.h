#pragma once
// References to one object held in several places. The model holds an object stored
// in a field or an array element by value, so a write through one copy misses the
// others: such a write refuses its path instead of giving a wrong expectation.

#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// Records what storing `value` into `target` copies; refuses (an unsupported problem
/// naming ErrUnsupportedWriteThroughAlias) a write into an object of which another
/// copy exists. `target` is the evaluated target of an assignment.
Error noteObjectWrite(Path& path, const ast::Ref<ast::Expression>& target, const ast::Ref<ast::Expression>& value);

/// Marks the declared receiver `declared` of a call as one whose final value the call
/// writes back to the place it was read from, so that writes through it are no writes
/// through a copy.
void noteWrittenBackReceiver(Path& path, const ast::Ref<ast::Expression>& declared);

/// Refuses reading the local version `variable` when it holds a copy of an object that
/// a write through another reference changed since.
Error checkObjectRead(Path& path, const ast::Ref<ast::Variable>& variable);

/// `err` with the location of `node` when it is a refusal of this file, or of an
/// array cast, without one.
Error withLocationOf(Path& path, const ast::Ref<ast::Node>& node, const Error& err);

/// Records what a new variable version `variable` (a declaration, an assignment to a
/// local or global, a parameter or receiver) given `value` copies.
void noteObjectDeclaration(Path& path, const ast::Ref<ast::Variable>& variable, const ast::Ref<ast::Expression>& value);

}  // namespace kelvatrix::symbolicexecution
