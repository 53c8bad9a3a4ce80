/*
 * Defines the error values of the solver answer reader, one object for each kind of failure. Code
 * returns them plain or wrapped with data, and callers recognise them by comparing with these
 * objects. The header must be included here: a const at namespace scope has internal linkage
 * unless an extern declaration came before it.
 */
#include "parser/smtlibv2/errors.h"

namespace kelvatrix::parser {

// Covers stores of the wrong shape and, when a list is built, index keys that cannot be read.
const Error ErrArrayStoreItemInvalid = NewError("array store item is ill-formed");
const Error ErrDefaultArrayItemInvalid = NewError("default array item is ill-formed");
const Error ErrEmptyArrayItem = NewError("empty array item found");
const Error ErrErroredFormula = NewError("formula has an error");
const Error ErrExpectedGroup = NewError("group expected");
const Error ErrExpectedString = NewError("string expected");
const Error ErrKeyIsNotAString = NewError("key is not a string");
// Also returned when an as-array term names a function that the model does not define.
const Error ErrInvalidArrayModel = NewError("ill-formed array model");
const Error ErrInvalidLambda = NewError("ill-formed lambda");
const Error ErrItemCountExceedsStaticArraySize = NewError("item count exceeds static array size");
const Error ErrNotAFunction = NewError("not a function declaration");
const Error ErrNotAKeyValuePair = NewError("not a key-value pair");
const Error ErrResultHeaderNotFound = NewError("header for SAT/UNSAT result could not be found");
const Error ErrResultUnknown = NewError("satisfiability is unknown");
const Error ErrSMTLibv2IllFormedString = NewError("ill-formed SMTLibv2 string");
const Error ErrTimeout = NewError("timeout");
const Error ErrUnexpectedCommand = NewError("unexpected command");
const Error ErrUnexpectedItemCount = NewError("unexpected item count");
const Error ErrUnknownCommand = NewError("unknown command");
const Error ErrUnknownType = NewError("unknown type");
const Error ErrUnsupportedUnicode = NewError("unsupported unicode character");
const Error ErrAnswerTooDeep = NewError("solver answer nests too deeply");

}  // namespace kelvatrix::parser
