#pragma once
// The crash boundary of adapter operations: a decorator that turns a crash inside
// an operation with an error result into the internal error "recovered panic".

#include "language/adapter.h"

namespace kelvatrix::language {

/// Forwards every operation to the wrapped adapter. Operations without an error
/// result (identity, names, `SuitableConstructor`) let a crash pass on to the next
/// boundary.
class SafeAdapter final : public Adapter {
 public:
  explicit SafeAdapter(AdapterRef inner) : inner_(std::move(inner)) {}
  const AdapterRef& Inner() const { return inner_; }

#define KVX_SAFE_ADAPTER_FORWARD(result, name, parameters, arguments, ...) \
  result name parameters __VA_ARGS__ override { return inner_->name arguments; }
  KVX_ADAPTER_OPERATIONS(KVX_ADAPTER_OVERRIDE, KVX_SAFE_ADAPTER_FORWARD)
#undef KVX_SAFE_ADAPTER_FORWARD

 private:
  AdapterRef inner_;
};

/// The adapter behind its crash boundary; an adapter that already is one is returned
/// as it is.
AdapterRef MakeSafeAdapter(AdapterRef adapter);

}  // namespace kelvatrix::language
