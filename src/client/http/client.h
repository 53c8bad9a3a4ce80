#pragma once
// `Client`: a service that exchanges records over HTTP, with one base URL and one
// record encoding for bodies and replies.

#include <functional>
#include <string>
#include <string_view>

#include "model/errors/error.h"
#include "reflect/any.h"

namespace kelvatrix::encoding {
class Encoding;
}

namespace kelvatrix::client::http {

/// Receives the final error of a request that failed; never called on success.
using Callback = std::function<void(const Error&)>;

/// Where a reply is decoded to; absent (no type) when the reply is not wanted. The
/// value must outlive the request.
struct ResultTarget {
  const reflect::Type* type = nullptr;
  void* value = nullptr;

  template <class T>
  static ResultTarget Of(T* target) {
    return {reflect::TypeOf<T>(), target};
  }
};

class Client {
 public:
  virtual ~Client() = default;

  /// Sets a header that every later request carries, replacing an earlier value.
  virtual void AddDefaultHeader(std::string_view name, std::string_view value) = 0;
  /// Waits until no request is under way.
  virtual Error Close() = 0;
  virtual Error Delete(std::string_view path, ResultTarget result, Callback callback) = 0;
  virtual const encoding::Encoding& Encoding() const = 0;
  /// Without a callback the call waits and returns the request's final error; with
  /// one it returns at once and the callback hears of a failure on the request's task.
  virtual Error Get(std::string_view path, ResultTarget result, Callback callback) = 0;
  virtual Error Post(std::string_view path, reflect::Any payload, ResultTarget result, Callback callback) = 0;
  virtual Error Put(std::string_view path, reflect::Any payload, ResultTarget result, Callback callback) = 0;
  virtual void SetEncoding(const encoding::Encoding& encoding) = 0;
  /// Stores the base URL without one trailing "/".
  virtual void SetURL(std::string_view url) = 0;
  virtual std::string URL() const = 0;
};

}  // namespace kelvatrix::client::http
