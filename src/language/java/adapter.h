#pragma once
// The Java adapter: the language frame's contract for Java projects. It answers its
// identity, null dereferences during symbolic execution, default values, formatting
// and the wording of problems and names itself, and forwards everything else to the
// Java part that does the work (translator, project configuration, test files, test
// runs).

#include <memory>
#include <set>
#include <string>

#include "language/adapter.h"
#include "model/ast/location/compact_file_location.h"

namespace kelvatrix::language::java {

/// Java's adapter ("java", "Java", ".java"). It has no state; one instance serves the
/// whole process.
class Adapter final : public language::Adapter {
 public:
  KVX_ADAPTER_OPERATIONS(KVX_ADAPTER_OVERRIDE, KVX_ADAPTER_OVERRIDE)
};

/// The one Java adapter of the process.
std::shared_ptr<Adapter> DefaultAdapter();

/// The default adapter's `DefaultValueForType`, `ZeroValueForType` and
/// `SuitableConstructor` as plain functions, for the default-value tests.
TypedValueResult DefaultValueForType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ);
TypedValueResult ZeroValueForType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ);
model::ast::Ref<model::ast::Function> SuitableConstructor(model::ast::Scope& scope,
                                                          const model::ast::Ref<model::ast::TypeStruct>& typ,
                                                          const std::set<std::string>& excludedConstructors);

/// Where a run-time problem at `node` is reported: the node's own range, else that of
/// a select's element or of the operand of a null check, else no range at all.
model::ast::location::CompactFileRange nodeProblemLocation(const model::ast::Scope& scope,
                                                           const model::ast::Ref<model::ast::Node>& node);

}  // namespace kelvatrix::language::java
