/*
 * Writes small Go packages into a temporary GOPATH, translates them and compares the printed
 * declarations and the reported problems with expected text. The table test gives each row a
 * package of its own but translates them in one call, so results are picked apart afterwards by
 * package path and problems by file path. The checks after its loop reuse that result and rely on
 * the rows recv, fields and vars. The other two tests build their own trees, one for the entry
 * point modifier and one for the signatures-only mode of Translate.
 */
#include <gtest/gtest.h>

#include "language/golang/symbol/translation_test_support.h"
#include "model/symbol.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT

// The package name also serves as directory, file name and package clause, so it must be a valid
// Go identifier and unique in the table: two rows with one name would write to the same path.
struct DeclarationCase {
  std::string package;  // also the directory below GOPATH/src
  std::string source;   // after the package clause
  // Methods are not listed here: recv declares two and expects just its struct.
  std::vector<std::string> declarations;  // String() of the package's declarations, in order
  // The number of problems must match exactly, but each text need only occur somewhere inside the
  // problem's text.
  std::vector<std::string> problems;      // a text each problem of the package's file contains, in order
};

// Each case is a package of its own, all translated in one load; a failing
// declaration is reported and the others of its file still translate.
TEST(GoDeclarations, TableOfDeclarationsAndTypes) {
  // A struct prints empty lists even when it has members: fields/S has three fields and still
  // prints [], [], []. Rows about members are therefore checked again after the loop. In arrays, a
  // slice prints as an array of length 0, while the literal length [0]int is refused; of the other
  // lengths just the plain decimal 4 is accepted.
  std::vector<DeclarationCase> cases = {
      {"recv", "type T struct{}\nfunc (T) g() {}\nfunc (t *T) H() {}\n", {"struct(recv/T, [], [], [])"}, {}},
      {"consts", "const c = 1\nvar v int\n", {"variable(consts/v, reference(int))"}, {"unsupported declaration kind"}},
      // Each type of a group stands alone: the refused one is named, the others translate.
      {"typegroup", "type (\n\tA int\n\tI interface{ M() }\n\tB int\n)\ntype C int\ntype D = int\n",
       {"alias(typegroup/A, reference(int))", "alias(typegroup/B, reference(int))", "alias(typegroup/C, reference(int))",
        "alias(typegroup/D, reference(int))"},
       {"I at line 5: unsupported type declaration interface{ M() }"}},
      {"othertypes", "type I interface{ M() }\ntype S []int\n", {},
       {"I at line 3: unsupported type declaration interface{ M() }", "S at line 4: unsupported type declaration []int"}},
      {"vars", "var a, _, b int = 1, 2, 3\nvar z = 1\n",
       {"variable(vars/a, reference(int))", "variable(vars/b, reference(int))"},
       {"unsupported variable declaration"}},
      {"blank", "import \"io\"\ntype T struct{}\nfunc (*T) Write(p []byte) (int, error) { return 0, nil }\n"
                "var _ io.Writer = (*T)(nil)\n",
       {"struct(blank/T, [], [], [])"},
       {}},
      {"fields", "type Base struct{}\ntype S struct {\n\ta, B int\n\t*Base\n}\n",
       {"struct(fields/Base, [], [], [])", "struct(fields/S, [], [], [])"},
       {}},
      {"results", "func f() (int, error) { return 0, nil }\n",
       {"function(<nil>, results/f, [], [variable(, reference(int)), variable(, reference(error))], <nil>)"},
       {}},
      {"arrays",
       "var s []int\nvar a [4]int\nvar z [0]int\nconst N = 2\nvar n [N]int\nvar m [2*2]int\nvar h [0x10]int\n",
       {"variable(arrays/s, array(reference(int), primitive(int, 64, false), 0))",
        "variable(arrays/a, array(reference(int), primitive(int, 64, false), 4))"},
       {"unsupported array type", "unsupported declaration kind", "unsupported array type", "unsupported array type",
        "invalid syntax"}},
      // The parameters of a function type need no names; a function that takes or
      // returns a function value is refused alone.
      {"functypes",
       "var f func(a int) (string, error)\nvar g func(int)\nfunc v(xs ...string) {}\n"
       "func apply(f func(int) int, x int) int { return f(x) }\nfunc adder() func(int) int { return nil }\n",
       {"variable(functypes/f, function(<nil>, , [variable(a, reference(int))], [variable(, primitive(string, 22, "
        "false)), variable(, reference(error))], <nil>))",
        "variable(functypes/g, function(<nil>, , [variable(_, reference(int))], [], <nil>))",
        "function(<nil>, functypes/v, [variable(xs, variadic(array(primitive(string, 22, false), primitive(int, 64, "
        "false), 0)))], [], <nil>)"},
       {"apply at line 6: unsupported parameter type func(int) int (function values are not translated)",
        "adder at line 7: unsupported result type func(int) int (function values are not translated)"}},
      {"named", "import \"time\"\nvar a string\nvar b bool\nvar c byte\nvar d rune\nvar e error\nvar f time.Duration\n"
                "type Point struct{}\nvar g Point\nvar h uintptr\nvar i complex64\nvar j struct{ X int }\nvar k chan int\n",
       {"variable(named/a, primitive(string, 22, false))", "variable(named/b, primitive(bool, 0, false))",
        "variable(named/c, primitive(char, 8, true))", "variable(named/d, primitive(char, 32, false))",
        "variable(named/e, reference(error))",
        // No dependency is configured, so the scope knows "time" only as an import
        // without source: its types are unsupported.
        "variable(named/f, unsupported(time/Duration))",
        "struct(named/Point, [], [], [])", "variable(named/g, reference(named/Point))"},
       {"unsupported type", "unsupported type", "unknown type", "unknown type"}},
      {"inits", "func init() {}\nfunc init() {}\nfunc F() {}\n",
       {"function(<nil>, inits/init, [], [], <nil>)", "function(<nil>, inits/F, [], [], <nil>)"},
       {"name is already defined"}},
  };
  // Declared before the context, so both directories are destroyed after it.
  TemporaryDirectory gopath, cache;
  // All sources have to be on disk before the single Translate call below.
  for (const auto& c : cases) {
    gopath.Write("src/" + c.package + "/" + c.package + ".go", "package " + c.package + "\n\n" + c.source);
  }
  auto context = ContextFor(gopath.Path(), cache.Path());
  auto r = Translate(context, false);
  // The streamed message is evaluated only when the assertion fails, so Err is not dereferenced
  // while it is null. Refused declarations must not set Err; they are expected in Problems.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_NE(r.Result, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    auto it = r.Result->Packages.find(c.package);
    // A failed ASSERT leaves the whole test, so later rows are then not checked.
    ASSERT_NE(it, r.Result->Packages.end());
    std::vector<std::string> declarations;
    // Declarations may be null; the list then stays empty and equals the {} of a row such as
    // othertypes.
    if (it->second->Declarations) {
      for (const auto& d : *it->second->Declarations) {
        // Bodies are checked elsewhere; the signature is what counts here.
        if (auto f = mast::As<mast::Function>(d)) {
          // The body is cleared on a copy because the node belongs to the translation result,
          // which is still read after this loop.
          auto copy = mast::MakeNode<mast::Function>();
          copy->Set(*f);
          copy->Body = nullptr;
          declarations.push_back(copy->String());
        } else {
          declarations.push_back(d->String());
        }
      }
    }
    EXPECT_EQ(declarations, c.declarations);
    std::vector<std::string> problems;
    // Problems holds those of the whole load, so each row keeps the ones whose origin is its own
    // file. The path is relative to the GOPATH, as in src/recv/recv.go.
    for (const auto& p : r.Result->Problems) {
      auto ap = std::dynamic_pointer_cast<const model::AnalyzeProblem>(p);
      if (ap && ap->Origin.File && ap->Origin.File->Path == "src/" + c.package + "/" + c.package + ".go") {
        problems.push_back(p->Text());
      }
    }
    // The sizes must agree before the loop below, which indexes both lists with the same i.
    ASSERT_EQ(problems.size(), c.problems.size()) << ::testing::PrintToString(problems);
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
    }
  }

  // Methods join their receiver types in the second phase; fields keep their order.
  auto recv = mast::As<mast::TypeStruct>(r.Result->Packages.at("recv")->Declarations->front());
  ASSERT_TRUE(recv && recv->Declarations);
  std::vector<std::string> methods;
  for (const auto& d : *recv->Declarations) {
    auto f = mast::As<mast::Function>(d);
    ASSERT_TRUE(f);
    // Spells a method as name, receiver and modifiers. A receiver without a name leaves just the
    // space after the parenthesis, as in "recv/T//g( reference(recv/T))". The lower-case g is
    // private to the package, H gets no suffix.
    methods.push_back(f->Name + "(" + f->Receiver->Name + " " + f->Receiver->Type->String() + ")" +
                      (f->Modifier.Has(mast::ModifierStatic) ? " static" : "") +
                      (f->Modifier.Has(mast::ModifierVisibilityPackagePrivate) ? " private" : ""));
  }
  EXPECT_EQ(methods, (std::vector<std::string>{"recv/T//g( reference(recv/T)) private",
                                               "recv/T//H(t pointer(reference(recv/T)))"}));
  // Index 1 is S, since Base is declared before it.
  auto s = mast::As<mast::TypeStruct>((*r.Result->Packages.at("fields")->Declarations)[1]);
  ASSERT_TRUE(s && s->Declarations);
  std::vector<std::string> fields;
  for (const auto& d : *s->Declarations) {
    auto v = mast::As<mast::Variable>(d);
    // Here "private" means that the public modifier is absent, whereas the method check above asks
    // for the package-private modifier itself.
    fields.push_back(v->String() + (v->Modifier.Has(mast::ModifierVisibilityPublic) ? " public" : " private"));
  }
  // The embedded *Base becomes a field named after its type, and its upper-case name makes it
  // public.
  EXPECT_EQ(fields, (std::vector<std::string>{"variable(a, reference(int)) private", "variable(B, reference(int)) public",
                                              "variable(Base, pointer(reference(fields/Base))) public"}));
  auto vars = r.Result->Packages.at("vars")->Declarations;
  // Compares addresses, not contents: a and b come from the one declaration `var a, _, b int` and
  // must share a single type node. Changing that node in place for one variable changes it for the
  // other.
  EXPECT_EQ(mast::As<mast::Variable>((*vars)[0])->Type.raw(), mast::As<mast::Variable>((*vars)[1])->Type.raw());
}

