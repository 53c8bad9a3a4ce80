/*
 * Throws crash values as C++ exceptions and turns a caught exception back into such a value.
 */
#include "model/errors/panic.h"

#include <new>

namespace kelvatrix {

Panic::Panic(reflect::Any value) : value_(std::move(value)) {
  if (auto* s = value_.As<std::string>()) {
    text_ = *s;
  } else if (auto* e = value_.As<Error>()) {
    text_ = *e ? (*e)->Text() : "<nil>";
  } else {
    text_ = "panic";
  }
}

void PanicWith(std::string message) { throw Panic(std::move(message)); }

void PanicWithError(Error err) { throw Panic(reflect::Any(std::move(err))); }

reflect::Any PanicValue(std::exception_ptr e) {
  try {
    // Rethrowing gives access to the type. The handlers run from specific to general, since
    // `Panic` and `std::bad_alloc` both derive from `std::exception` and would otherwise be caught
    // by its handler.
    std::rethrow_exception(e);
  } catch (const Panic& p) {
    return p.Value();
  } catch (const std::bad_alloc&) {
    return reflect::Any(std::string("runtime error: out of memory"));
  } catch (const std::exception& x) {
    return reflect::Any(std::string("runtime error: ") + x.what());
  } catch (...) {
    return reflect::Any(std::string("unknown panic"));
  }
}

}  // namespace kelvatrix
