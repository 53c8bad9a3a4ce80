/*
 * Validates the text enumerations for test style and test framework, gives the names of their
 * constants and builds the reflection descriptors for these and the test file enumerations. Each
 * text enumeration has one table, which Validate, StringGo and the FromString functions all depend
 * on, so a new value needs an entry there to be accepted. Descriptors are built on first use and
 * kept for the life of the process.
 */
#include "model/test_generation.h"

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "model/errors/catalogue.h"
#include "model/errors/panic.h"
#include "reflect/record.h"

namespace kelvatrix::model {

namespace {
// Pairs the stored text with the constant's name. The views refer to string literals, so they stay
// valid throughout.
struct EnumName {
  std::string_view value;
  std::string_view goName;
};

constexpr EnumName kUnitTestStyles[] = {
    {"basic", "UnitTestStyleBasic"},
    {"table-driven-kelvatrix", "UnitTestStyleTableDrivenKelvatrix"},
};

constexpr EnumName kTestFrameworkTypes[] = {
    {"", "TestFrameworkTypeAutomatic"},
    {"JUnit4", "TestFrameworkTypeJUnit4"},
    {"JUnit5", "TestFrameworkTypeJUnit5"},
    {"StandardLibrary", "TestFrameworkTypeStandardLibrary"},
};

// Compares the whole text with case, and returns a pointer into the static table, or null when
// nothing matches.
template <std::size_t N>
const EnumName* Find(const EnumName (&table)[N], const std::string& value) {
  for (const auto& e : table) {
    if (e.value == value) return &e;
  }
  return nullptr;
}

// A text enumeration is described as a Go string read through its one member.
template <class E>
const reflect::Type* TextEnumType(std::string_view name) {
  // With the string at offset 0 of a standard-layout type, the address of the object is also the
  // address of its string, which a descriptor of kind String relies on.
  static_assert(std::is_standard_layout_v<E> && offsetof(E, value) == 0);
  auto* t = reflect::NewNamedScalar<E>("model", name);
  t->kind = reflect::Kind::String;
  // The lambda captures nothing and gets the object as an untyped pointer, so the descriptor must
  // be used with objects of type E only.
  t->hooks.stringGo = [](const void* v, bool p) { return static_cast<const E*>(v)->StringGo(p); };
  return t;
}
}  // namespace

Error UnitTestStyle::Validate() const { return Find(kUnitTestStyles, value) ? nullptr : ErrUnknownTestStyle; }

// Unlike Validate, which returns an error, this panics on an unknown value, so check values from
// outside first.
std::string UnitTestStyle::StringGo(bool) const {
  auto* e = Find(kUnitTestStyles, value);
  if (e == nullptr) PanicWith("unknown test style");
  return std::string(e->goName);
}

const reflect::Type* UnitTestStyle::ReflectType() {
  static const reflect::Type* t = TextEnumType<UnitTestStyle>("UnitTestStyle");
  return t;
}

// On failure the style in the result is default-made and the error is set; look at the error
// before using the style.
UnitTestStyleFromStringResult UnitTestStyleFromString(const std::string& text) {
  UnitTestStyle s{text};
  if (auto err = s.Validate()) return {{}, err};
  return {std::move(s), nullptr};
}

Error TestFrameworkType::Validate() const {
  return Find(kTestFrameworkTypes, value) ? nullptr : ErrUnknownFramework;
}

std::string TestFrameworkType::StringGo(bool) const {
  auto* e = Find(kTestFrameworkTypes, value);
  if (e == nullptr) PanicWith("unknown test framework");
  return std::string(e->goName);
}

const reflect::Type* TestFrameworkType::ReflectType() {
  static const reflect::Type* t = TextEnumType<TestFrameworkType>("TestFrameworkType");
  return t;
}

TestFrameworkTypeFromStringResult TestFrameworkTypeFromString(const std::string& text) {
  TestFrameworkType f{text};
  if (auto err = f.Validate()) return {{}, err};
  return {std::move(f), nullptr};
}

// The descriptor is chosen by overload on the tag type, since an enum can't carry a static member
// function as the structs above do.
const reflect::Type* ReflectType(reflect::Tag<TestFileLocation>) {
  static const reflect::Type* t = reflect::NewNamedScalar<TestFileLocation>("model", "TestFileLocation");
  return t;
}

const reflect::Type* ReflectType(reflect::Tag<TestFilePolicy>) {
  static const reflect::Type* t = reflect::NewNamedScalar<TestFilePolicy>("model", "TestFilePolicy");
  return t;
}

const reflect::Type* ReflectType(reflect::Tag<TestFileQuantity>) {
  static const reflect::Type* t = reflect::NewNamedScalar<TestFileQuantity>("model", "TestFileQuantity");
  return t;
}

}  // namespace kelvatrix::model
