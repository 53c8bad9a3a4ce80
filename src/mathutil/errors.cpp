/*
 * Creates the named errors of the conversions once, at namespace scope, so that functions return
 * these values instead of spelling out the message at each failure.
 */
#include "mathutil/errors.h"

namespace kelvatrix::mathutil {

const Error ErrDecode = NewError("value cannot be decoded");
const Error ErrInvalidBitSize = NewError("invalid bit-size");
const Error ErrInvalidSign = NewError("invalid sign");
const Error ErrOverflow = NewError("value is overflowing the maximum value of the bit-size");
const Error ErrParsing = NewError("value is not well formatted");
const Error ErrUnsupported = NewError("functionality unsupported");

}  // namespace kelvatrix::mathutil
