#pragma once
// Dumps of the solver scripts for debugging, written only while `SMT_OUTPUT` is set:
// "<n>-<name>.smt2" numbered across every analysis of the process, and "last" naming
// the newest.

#include <string>

namespace kelvatrix::symbolicexecution {

/// Whether `SMT_OUTPUT` asks for dumps (any value).
bool formulaDumpsEnabled();
/// Whether `SMT_OUTPUT` is "error": a failed solver call then crashes.
bool formulaDumpsCrashOnError();
/// The dump directory: `SMT_OUTPUT_DIR` or "smt", below `ROOT_DIR` when that is set.
std::string formulaDumpDirectory();

/// Writes the script as the next dump under the process-wide lock. The first dump of
/// the process clears earlier dumps and "last" from the directory (nothing else in
/// it). A file operation that fails is a programming error (crash).
void writeFormula(const std::string& formula, const std::string& name);

/// Starts the numbering again as in a new process (tests only).
void resetFormulaDumpsForTesting();

}  // namespace kelvatrix::symbolicexecution
