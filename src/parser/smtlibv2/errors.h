#pragma once
// Named errors of the reader of solver answers.

#include "model/errors/error.h"

namespace kelvatrix::parser {

extern const Error ErrArrayStoreItemInvalid;
extern const Error ErrDefaultArrayItemInvalid;
extern const Error ErrEmptyArrayItem;
extern const Error ErrErroredFormula;
extern const Error ErrExpectedGroup;
extern const Error ErrExpectedString;
extern const Error ErrKeyIsNotAString;
extern const Error ErrInvalidArrayModel;
extern const Error ErrInvalidLambda;
extern const Error ErrItemCountExceedsStaticArraySize;
extern const Error ErrNotAFunction;
extern const Error ErrNotAKeyValuePair;
extern const Error ErrResultHeaderNotFound;
extern const Error ErrResultUnknown;
extern const Error ErrSMTLibv2IllFormedString;
/// The solver answered "timeout".
extern const Error ErrTimeout;
extern const Error ErrUnexpectedCommand;
extern const Error ErrUnexpectedItemCount;
extern const Error ErrUnknownCommand;
extern const Error ErrUnknownType;
extern const Error ErrUnsupportedUnicode;
/// The answer nests deeper, or its let bindings expand further, than the reader
/// follows.
extern const Error ErrAnswerTooDeep;

}  // namespace kelvatrix::parser
