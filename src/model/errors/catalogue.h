#pragma once
// The catalogue of named error values shared by every subsystem.

#include "model/errors/error.h"

namespace kelvatrix {

extern const Error ErrRecoverPanic;

}  // namespace kelvatrix
