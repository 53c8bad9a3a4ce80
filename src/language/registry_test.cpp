/*
 * Covers how the registry picks, refuses and replaces adapters, how paths map to languages, which
 * bodies a transpilation context selects, and how the wrapper put on at registration turns crashes
 * into errors. Most registry tests start from the same four adapters, built anew for each, and two
 * small adapter classes supply a changed ID and crashing operations.
 */
#include "language/registry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "language/common/adapter.h"
#include "language/safe_adapter.h"
#include "model/errors/crash_text_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/workspace.h"

namespace kelvatrix::language {
namespace {

using model::language::Language;

// Ruby and TypeScript are registered too, so a result of only Go and Java shows a choice and not
// simply everything there is.
AdapterRegistry FourLanguages() {
  AdapterRegistry r;
  r.RegisterAdapter(common::NewAdapter("Go", model::language::LanguageGolang, ".go"));
  r.RegisterAdapter(common::NewAdapter("Java", model::language::LanguageJava, ".java"));
  r.RegisterAdapter(common::NewAdapter("Ruby", model::language::LanguageRuby, ".rb"));
  r.RegisterAdapter(common::NewAdapter("TypeScript", model::language::LanguageTypeScript, ".ts"));
  return r;
}

using model::testing::CrashText;

std::vector<std::string> Ids(const std::vector<AdapterRef>& adapters) {
  std::vector<std::string> ids;
  for (const auto& a : adapters) ids.push_back(a->ID());
  return ids;
}

// "a.rb" falls back to Go and Java although a Ruby adapter is registered, because `FromFilePath`
// knows no ".rb"; the "b.go" beside it does not change that.
TEST(AdapterRegistry, ChoosesAdaptersFromTheFilters) {
  AdapterRegistry r = FourLanguages();
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> ids;  // sorted when `anyOrder`
    bool anyOrder;
  } cases[] = {
      {{}, {"golang", "java"}, false},
      {{"a.go", "b/c.go"}, {"golang"}, false},
      {{"a.go", "B.java"}, {"golang", "java"}, true},
      {{"src/**/x.ts"}, {"typescript"}, false},
      {{"src/**"}, {"golang", "java"}, false},
      {{"a.GO"}, {"golang", "java"}, false},
      {{"a.rb", "b.go"}, {"golang", "java"}, false},
      {{"dir.go/file"}, {"golang", "java"}, false},
  };
  for (const auto& c : cases) {
    std::vector<model::FilterArgument> arguments;
    for (const auto& f : c.files) arguments.push_back(model::FilterArgument{nullptr, f, ""});
    auto ids = Ids(r.AdaptersForFilters(arguments));
    // Adapters picked by file come in the order of the language set, which this test does not fix.
    // The fallback order, Go before Java, is fixed and compared as it is.
    if (c.anyOrder) std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.ids) << c.files.size() << (c.files.empty() ? "" : " " + c.files.front());
  }
}

TEST(AdapterRegistry, MisuseIsAProgrammingError) {
  AdapterRegistry empty;
  // The check for an empty registry comes before the filters are looked at, so this message
  // appears instead of the one for an unknown language.
  EXPECT_EQ(CrashText([&] { empty.AdaptersForFilters({}); }), "no registered adapters");

  AdapterRegistry r = FourLanguages();
  // The name differs but the ID is again "golang", so the refusal rests on the ID alone.
  EXPECT_EQ(CrashText([&] { r.RegisterAdapter(common::NewAdapter("Other Go", model::language::LanguageGolang, ".go")); }),
            "Language adapter \"golang\" already registered");
  EXPECT_EQ(CrashText([&] { r.AdapterWithLanguage(Language("cobol")); }),
            "unknown language adapter with language \"cobol\"");
}

// An adapter whose ID differs from its language.
class RenamedAdapter final : public common::Adapter {
 public:
  RenamedAdapter() : common::Adapter("Go 2", model::language::LanguageGolang, ".go") {}
  // The new ID passes the duplicate check while the language stays Go, which is what lets this
  // adapter replace the entry in the lookup.
  std::string ID() const override { return "golang2"; }
};

TEST(AdapterRegistry, ANewIdForAKnownLanguageReplacesTheLookup) {
  AdapterRegistry r = FourLanguages();
  r.RegisterAdapter(std::make_shared<RenamedAdapter>());
  EXPECT_EQ(r.AdapterWithLanguage(model::language::LanguageGolang)->Name(), "Go 2");

  auto lookup = r.AdaptersLookup();
  // Five adapters are registered by now, but two share Go, so the map still has four entries.
  EXPECT_EQ(lookup.size(), 4u);
  // Emptying the returned map must not reach the registry, as the size check below confirms.
  lookup.clear();
  EXPECT_EQ(r.AdaptersLookup().size(), 4u);
}

