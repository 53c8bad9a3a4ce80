#pragma once
// Type constraints: the boolean function "type-constraints-<id>" of each registered
// type that needs one, which holds for exactly the values the solver may choose for
// it (the right constructor or a subtype's, bounded strings, valid slices, valid
// fields). Every declared value is asserted to satisfy its type's function
// (`smtLibv2TypeConstraints`, declared with the other terms in smtlibv2_types.h).

#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "model/smtlib/term.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// A constraint term, or none (`has` false), or an error.
struct SMTLibv2ConstraintResult {
  model::smtlib::Term term;
  bool has = false;
  Error err;
};

/// The constraint of a type for the value term `v`.
SMTLibv2ConstraintResult smtLibv2TypeConstrainingExpression(Path& path, const model::smtlib::Term& v,
                                                            const model::ast::Ref<model::ast::Type>& type);

/// The signature and body of a type's constraint function, or none.
struct SMTLibv2FunctionResult {
  model::smtlib::Term signature;
  model::smtlib::Term body;
  bool has = false;
  Error err;
};

/// The function "type-constraints-<id>" of a registered type; a type with registered
/// direct subtypes chooses the subtype's function by constructor.
SMTLibv2FunctionResult smtLibv2TypeConstrainingFunction(Path& path, const model::ast::Ref<model::ast::Type>& type);

}  // namespace kelvatrix::symbolicexecution
