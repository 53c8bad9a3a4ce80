#pragma once
// The answer of a reader of syntax-tree JSON.

#include "model/errors/error.h"

namespace kelvatrix::model::ast {

/// A decoded value, or the zero value and the error.
template <class T>
struct Decoded {
  T value{};
  Error err;
};

}  // namespace kelvatrix::model::ast