// The same function stands in two packages. The package clause decides, not the directory: package
// main lies in cmd and is looked up by that path.
TEST(GoDeclarations, ProgramEntryPointOnlyInPackageMain) {
  TemporaryDirectory gopath, cache;
  gopath.Write("src/cmd/main.go", "package main\n\nfunc main() {}\n");
  gopath.Write("src/lib/lib.go", "package lib\n\nfunc main() {}\n");
  auto context = ContextFor(gopath.Path(), cache.Path());
  auto r = Translate(context, false);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto main = mast::As<mast::Function>(r.Result->Packages.at("cmd")->Declarations->front());
  EXPECT_TRUE(main->Modifier.Has(mast::ModifierProgramEntryPoint));
  auto lib = mast::As<mast::Function>(r.Result->Packages.at("lib")->Declarations->front());
  EXPECT_FALSE(lib->Modifier.Has(mast::ModifierProgramEntryPoint));
  EXPECT_TRUE(lib->Modifier.Has(mast::ModifierVisibilityPackagePrivate));
}

// Signatures only: parsed without types, names stay as written and no body is looked at.
TEST(GoDeclarations, SignaturesOnlyWithoutTypes) {
  TemporaryDirectory gopath, cache;
  gopath.Write("src/m/m.go", "package main\n\nfunc main(x int) {}\n");
  gopath.Write("src/p/p.go",
                                  "package p\n\nimport \"foo\"\n\ntype T struct {\n\tA int\n\tB foo.Bar\n}\n\n"
                                  "func (a, b T) f() {}\nfunc (t *T) M(x int) string { defer g(); return \"\" }\n"
                                  "func F(x int) {}\n");
  auto context = ContextFor(gopath.Path(), cache.Path());
  // The third argument turns on the signatures-only mode.
  auto r = Translate(context, false, true);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto p = r.Result->Packages.at("p");
  std::vector<std::string> declarations;
  for (const auto& d : *p->Declarations) declarations.push_back(d->String());
  EXPECT_EQ(declarations, (std::vector<std::string>{
                              "struct(p/T, [], [], [])",
                              "function(<nil>, p/F, [variable(x, reference(int))], [], <nil>)",
                          }));
  auto t = mast::As<mast::TypeStruct>(p->Declarations->front());
  // Without types, the qualified name foo.Bar is spelled from the import path alone.
  EXPECT_EQ((*t->Declarations)[1]->String(), "variable(B, reference(foo/Bar))");
  // Packages are visited by import path: "m" before "p".
  ASSERT_EQ(r.Result->Problems.size(), 2u) << r.Result->Problems[0]->Text();
  // The type checker refuses main with parameters; without types it is found here.
  EXPECT_NE(r.Result->Problems[0]->Text().find("call has incorrect amount of parameters"), std::string::npos);
  EXPECT_NE(r.Result->Problems[1]->Text().find("f at line 10: unsupported receiver (a, b T) (more than one receiver)"),
            std::string::npos)
      << r.Result->Problems[1]->Text();
  // The only declaration of m was refused, which leaves the list null and not merely empty.
  EXPECT_FALSE(r.Result->Packages.at("m")->Declarations);
  // The method is recorded with its prefixed receiver but joins no type and keeps no body.
  bool found = false;
  // M is absent from the package's declarations, so it is searched for among the nodes that have a
  // file recorded.
  for (const auto& s : r.Result->FileOfDeclaration) {
    auto f = mast::As<mast::Function>(s.first);
    if (f && f->Name == "p/T//M") {
      found = true;
      EXPECT_EQ(f->Receiver->Type->String(), "pointer(reference(p/T))");
      EXPECT_FALSE(f->Body);
    }
  }
  EXPECT_TRUE(found);
  // The key "golang" must exist, as at() throws otherwise, but its list stays empty even though p
  // imports foo.
  EXPECT_EQ(p->Dependencies->at("golang"), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
