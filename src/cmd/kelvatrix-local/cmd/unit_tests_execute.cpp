// The run of `unit-tests`; the generation driver takes it over.

#include "cmd/kelvatrix-local/cmd/command_unit_tests.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

Error commandUnitTests::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
