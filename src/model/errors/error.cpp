/*
 * Builds plain errors and the reflection descriptors of error types. Each descriptor is created on
 * first use in a function-local static, which C++ initializes once even with concurrent callers,
 * and is shared afterwards. The descriptor of Error finds the concrete type through the virtual
 * DynamicType().
 */
#include "model/errors/error.h"

#include <mutex>
#include <unordered_map>

#include "reflect/record.h"

namespace kelvatrix {

const reflect::Type* ErrorPointerType(const reflect::Type* record) { return reflect::SelfPointerTo(record); }

const reflect::Type* PlainError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<PlainError>("errors", "errorString")
                                      .Field<&PlainError::s>("s")
                                      .Build();
  return t;
}

const reflect::Type* PlainError::DynamicType() const { return ErrorPointerType(ReflectType()); }

Error NewError(std::string text) { return std::make_shared<PlainError>(std::move(text)); }

const reflect::Type* ReflectType(reflect::Tag<Error>) {
  static const reflect::Type* t = [] {
    auto* it = reflect::NewInterface<Error>("", "error", [](const Error& e, const void** v) -> const reflect::Type* {
      // A null Error has no object to ask for its type, so both type and value address come back
      // null.
      if (!e) {
        *v = nullptr;
        return nullptr;
      }
      *v = e.get();
      return e->DynamicType();
    });
    it->hooks.string = [](const void* v) {
      const auto& e = *static_cast<const Error*>(v);
      return e ? e->Text() : std::string("<nil>");
    };
    return it;
  }();
  return t;
}

}  // namespace kelvatrix
