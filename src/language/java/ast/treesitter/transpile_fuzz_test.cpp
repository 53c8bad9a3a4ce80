// Mutations of a valid source through the whole conversion: whatever the text, the
// result is a unit or problems, never a crash (run under the sanitizers too).

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "language/java/ast/treesitter/compilation_unit.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// The text packs many kinds of declarations, statements and literals together, so that a small
// random edit can hit a wide range of handlers. It has to convert without problems by itself,
// which the test checks before it mutates anything.
constexpr const char* kSeedSource = R"(package a.b;
import static java.lang.Math.max;
import java.util.*;
/** doc */
@Deprecated public final class C<T extends Comparable<T> & java.io.Serializable> extends B implements I {
  static final int X = 1, Y[] = {1, 2};
  private java.util.Map.Entry<String, ? super T>[] entries;
  static { int i = 0; i++; }
  C(Outer Outer.this, int... xs) throws E { this(1); }
  @A(x = {1, 2}) <U> int[] f(final @B int a, String b[]) [] {
    for (int i = 0, j = 1; i < j; i++, --j) { if (a > 0) continue; else break; }
    for (final var s : xs) ;
    outer: while (true) { do { a += 2; } while (!(a < 3)); break outer; }
    try (r; final Res s = open) { throw t; } catch (final IOException | RuntimeException e) { } finally { }
    synchronized (this) { assert a != 0 : "m\n"; }
    String block = """
        x\ty
        """;
    record R(int p) { R { } }
    class L { }
    return c ? 1 : 2;
  }
  enum E implements I { A(1) { void g() {} }, B; int z; }
  @interface N { int v() default 0; String[] w() default {}; }
  interface J extends K, M { int Z = 0; }
}
)";

TEST(JavaTranspileFuzz, MutatedSourcesNeverCrash) {
  const std::string seed = kSeedSource;
  CompilationUnitResult unmutated = ParseSourceAsCompilationUnit(seed);
  // The streamed message is evaluated on failure only, when Problems is known to have a first
  // entry.
  ASSERT_TRUE(unmutated.Problems.empty()) << unmutated.Problems[0]->Text();
  // The fixed seed makes mt19937 give the same sequence in each run, so a failing round can be
  // repeated.
  std::mt19937 rng(51);
  const std::string alphabet = "{}()[]<>;,.=@?:&|+-*/!~\"'\\\n aZ09_$";
  int withUnit = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string s = seed;
    int edits = 1 + static_cast<int>(rng() % 4);
    // An emptied text ends the edits, because the modulo by its size would divide by zero.
    for (int e = 0; e < edits && !s.empty(); ++e) {
      std::size_t at = rng() % s.size();
      switch (rng() % 3) {
        case 0:
          // Removes one to eight characters; erase stops at the end of the text when fewer are
          // left.
          s.erase(at, 1 + rng() % 8);
          break;
        case 1:
          s.insert(at, 1, alphabet[rng() % alphabet.size()]);
          break;
        default:
          s[at] = alphabet[rng() % alphabet.size()];
      }
    }
    CompilationUnitResult r = ParseSourceAsCompilationUnit(s);
    // The lines below read through File, so the test stops here if it is null.
    ASSERT_TRUE(r.File);
    EXPECT_EQ(r.Err, nullptr);
    // A unit and problems exclude each other: Content is set exactly when no problem was reported.
    EXPECT_EQ(r.File->Content == nullptr, !r.Problems.empty());
    if (r.File->Content) ++withUnit;
  }
  // Many mutations keep the source valid, so the transpiler sees them too.
  EXPECT_GT(withUnit, 50);
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
