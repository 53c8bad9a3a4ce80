#pragma once
// `Item` and `item`: the generic setting over a value type T.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "model/config/errors.h"
#include "model/config/setting.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::config {

/// The data of one setting over the value type T.
template <class T>
struct Item {
  std::string Key;
  std::string Description;
  /// Language identifier ("*" for every language) to default; may be absent.
  std::optional<std::map<std::string, T>> DefaultValues;
  std::function<std::pair<T, Error>(double)> ParseFromFloat;
  std::function<std::pair<T, Error>(const std::string&)> ParseFromString;
  /// Values of a secret setting never appear in error data.
  bool Sensitive = false;
};

/// The `Setting` implementation over an `Item`.
template <class T>
class item final : public Setting {
 public:
  explicit item(std::shared_ptr<const Item<T>> data) : data_(std::move(data)) {}

  Lookup DefaultValueForLanguage(std::string_view language) const override {
    if (!data_->DefaultValues) return {};
    auto it = data_->DefaultValues->find(std::string(language));
    if (it == data_->DefaultValues->end()) return {};
    return {Value(it->second), true};
  }
  std::string Description() const override { return data_->Description; }
  std::string Key() const override { return data_->Key; }

  ParseResult Parse(const Value& value) const override {
    if (const auto* s = value.As<std::string>(); s && data_->ParseFromString) {
      auto [v, err] = data_->ParseFromString(*s);
      if (err) return {{}, err};
      return {Value(std::move(v)), nullptr};
    }
    if (const auto* f = value.As<double>(); f && data_->ParseFromFloat) {
      auto [v, err] = data_->ParseFromFloat(*f);
      if (err) return {{}, err};
      return {Value(std::move(v)), nullptr};
    }
    if (value.As<T>()) return {value, nullptr};
    return {{}, NewInternalError(ErrCannotParseValue, data_->Sensitive ? Value(std::string(kRedacted)) : value)};
  }

  /// The "*" default, or T's zero value.
  T DefaultValue() const {
    if (data_->DefaultValues) {
      auto it = data_->DefaultValues->find("*");
      if (it != data_->DefaultValues->end()) return it->second;
    }
    return T{};
  }

  const Item<T>& Data() const { return *data_; }

 private:
  std::shared_ptr<const Item<T>> data_;
};

template <class T>
std::shared_ptr<const item<T>> NewItem(Item<T> data) {
  return std::make_shared<item<T>>(std::make_shared<const Item<T>>(std::move(data)));
}

}  // namespace kelvatrix::model::config
