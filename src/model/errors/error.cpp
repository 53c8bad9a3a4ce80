#include "model/errors/error.h"

#include <mutex>
#include <unordered_map>

#include "reflect/record.h"

namespace kelvatrix {

namespace {
// A reference whose target is the value address itself.
class SelfPointerType final : public reflect::Type {
 public:
  explicit SelfPointerType(const reflect::Type* record) : record_(record) {
    kind = reflect::Kind::Pointer;
    size = sizeof(void*);
  }
  std::shared_ptr<void> New() const override { return nullptr; }
  void Copy(void*, const void*) const override {}
  const void* Deref(const void* p) const override { return p; }
  const reflect::Type* Elem() const override { return record_; }
  bool IsNil(const void* p) const override { return p == nullptr; }
  const reflect::Type* record_;
};
}  // namespace

const reflect::Type* ErrorPointerType(const reflect::Type* record) {
  static std::mutex mu;
  static auto* types = new std::unordered_map<const reflect::Type*, reflect::Type*>();
  std::lock_guard lock(mu);
  auto& t = (*types)[record];
  if (t == nullptr) t = new SelfPointerType(record);
  return t;
}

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
