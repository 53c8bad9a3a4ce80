#pragma once
// The frame's own named error values: outcomes that end a run successfully.

#include "model/errors/error.h"

namespace kelvatrix::cmd {

/// Help text was printed; the run ends successfully.
extern const Error ErrHelp;
/// The version or revision was printed; the run ends successfully.
extern const Error ErrVersion;
/// A hook asks to end the run successfully.
extern const Error ErrCommandExit;

}  // namespace kelvatrix::cmd
