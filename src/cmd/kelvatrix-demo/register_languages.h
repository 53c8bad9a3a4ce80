#pragma once
// The languages of this program.

namespace kelvatrix::cmd::kelvatrix_demo {

/// Registers the adapter of every language the program serves; called once at start.
void RegisterLanguages();

}  // namespace kelvatrix::cmd::kelvatrix_demo
