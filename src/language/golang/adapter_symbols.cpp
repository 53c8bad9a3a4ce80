// Translation and dependencies of Go projects.

#include "language/golang/adapter.h"

namespace kelvatrix::language::golang {

SymbolsResult Adapter::Symbols(const TranspilationContext&, bool) { return {nullptr, NotImplemented("Symbols")}; }

DependenciesResult Adapter::Dependencies(const model::Workspace&) {
  return {{}, {}, NotImplemented("Dependencies")};
}

}  // namespace kelvatrix::language::golang
