#pragma once
// The interrupt watch of a generation run: the first interrupt of the process cancels
// the exploration, a second ends the process with status 1. The terminate signal
// counts as an interrupt (so a run ended by timeout or a CI cancellation still writes
// what it found); quit keeps its effect. Once installed the watch stays until the
// process ends.

#include <functional>

#include "task/context.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

/// A context that the first interrupt cancels (at once when one came already), with
/// its release; installs the watch on first use.
task::ContextWithCancel WithInterrupt(const task::Context& parent);

/// Whether an interrupt has arrived since the watch was installed.
bool Interrupted();

/// Cancels the explorations under way, as a first interrupt does, so that what they
/// found is written; false when none is under way. `first` runs before they are
/// cancelled, when there are any, so that what it logs comes before what they write.
bool CancelExplorations(const std::function<void()>& first = {});

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
