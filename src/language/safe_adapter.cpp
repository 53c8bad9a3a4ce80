/*
 * Defines the SafeAdapter operations that can report an error, by expanding the adapter's
 * operation list with a macro that wraps each forwarded call in Guard. MakeSafeAdapter puts an
 * adapter behind this boundary once.
 */
#include "language/safe_adapter.h"

#include <exception>
#include <type_traits>

#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::language {

namespace {

// Runs `f`; a crash becomes the error "recovered panic", or a default result whose
// `Err` is that error.
template <class R, class F>
R Guard(F&& f) noexcept {
  if constexpr (std::is_same_v<R, Error>) {
    return RecoverPanics(std::forward<F>(f));
  } else {
    try {
      return f();
    } catch (...) {
      // Anything the call had computed is lost: every field but Err has its default value, so R
      // must be default-constructible.
      R r{};
      r.Err = NewRecoverPanic(PanicValue(std::current_exception()));
      return r;
    }
  }
}

}  // namespace

#define KVX_SAFE_ADAPTER_GUARD(result, name, parameters, arguments) \
  result SafeAdapter::name parameters {                              \
    return Guard<result>([&] { return inner_->name arguments; });    \
  }
// Expands to nothing, because the header already defines these operations inline.
#define KVX_SAFE_ADAPTER_INLINE(...)
KVX_ADAPTER_OPERATIONS(KVX_SAFE_ADAPTER_GUARD, KVX_SAFE_ADAPTER_INLINE)
#undef KVX_SAFE_ADAPTER_GUARD
#undef KVX_SAFE_ADAPTER_INLINE

AdapterRef MakeSafeAdapter(AdapterRef adapter) {
  if (dynamic_cast<SafeAdapter*>(adapter.get()) != nullptr) return adapter;
  return std::make_shared<SafeAdapter>(std::move(adapter));
}

}  // namespace kelvatrix::language
