#pragma once
// The default adapter: fixed answers for every operation, for languages served only
// in part, which embed it and replace what they really have.

#include <string>

#include "language/adapter.h"

namespace kelvatrix::language::common {

/// Identity from three fields; neutral answers where callers can go on without the
/// language, "functionality not yet been implemented" where they cannot.
class Adapter : public language::Adapter {
 public:
  Adapter(std::string name, model::language::Language language, std::string fileExtension)
      : name_(std::move(name)), language_(std::move(language)), fileExtension_(std::move(fileExtension)) {}

  KVX_ADAPTER_OPERATIONS(KVX_ADAPTER_OVERRIDE, KVX_ADAPTER_OVERRIDE)

 protected:
  /// The internal error wrapping `ErrNotImplemented` with the name and `suffix` as data.
  Error NotImplemented(const std::string& suffix) const;

 private:
  std::string name_;
  model::language::Language language_;
  std::string fileExtension_;
};

/// A default adapter.
std::shared_ptr<Adapter> NewAdapter(std::string name, model::language::Language language, std::string fileExtension);

}  // namespace kelvatrix::language::common
