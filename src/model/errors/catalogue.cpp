#include "model/errors/catalogue.h"

namespace kelvatrix {

const Error ErrRecoverPanic = NewError("recovered panic");

}  // namespace kelvatrix
