#pragma once
// The Java rule that a concrete class implements every abstract method it declares or
// inherits, checked on the finished translation by the language frame's verifier.

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::symbol {

/// No error for anything but a concrete class that leaves an abstract method of
/// itself, its superclasses or its interfaces without implementation; for such a
/// class "abstract method is not implemented" with the class's name and the missing
/// method's erased signature (the smallest one, when several are missing). A class
/// whose inheritance meets an unsupported type passes.
Error verifyTypeStruct(model::ast::Scope& scope, const model::ast::Ref<model::ast::Declaration>& declaration);

}  // namespace kelvatrix::language::java::symbol
