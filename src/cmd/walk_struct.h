#pragma once
// Walking the fields of a record for the frame's hooks.

#include <functional>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::cmd {

/// Called with the address and descriptor of each eligible field.
using WalkFunc = std::function<Error(void* field, const reflect::Type* type)>;

/// Visits the fields of the record at `record` in declaration order, depth first: a
/// field tagged as a command or as internal is skipped with everything below it; an
/// exported field (its name starts with an upper-case letter) is given to `fn`; a
/// field that is itself a record (not a reference) is walked in turn, exported or
/// not. The first error of `fn` ends the walk and is returned.
Error WalkStruct(void* record, const reflect::Type* type, const WalkFunc& fn);

}  // namespace kelvatrix::cmd
