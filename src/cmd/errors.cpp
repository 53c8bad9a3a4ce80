/*
 * Creates the sentinel errors that a run recognises by comparison and counts as success.
 */
#include "cmd/errors.h"

namespace kelvatrix::cmd {

const Error ErrHelp = NewError("help got displayed");
const Error ErrVersion = NewError("version got displayed");
const Error ErrCommandExit = NewError("this is not an error, we simply want to exit the command");

}  // namespace kelvatrix::cmd
