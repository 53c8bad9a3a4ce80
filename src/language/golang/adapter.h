#pragma once
// The Go adapter: the language frame's contract for Go projects. Translation,
// dependencies, test writing, test runs and repair each live in a file of their own
// (adapter_symbols.cpp, adapter_unit_test.cpp, adapter_execute.cpp,
// adapter_repair.cpp); the rest is answered in adapter.cpp.

#include <map>
#include <memory>
#include <string>

#include "language/adapter.h"
#include "language/registry.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::golang {

/// Go's adapter ("golang", "Go", ".go"). It has no state; one instance serves the
/// whole process.
class Adapter final : public language::Adapter {
 public:
  KVX_ADAPTER_OPERATIONS(KVX_ADAPTER_OVERRIDE, KVX_ADAPTER_OVERRIDE)
};

/// The internal error wrapping "functionality not yet been implemented" with
/// "Golang." and the operation's name as data.
Error NotImplemented(const std::string& operation);

/// The texts with which a Go program panics, and the problem each stands for.
const std::map<std::string, std::shared_ptr<const Problem>, std::less<>>& GoProblems();

/// The one Go adapter of the process.
std::shared_ptr<Adapter> DefaultAdapter();

/// Registers the Go adapter; called once at program start.
void Register(AdapterRegistry& registry);
void Register();

}  // namespace kelvatrix::language::golang
