#pragma once
// An input of the model library's LocalDate: a test can only make one through
// `LocalDate.of`, so its fields hold a date that factory accepts.

#include <string>

#include "model/ast/nodes.h"

namespace kelvatrix::symbolicexecution {

/// The condition that `object`, of class `className`, holds a valid date of the
/// proleptic Gregorian calendar in the years LocalDate takes; none for any other class.
model::ast::Ref<model::ast::Expression> ModelLocalDateInput(const std::string& className,
                                                            const model::ast::Ref<model::ast::Expression>& object);

/// A statement that takes the LocalDate `object` (an object the path reads, not null)
/// to hold such a date from here on, its fields read into locals named after `prefix`.
model::ast::Ref<model::ast::Statement> ValidLocalDateCheck(const model::ast::Ref<model::ast::Expression>& object,
                                                           const std::string& prefix);

}  // namespace kelvatrix::symbolicexecution
