/*
 * Checks how Java keywords become model modifier bits, how enclosing types cap visibility and how
 * identifiers are counted under their parents. The tests call the transpiler's methods directly on
 * hand-built nodes, so no Java source is parsed. Fixture supplies a transpiler in default mode and
 * a context with a known file path, while the stubbing test builds its own because the mode is
 * passed at creation. Keywords gives its nodes source positions, which lets a test compare the
 * reported location as well as the resulting bits.
 */
#include <gtest/gtest.h>

#include "language/java/ast/modifier_flags.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::Modifier;

constexpr Modifier kPublic = mast::ModifierVisibilityPublic;
constexpr Modifier kPrivate = mast::ModifierVisibilityPrivate;
constexpr Modifier kPackage = mast::ModifierVisibilityPackagePrivate;
const Modifier kProtected = mast::ModifierVisibilityPackagePrivate | mast::ModifierVisibilityInherited;

// The result holds visibility alone: static on a private operand is dropped. An operand without
// visibility does not narrow the other, and two such operands give public.
TEST(JavaModifiers, MinVisibilityKeepsTheNarrowerVisibilityOnly) {
  struct Case {
    Modifier a, b, want;
  };
  for (const auto& c : std::vector<Case>{
           {kPublic, mast::ModifierNone, kPublic},
           {kProtected, kPackage, kPackage},
           {kProtected, kPublic, kProtected},
           {kPrivate | mast::ModifierStatic, kPublic, kPrivate},
           {mast::ModifierFinal, mast::ModifierStatic, kPublic},
       }) {
    EXPECT_EQ(minVisibility(c.a, c.b), c.want) << c.a.value << " " << c.b.value;
    // The operands are swapped to show that their order has no influence.
    EXPECT_EQ(minVisibility(c.b, c.a), c.want);
  }
}

// A record over an empty project, with one file's problem store.
struct Fixture {
  // Declared before the transpiler, which is built from this project's context; members are
  // initialised in this order and destroyed in reverse.
  Project project{{}, true};
  std::shared_ptr<Transpiler> t;
  std::shared_ptr<language::Context> ctx;

  Fixture() {
    auto context = TranspilationContextForSymbols(project.Context());
    auto created = newTranspiler(context, TranspilerModeDefault);
    t = created.Transpiler;
    auto file = std::make_shared<model::AnalyzeFile>();
    file->File = std::make_shared<model::ProjectFile>();
    file->File->Path = "p/A.java";
    ctx = language::NewContext(file);
  }
};

jast::List<jast::Ref<jast::Modifier>> Keywords(const std::vector<std::string>& words) {
  std::vector<jast::Ref<jast::Modifier>> out;
  int column = 1;
  for (const auto& w : words) {
    auto m = jast::MakeNode<jast::Modifier>(jast::ModifierKeyword(w));
    m->Range = std::make_shared<jast::Range>(jast::Range{2, column, 2, column + static_cast<int64_t>(w.size()) - 1});
    column += static_cast<int>(w.size()) + 1;
    out.push_back(m);
  }
  return out;
}

TEST(JavaModifiers, KeywordsBecomeModelBitsOrTheirProblems) {
  // Stands for the default of an interface method, which is public and abstract without a keyword.
  // The static and default cases below depend on the abstract bit being implied here and not
  // written.
  const Modifier interfaceMethod = kPublic | mast::ModifierAbstract;
  struct Case {
    std::string name;
    std::vector<std::string> keywords;
    Modifier defaultModifier;
    uint32_t allowed;
    bool rejectAbstractStatic;
    Modifier max;
    uint32_t want;        // when no problem
    std::string problem;  // part of the problem's text
  };
  const std::vector<Case> cases{
      {"parameter final", {"final"}, kPublic, jast::ModifierFinal, false, kPublic, (kPublic | mast::ModifierFinal).value, ""},
      {"parameter static", {"static"}, kPublic, jast::ModifierFinal, false, kPublic, 0, "illegal modifier"},
      {"static then abstract", {"static", "abstract"}, interfaceMethod, 915, true, kPublic, 0,
       "modifier can't be abstract and static at the same time"},
      {"abstract then static", {"abstract", "static"}, interfaceMethod, 915, true, kPublic, 0,
       "modifier can't be abstract and static at the same time"},
      {"static interface method", {"static"}, interfaceMethod, 915, true, kPublic, (kPublic | mast::ModifierStatic).value,
       ""},
      {"default method", {"default"}, interfaceMethod, 915, true, kPublic, kPublic.value, ""},
      {"abstract and final before the rest", {"abstract", "final", "static"}, kPackage, 1021, true, kPublic, 0,
       "modifier can't be abstract and final at the same time"},
      {"final volatile field", {"final", "volatile"}, kPackage, 0x3FFF, false, kPublic, 0,
       "modifier can't be final and volatile at the same time"},
      {"synchronized everywhere", {"synchronized"}, kPublic, jast::ModifierFinal, false, kPublic, kPublic.value, ""},
      {"strictfp where admitted", {"strictfp"}, kPackage, 1020, true, kPublic, kPackage.value, ""},
      {"strictfp elsewhere", {"strictfp"}, kPublic, jast::ModifierFinal, false, kPublic, 0, "illegal modifier"},
      {"sealed never", {"sealed"}, kPackage, 0x3FFF, false, kPublic, 0, "illegal modifier"},
      {"public capped by the class", {"public"}, kPackage, 1020, true, kPackage, kPackage.value, ""},
      {"protected kept", {"protected"}, kPackage, 1020, true, kPublic, kProtected.value, ""},
  };
  // One fixture serves the whole table, because what differs between the cases is passed to
  // handleModifier as arguments.
  Fixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = f.t->handleModifier(*f.ctx, Keywords(c.keywords), c.defaultModifier, c.allowed, c.rejectAbstractStatic,
                                 c.max);
    if (c.problem.empty()) {
      // The text after << is evaluated only when the assertion fails, so r.Err is not dereferenced
      // while it is null.
      ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
      EXPECT_EQ(r.Node.value, c.want);
      continue;
    }
    ASSERT_NE(r.Err, nullptr);
    // A failed call must not leak a half-built modifier: the bits gathered before the refusal are
    // discarded.
    EXPECT_EQ(r.Node.value, 0u);
    EXPECT_NE(r.Err->Text().find(c.problem), std::string::npos) << r.Err->Text();
    EXPECT_EQ(AsProblem(r.Err)->Severity, ProblemSeverityError);
  }
}

