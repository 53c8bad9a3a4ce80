/*
 * Creates the package's error values once at start-up; checks return these very objects, so an
 * equally worded error made elsewhere does not match.
 */
#include "model/ast/location/errors.h"

namespace kelvatrix::model::ast::location {

const Error ErrBlockIsNil = NewError("coverageStructure block is nil");
const Error ErrEmptyLineOrColumn = NewError("either line or column is empty");
const Error ErrEmptyStatement = NewError("statement is empty");
const Error ErrEmptyStatements = NewError("list of statements is allocated but empty");
const Error ErrMalformedData = NewError("malformed data");

}  // namespace kelvatrix::model::ast::location