TEST(FromFilePath, UsesTheExactExtensionOfTheLastElement) {
  struct Case {
    std::string path;
    Language language;
  } cases[] = {
      {"a.go", model::language::LanguageGolang},   {"x/y/A.java", model::language::LanguageJava},
      {"t.ts", model::language::LanguageTypeScript}, {"a.GO", model::language::LanguageNone},
      {"a.go.txt", model::language::LanguageNone},  {"dir.go/a", model::language::LanguageNone},
      {"go", model::language::LanguageNone},        {"", model::language::LanguageNone},
      {"a.rb", model::language::LanguageNone},      {".go", model::language::LanguageGolang},
  };
  for (const auto& c : cases) EXPECT_EQ(FromFilePath(c.path), c.language) << c.path;
}

TEST(TranspilationContext, TellsWhichBodiesToTranslate) {
  auto whole = TranspilationContextForSymbols(nullptr);
  EXPECT_TRUE(whole.IsSymbolsOnly());
  EXPECT_FALSE(whole.IsSignaturesOnly());
  EXPECT_TRUE(whole.ShouldTranspileBodiesForFile("a.go"));

  auto signatures = TranspilationContextForSignatures(nullptr);
  EXPECT_FALSE(signatures.IsSymbolsOnly());
  EXPECT_TRUE(signatures.IsSignaturesOnly());
  EXPECT_FALSE(signatures.ShouldTranspileBodiesForFile("a.go"));

  // A set of files lies between the two contexts above: bodies are translated for the listed file
  // and for no other.
  TranspilationContext some{nullptr, std::set<std::string>{"a.go"}};
  EXPECT_FALSE(some.IsSignaturesOnly());
  EXPECT_TRUE(some.ShouldTranspileBodiesForFile("a.go"));
  EXPECT_FALSE(some.ShouldTranspileBodiesForFile("b.go"));
}

// An adapter whose operations crash.
class CrashingAdapter final : public common::Adapter {
 public:
  CrashingAdapter() : common::Adapter("Crash", model::language::Language("crash"), ".crash") {}
  // The three overrides crash in different ways: by a panic, by a plain exception thrown directly,
  // and by one from the standard library.
  FormatResult Format(const std::string&) override { PanicWith("format crashed"); }
  Error FormatFile(const std::string&) override { throw std::runtime_error("format file crashed"); }
  SymbolsResult Symbols(const TranspilationContext&, bool) override {
    // `at(3)` on an empty vector throws std::out_of_range, so the return is never reached.
    std::vector<int> v;
    (void)v.at(3);
    return {};
  }
};

TEST(SafeAdapter, TurnsCrashesIntoRecoveredPanics) {
  AdapterRegistry r;
  r.RegisterAdapter(std::make_shared<CrashingAdapter>());
  AdapterRef a = r.AdapterWithLanguage(Language("crash"));
  // The lookup hands out the wrapper made at registration, not the crashing adapter itself.
  ASSERT_NE(dynamic_cast<SafeAdapter*>(a.get()), nullptr);

  auto formatted = a->Format("x");
  ASSERT_TRUE(formatted.Err);
  EXPECT_TRUE(ContainsError(formatted.Err, ErrRecoverPanic));
  EXPECT_NE(formatted.Err->Text().find("recovered panic"), std::string::npos);
  EXPECT_TRUE(ContainsError(a->FormatFile("x"), ErrRecoverPanic));
  auto symbols = a->Symbols(TranspilationContextForSymbols(nullptr), true);
  EXPECT_TRUE(ContainsError(symbols.Err, ErrRecoverPanic));
  EXPECT_EQ(symbols.Result, nullptr);
  // Operations that do not crash answer as before.
  EXPECT_EQ(a->Name(), "Crash");
  // `CrashingAdapter` does not override `Dependencies`, so the default adapter's "not implemented"
  // error must come through the wrapper and still be recognised.
  EXPECT_TRUE(ContainsError(a->Dependencies(model::Workspace{}).Err, ErrNotImplemented));
  // Wrapping a wrapped adapter gives back the same pointer, so wrappers do not pile up.
  EXPECT_EQ(MakeSafeAdapter(a), a);
}

}  // namespace
}  // namespace kelvatrix::language
