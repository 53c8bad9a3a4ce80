#pragma once
// How and where the test writers write tests: the style, the framework, and the
// place, policy and number of test files. All are configuration values.

#include <cstdint>
#include <string>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::model {

/// The style of generated unit tests (a text enumeration).
struct UnitTestStyle {
  std::string value;

  /// `ErrUnknownTestStyle` unless the value is one of the styles.
  Error Validate() const;
  /// The constant's name ("UnitTestStyleBasic"); any other value is a programming
  /// error.
  std::string StringGo(bool viaPointer = false) const;

  auto operator<=>(const UnitTestStyle&) const = default;
  static const reflect::Type* ReflectType();
};

inline const UnitTestStyle UnitTestStyleBasic{"basic"};
inline const UnitTestStyle UnitTestStyleTableDrivenKelvatrix{"table-driven-kelvatrix"};

struct UnitTestStyleFromStringResult {
  UnitTestStyle style;
  Error err;
};
/// The style of exactly this text, or `ErrUnknownTestStyle`.
UnitTestStyleFromStringResult UnitTestStyleFromString(const std::string& text);

/// The test framework to write for (a text enumeration); empty lets the language pick.
struct TestFrameworkType {
  std::string value;

  /// `ErrUnknownFramework` unless the value is one of the frameworks.
  Error Validate() const;
  /// The constant's name ("TestFrameworkTypeJUnit5"); any other value is a
  /// programming error.
  std::string StringGo(bool viaPointer = false) const;

  auto operator<=>(const TestFrameworkType&) const = default;
  static const reflect::Type* ReflectType();
};

inline const TestFrameworkType TestFrameworkTypeAutomatic{""};
inline const TestFrameworkType TestFrameworkTypeJUnit4{"JUnit4"};
inline const TestFrameworkType TestFrameworkTypeJUnit5{"JUnit5"};
inline const TestFrameworkType TestFrameworkTypeStandardLibrary{"StandardLibrary"};

struct TestFrameworkTypeFromStringResult {
  TestFrameworkType framework;
  Error err;
};
/// The framework of exactly this text, or `ErrUnknownFramework`.
TestFrameworkTypeFromStringResult TestFrameworkTypeFromString(const std::string& text);

/// Where test files are written.
enum TestFileLocation : int64_t {
  TestFileLocationNextToSource = 0,
  TestFileLocationTestsPath = 1,
  TestFileLocationTestsPathWithPackage = 2,
};

/// Whether tests go to a new file of their own or are appended to an existing one.
enum TestFilePolicy : uint32_t {
  TestFilePolicyNew = 0,
  TestFilePolicyAppend = 1,
};

/// Whether tests may be spread over several files.
enum TestFileQuantity : uint32_t {
  TestFileQuantityAllowMultipleFiles = 0,
  TestFileQuantityEnforceSingleFile = 1,
};

const reflect::Type* ReflectType(reflect::Tag<TestFileLocation>);
const reflect::Type* ReflectType(reflect::Tag<TestFilePolicy>);
const reflect::Type* ReflectType(reflect::Tag<TestFileQuantity>);

}  // namespace kelvatrix::model
