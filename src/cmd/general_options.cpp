/*
 * Declares the common options and acts on them once parsing is done. A version request prints its
 * text and returns ErrVersion, which stops the remaining ParseArgs hooks and ends the run as a
 * success; otherwise the switches set the process-wide log level.
 */
#include "cmd/general_options.h"

#include "cmd/errors.h"
#include "cmd/parser.h"
#include "cmd/standard_output.h"
#include "cmd/version.h"
#include "log/log.h"

namespace kelvatrix::cmd {

const reflect::Type* GeneralOptions::ReflectType() {
  using G = GeneralOptions;
  // Built on the first call only; building also registers the frame's tags for this type, which
  // hook lookup needs.
  static const reflect::Type* t =
      CommandRecordBuilder<G>("cmd", "GeneralOptions")
          .Field<&G::Debug>("Debug", {.option = "debug", .env = "KELVATRIX_LOG_DEBUG",
                                      .description = "Set log output to debugging mode."})
          .Field<&G::Quiet>("Quiet", {.option = "quiet", .env = "KELVATRIX_LOG_QUIET",
                                      .description = "Set log output to error mode."})
          .Field<&G::Verbose>("Verbose", {.option = "verbose", .env = "KELVATRIX_LOG_VERBOSE",
                                          .description = "Set log output to verbose mode."})
          .Field<&G::Version>("Version", {.option = "version", .description = "Print the version of this program."})
          .Field<&G::VersionRevision>("VersionRevision", {.option = "version-revision",
                                                          .description = "Print the revision of this program."})
          .Build();
  return t;
}

std::string VersionLine(std::string_view programName, std::string_view version) {
  std::string v = version == "development" ? std::string(version) : "v" + std::string(version);
  return std::string(programName) + " " + v + " on " + std::string(OperatingSystemName()) + "/" +
         std::string(ArchitectureName()) + "\n";
}

Error GeneralOptions::ParseArgs(Parser& parser, const std::vector<std::string>&) {
  if (Version) {
    Error err = WriteStandardOutput(VersionLine(parser.Name(), cmd::Version()));
    // A failed write is returned in place of ErrVersion, so the run fails instead of ending
    // quietly.
    return err ? err : ErrVersion;
  }
  if (VersionRevision) {
    std::string_view revision = Revision();
    Error err = WriteStandardOutput(revision.empty() ? "No revision defined\n" : std::string(revision) + "\n");
    return err ? err : ErrVersion;
  }
  // When several switches are given, Debug wins over Quiet and Quiet over Verbose; with none, the
  // level stays as it was.
  if (Debug) {
    log::LevelDebug();
  } else if (Quiet) {
    log::LevelError();
  } else if (Verbose) {
    log::LevelInfo();
  }
  // Set on each run that gets here, so without Verbose or Debug the flag is turned off.
  log::SetVerbose(Verbose || Debug);
  return nullptr;
}

}  // namespace kelvatrix::cmd
