#pragma once
// `Any`: a value of any described type, Go's `interface{}`. Used for error data and
// other places that hold arbitrary records.

#include <memory>

#include "reflect/type.h"

namespace kelvatrix::reflect {

class Any {
 public:
  Any() = default;
  Any(std::nullptr_t) {}
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Any> &&
                                              !std::is_same_v<std::decay_t<T>, std::nullptr_t>>>
  Any(T&& v)
      : type_(TypeOf<std::decay_t<T>>()),
        value_(std::make_shared<std::decay_t<T>>(std::forward<T>(v))) {}
  Any(const char* s) : Any(std::string(s)) {}

  /// A value given by descriptor and address; the value is copied.
  static Any FromValue(const Type* t, const void* v);

  bool IsNil() const { return type_ == nullptr; }
  explicit operator bool() const { return type_ != nullptr; }
  const Type* GetType() const { return type_; }
  const void* Value() const { return value_.get(); }

  /// The held value when it is exactly of type T, else null.
  template <class T>
  const T* As() const {
    return type_ == TypeOf<T>() ? static_cast<const T*>(value_.get()) : nullptr;
  }

 private:
  const Type* type_ = nullptr;
  std::shared_ptr<const void> value_;
};

const Type* ReflectType(Tag<Any>);

}  // namespace kelvatrix::reflect
