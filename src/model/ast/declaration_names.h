#pragma once
// The names in a long list of a class's or a package's declarations, indexed so that
// adding one more checks for a clash in constant time instead of walking the whole list
// (a class of tens of thousands of fields took minutes; a package of 10,000 functions
// spent a fifth of its loading there). Keyed by the owner's identity, like the member
// cache; a class or package drops its index when it is freed.

#include <string>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// Whether `list`, the declarations of `owner`, holds a declaration named `name`
/// (groups of fields have no single name and never clash). Short lists are walked; a
/// long one is indexed, and the index is rebuilt when the list was changed by other
/// means than `NoteAppended`.
bool DeclaresName(const void* owner, const List<Ref<Declaration>>& list, const std::string& name);

/// Records that a declaration named `name` was appended to `list`, the declarations of
/// `owner`.
void NoteAppended(const void* owner, const List<Ref<Declaration>>& list, const std::string& name);

/// Drops the index of `owner` (its class or package is freed).
void ForgetDeclarationNames(const void* owner);

}  // namespace kelvatrix::model::ast