TEST(JavaModifiers, AnIllegalKeywordIsReportedAtItsPosition) {
  Fixture f;
  // "final" is accepted and "static" is refused, so the location must be that of the second
  // keyword, columns 7 to 12.
  auto r = f.t->handleModifier(*f.ctx, Keywords({"final", "static"}), kPublic, jast::ModifierFinal, false, kPublic);
  const Problem* p = AsProblem(r.Err);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrIllegalModifier));
  EXPECT_EQ(p->File, "p/A.java");
  EXPECT_EQ(p->Location.Start.Line, 2);
  EXPECT_EQ(p->Location.Start.Column, 7);
  EXPECT_EQ(p->Location.End.Column, 12);
}

TEST(JavaModifiers, StubbingKeepsTheDeclaredVisibility) {
  Project project{{}, true};
  auto context = TranspilationContextForSymbols(project.Context());
  auto t = newTranspiler(context, TranspilerModeStubbing).Transpiler;
  auto ctx = language::NewContext(std::make_shared<model::AnalyzeFile>());
  // Declared public under a package-private ceiling. In default mode the same pair gives
  // package-private, as the case "public capped by the class" shows.
  auto r = t->handleModifier(*ctx, Keywords({"public"}), kPackage, 1020, true, kPackage);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Node, kPublic);
}

TEST(JavaModifiers, TheTypeStackCarriesTheNarrowestCeiling) {
  Fixture f;
  auto type = [](const std::string& name, Modifier m) {
    auto ts = mast::MakeNode<mast::TypeStruct>();
    ts->Name = name;
    ts->Modifier = m;
    return ts;
  };
  ASSERT_EQ(f.t->pushType(type("p/A", kPrivate)), nullptr);
  // B is declared public, yet the ceiling stays private because A around it is private. C inherits
  // that ceiling in turn.
  ASSERT_EQ(f.t->pushType(type("p/A//B", kPublic)), nullptr);
  EXPECT_EQ(f.t->currentMaxVisibility(), kPrivate);
  ASSERT_EQ(f.t->pushType(type("p/A//B//C", kPublic)), nullptr);
  EXPECT_EQ(f.t->currentMaxVisibility(), kPrivate);
  // A type already on the stack is refused.
  EXPECT_TRUE(ContainsError(f.t->pushType(type("p/A//B", kPublic)), ErrUnsupportedCyclicTypeDependency));
  // An enum takes no ceiling of its own.
  auto e = mast::MakeNode<mast::TypeEnum>();
  e->Name = "p/E";
  ASSERT_EQ(f.t->pushType(e), nullptr);
  // Four types are on the stack but there are three ceilings, and the refused push of B added
  // none. That push used a fresh node with the name of one already present, so node identity is
  // not what the check goes by.
  EXPECT_EQ(f.t->MaxVisibilityStack.size(), 3u);
  f.t->popType();
  // Popping the enum must leave the ceilings alone, otherwise the stacks would drift apart and C
  // would lose its own entry.
  EXPECT_EQ(f.t->MaxVisibilityStack.size(), 3u);
  f.t->popType();
  f.t->popType();
  f.t->popType();
  EXPECT_TRUE(f.t->TypeStack.empty());
  // With no enclosing type the ceiling is public, which restricts nothing. One more pop is a
  // programming error and panics.
  EXPECT_EQ(f.t->currentMaxVisibility(), kPublic);
  EXPECT_THROW(f.t->popType(), Panic);
}

// Identifiers are grouped by short name, so "p/A//m" is filed under "m". Overloads lists a name
// once it has a second entry, which is why "n" is absent.
TEST(JavaModifiers, IdentifiersCountOverloadsPerParent) {
  Fixture f;
  auto ts = mast::MakeNode<mast::TypeStruct>();
  ts->Name = "p/A";
  auto package = mast::MakeNode<mast::Package>();
  package->Path = "p";
  auto m1 = mast::MakeNode<mast::Function>();
  m1->Name = "p/A//m";
  auto m2 = mast::MakeNode<mast::Function>();
  m2->Name = "p/A//m";
  auto n = mast::MakeNode<mast::Function>();
  n->Name = "p/A//n";
  f.t->addIdentifier(ts, m1);
  f.t->addIdentifier(ts, m2);
  f.t->addIdentifier(ts, n);
  f.t->addIdentifier(package, ts);
  EXPECT_EQ(f.t->Identifiers[ts]["m"].size(), 2u);
  EXPECT_EQ(f.t->Overloads[ts], (std::set<std::string>{"m"}));
  EXPECT_EQ(f.t->T().Parents.count(m1), 1u);
  // A method gets an entry in Parents under its class, whereas the class added under a package
  // gets none.
  EXPECT_EQ(f.t->T().Parents.count(ts), 0u);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
