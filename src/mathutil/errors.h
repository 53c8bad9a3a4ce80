#pragma once
// The named errors of the number and character conversions.

#include "model/errors/error.h"

namespace kelvatrix::mathutil {

extern const Error ErrDecode;
extern const Error ErrInvalidBitSize;
extern const Error ErrInvalidSign;
extern const Error ErrOverflow;
extern const Error ErrParsing;
extern const Error ErrUnsupported;

}  // namespace kelvatrix::mathutil
