#pragma once
// Error values of the position package, compared by identity.

#include "model/errors/error.h"

namespace kelvatrix::model::ast::location {

extern const Error ErrBlockIsNil;
extern const Error ErrEmptyLineOrColumn;
extern const Error ErrEmptyStatement;
extern const Error ErrEmptyStatements;
/// Distinct from the catalogue value of the same text.
extern const Error ErrMalformedData;

}  // namespace kelvatrix::model::ast::location
