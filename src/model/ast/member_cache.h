#pragma once
// The members of classes: the names of the fields that stand for super classes, and
// the queries over any type that lead to a class's members. The per-class queries are
// members of `TypeStruct` (nodes.def); their answers come from process-wide caches
// keyed by class identity (member_cache.cpp).
//
// The caches publish a new, immutable set of lists for a class whenever its members
// change, so a list handed out is never edited while a caller reads it. The cache lock
// is a leaf lock: the lists are computed (inherited types resolved, which may load a
// dependency lazily) before it is taken, and nothing runs while it is held.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// A cached list of fields: shared and never changed after it was published.
using FieldList = std::shared_ptr<const std::vector<Ref<Variable>>>;

/// The name of the field that holds a super class's part of an object: "@" and the
/// super class's name.
std::string InheritedFieldName(std::string_view superClassName);
/// Whether the name is reserved for generated members and temporaries (begins "@@").
bool IsReservedIdentifier(std::string_view name);
/// The reserved form of a name: "@@" and the name.
std::string ReservedIdentifier(std::string_view name);
/// The name without the reserved prefix "@@"; other names come back unchanged.
std::string TrimReservedIdentifierPrefix(std::string_view name);
/// Whether the name is that of a super-class field ("@", but not "@@").
bool IsInheritedFieldName(std::string_view name);

/// The instance fields of the class behind a type (through aliases and generic
/// instances); another type is `ErrNotATypeStruct`.
std::pair<FieldList, Error> Fields(const Scope& scope, const Ref<Type>& typ);
/// The instance fields with those of every super class spliced in, for the class
/// behind a type.
std::pair<std::vector<Ref<Variable>>, Error> FieldsIncludingInheritedFields(const Scope& scope,
                                                                            const Ref<Type>& typ);

/// A member query answered with the functions it found, or an error.
using FunctionsResult = std::pair<std::vector<Ref<Function>>, Error>;

/// The with-inheritance queries of a type with members (a class or a generic
/// instance); any other node is `ErrUnsupportedType`.
FunctionsResult FunctionsWithInheritedOf(const Scope& scope, const Ref<Node>& typ);
FunctionsResult MethodsWithInheritedOf(const Scope& scope, const Ref<Node>& typ);
FunctionsResult MethodsAbstractWithInheritedOf(const Scope& scope, const Ref<Node>& typ);
/// The methods of a class with those it inherits, without the methods of instances of
/// generic types the run cannot see, which it would refuse: a mock's table of the
/// methods its calls name. An inherited method reached through a generic instance comes
/// as a copy whose parameter and result types have the instance's type arguments put in
/// along the whole chain (`JpaRepository<Item, Long>` down to `CrudRepository<T, ID>`).
FunctionsResult MethodsWithSeenInheritedOf(Scope& scope, const Ref<TypeStruct>& typ);
FunctionsResult MethodsImplementedWithInheritedOf(const Scope& scope, const Ref<Node>& typ);

namespace detail {
/// Runs `f` while this thread holds the member-cache lock exclusively (tests of the
/// re-entry check: a member query inside `f` crashes instead of deadlocking).
void WithMemberCacheLockHeld(const std::function<void()>& f);
}  // namespace detail

}  // namespace kelvatrix::model::ast
