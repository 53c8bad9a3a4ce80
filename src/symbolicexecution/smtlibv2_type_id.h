#pragma once
// Type identifiers: the name of a type in solver scripts. "@T" and the type name for
// named types (a pointer shares its target's), "@Slice_", "@Array_" or "@Map_" and
// the identifiers of the parts for arrays and maps, kind and size for primitives.

#include <string>

#include "model/ast/nodes.h"
#include "model/smtlib/term.h"

namespace kelvatrix::symbolicexecution {

/// The identifier of an unresolved type as a one-atom term; a type without identifier
/// is a programming error.
model::smtlib::Term smtLibv2TypeID(const model::ast::Ref<model::ast::Type>& type);
/// The identifier's text.
std::string smtLibv2TypeIDString(const model::ast::Ref<model::ast::Type>& type);

}  // namespace kelvatrix::symbolicexecution
