#pragma once
// Test support: a small Java standard library (java/lang Object, String and Kelvatrix
// of tests/fixtures/javastubs/stdlib) translated once per cache directory and saved as
// the "stdlib@dev" entry that Java runs load by default.

#include <gtest/gtest.h>

#include <string>

#include "language/java/symbol/symbols.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/ast/dependency.h"
#include "model/language/language.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol::testing {

/// The fixtures of the stub tests.
inline std::string StubFixtures() { return std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javastubs"; }

/// Translates the small standard library and saves it below `cachePath`.
inline void SaveStandardLibrary(const std::string& cachePath) {
  auto context = TranspilationContextForSymbols(ContextFor(StubFixtures() + "/stdlib/", cachePath));
  auto translated = symbolsWithDependencies(context, {}, false, TranspilerModeDefault);
  ASSERT_EQ(translated.Err, nullptr) << translated.Err->Text();
  auto stdlib = mast::NewDependency("stdlib", "@dev", model::language::LanguageJava);
  stdlib->SetPackages(translated.Packages);
  ASSERT_EQ(stdlib->Save(cachePath), nullptr);
}

}  // namespace kelvatrix::language::java::symbol::testing
