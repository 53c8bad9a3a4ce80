// Repair of generated Go test files.

#include "language/golang/adapter.h"

namespace kelvatrix::language::golang {

RepairResult Adapter::Repair(const model::AnalyzeContext&) { return {{}, {}, NotImplemented("Repair")}; }

}  // namespace kelvatrix::language::golang
