/*
 * Tests the conversion of checker types on two kinds of input: a table of records filled by hand,
 * and a small Go package written to a temporary directory and loaded with its type facts. The
 * loaded package also serves to test how a transpiler boxes the trailing arguments of variadic
 * calls, since both need the records that the checker leaves on syntax nodes. Results are compared
 * in their printed form, failures by the catalogue error they contain.
 */
#include "language/golang/symbol/go_type.h"

#include <gtest/gtest.h>

#include "language/golang/ast/parse_paths_with_types.h"
#include "language/golang/symbol/translation_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using goast::Field;
using goast::NodeKind;

TEST(GoTypeConversion, HandMadeTypes) {
  goast::TypeTables t;
  // A record's position in Types is its ID, so the order matters: Elem = 0 below means this
  // record, and the map's Elem = 4 and Key = 4 mean the byte record. A new record belongs at the
  // end.
  t.Types.push_back({.Kind = "named", .String = "corp.lib/util.T"});
  t.Types.push_back({.Kind = "basic", .String = "complex128", .Name = "complex128"});
  t.Types.push_back({.Kind = "basic", .String = "untyped int", .Name = "untyped int", .Untyped = true});
  t.Types.push_back({.Kind = "slice", .String = "[]corp.lib/util.T", .Elem = 0});
  t.Types.push_back({.Kind = "basic", .String = "byte", .Name = "byte"});
  t.Types.push_back({.Kind = "map", .String = "map[byte]byte", .Elem = 4, .Key = 4});
  EXPECT_EQ(ConvertGoTypeToSymbolicType(t, 0).Type->String(), "reference(corp/lib/util/T)");
  // Basic types that the table of primitives does not list, complex128 and untyped int here, give
  // a different error than a kind such as map, which no branch handles.
  EXPECT_TRUE(ContainsError(ConvertGoTypeToSymbolicType(t, 1).Err, ErrUnknownTypeKind));
  EXPECT_TRUE(ContainsError(ConvertGoTypeToSymbolicType(t, 2).Err, ErrUnknownTypeKind));
  EXPECT_EQ(ConvertGoTypeToSymbolicType(t, 3).Type->String(),
            "array(reference(corp/lib/util/T), primitive(int, 64, false), 0)");
  EXPECT_EQ(ConvertGoTypeToSymbolicType(t, 4).Type->String(), "primitive(char, 8, true)");
  EXPECT_TRUE(ContainsError(ConvertGoTypeToSymbolicType(t, 5).Err, ErrUnsupportedType));
  // No record has the ID 99: the null from the lookup ends in the same error as an unsupported
  // kind.
  EXPECT_TRUE(ContainsError(ConvertGoTypeToSymbolicType(t, 99).Err, ErrUnsupportedType));
}

// Calls of a variadic function of a loaded package: no variadic argument, a spread
// slice and two arguments; and the types the checker records for variables.
TEST(GoTypeConversion, VariadicArgumentsOfLoadedCalls) {
  testing::TemporaryDirectory gopath;
  gopath.Write("src/v/v.go",
               "package v\n\ntype T struct{}\n\nfunc v(f float64, xs ...int) {}\n\n"
               "func calls(s []int) {\n\tv(1)\n\tv(1, s...)\n\tv(1, 2, 3)\n"
               "\tvar a [3]T\n\tvar p *T\n\tvar m map[string]int\n\t_, _, _ = a, p, m\n}\n");
  goast::SetDefaultGoHelper(std::make_shared<const goast::GoHelper>(KVX_GOHELPER_PATH, std::chrono::seconds(120)));
  auto loaded = goast::ParsePathsWithTypes(goast::DefaultBuildContext(gopath.Path()), {gopath.Path()},
                                           ParserOptionIgnoreTestFiles);
  ASSERT_TRUE(loaded.Program);
  ASSERT_EQ(loaded.Program->Packages.count("v"), 1u);
  auto package = loaded.Program->Packages.at("v");
  ASSERT_TRUE(package->Errors.empty()) << package->Errors[0].Text;
  const auto& types = *package->Types;
  Transpiler t;
  t.GoPackage = package;
  t.File = package->Files[0];

  std::vector<const goast::Node*> calls, uses;
  // The walk collects the three calls in source order, so calls[0] is v(1). The blank assignment
  // is the fixture's one assignment statement, and its right side gives a use of a, p and m, each
  // with a recorded type.
  goast::Inspect(t.File->Root(), [&](const goast::Node& n) {
    if (n.Is(NodeKind::CallExpr)) calls.push_back(&n);
    if (n.Is(NodeKind::AssignStmt)) {
      for (const goast::Node* r : n.Children(Field::AssignStmt_Rhs)) uses.push_back(r);
    }
    return true;
  });
  ASSERT_EQ(calls.size(), 3u);
  const goast::Node* fun = calls[0]->Child(Field::CallExpr_Fun);
  // Goes from the callee's name through its Use fact to the object of v, and from there to the
  // record of its signature.
  const goast::TypeRecord* signature = types.Type(types.Object(fun->Facts->Use)->Type);
  ASSERT_TRUE(signature && signature->Variadic);
  auto literal = [](const std::string& v) {
    auto l = mast::MakeNode<mast::Literal>();
    l->Type = mast::TypeInteger;
    l->Value = v;
    return mast::Ref<mast::Expression>(l);
  };
  auto text = [](const Handled<std::vector<mast::Ref<mast::Expression>>>& h) {
    if (h.Err) return h.Err->Text();
    std::string out;
    for (const auto& e : h.Node) out += (out.empty() ? "" : ", ") + e->String();
    return out;
  };
  auto s = mast::MakeNode<mast::Identifier>();
  s->Name = "s";
  // The fixed argument stays as it is. With nothing behind it the slice parameter gets nil, a
  // spread slice is passed on unwrapped, and 2 and 3 are gathered into one array literal.
  EXPECT_EQ(text(t.boxParametersForVariadic(*signature, *calls[0], {literal("1")})), "1, nil");
  EXPECT_EQ(text(t.boxParametersForVariadic(*signature, *calls[1], {literal("1"), s})), "1, s");
  EXPECT_EQ(text(t.boxParametersForVariadic(*signature, *calls[2], {literal("1"), literal("2"), literal("3")})),
            "1, composite(array(reference(int), primitive(int, 64, false), 0), [2, 3])");
  // A signature that is not marked variadic has no parameter to box into, so it must give an
  // error.
  goast::TypeRecord none{.Kind = "signature", .String = "func()"};
  EXPECT_TRUE(ContainsError(t.boxParametersForVariadic(none, *calls[0], {}).Err, ErrMissingVariadicParameter));

  ASSERT_EQ(uses.size(), 3u);
  std::vector<std::string> converted;
  for (const goast::Node* u : uses) {
    auto c = ConvertGoTypeToSymbolicType(types, u->Facts->Type);
    converted.push_back(c.Err ? "error" : c.Type->String());
  }
  // The map variable m gives "error", as maps have no model type in this conversion.
  EXPECT_EQ(converted, (std::vector<std::string>{"array(reference(v/T), primitive(int, 64, false), 3)",
                                                 "pointer(reference(v/T))", "error"}));
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
