/*
 * Checks that values in a solver's answer turn back into program literals and composites through
 * parseSMTLibv2Constant. The round-trip tests encode a value, assert that a declared constant
 * equals it, let Z3 answer, and parse what comes back under the constant's name. The table and
 * mutation tests skip the solver and feed hand-written answers through Read. All tests work on the
 * fixture's path, whose scope must know a class or enum before a reference to it is encoded or
 * parsed. Several tests also compare the scope level afterwards, as a parse has to leave the scope
 * as it found it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "executil/sigpipe.h"
#include "model/ast/member_cache.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "parser/smtlibv2/group_reader.h"
#include "solver/z3.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_expect_test_support.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_preamble.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_type_id.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {
namespace {

using ast::MakeNode;
using ast::Ref;
namespace smt = model::smtlib;

// Size counts bits; the largest used here, 128, still fits the uint8_t.
Ref<ast::TypePrimitive> Prim(const std::string& kind, uint8_t size, bool isUnsigned) {
  return MakeNode<ast::TypePrimitive>(kind, size, isUnsigned);
}

// The added parentheses let the group reader take a bare atom as well as a list: "#xff" is read as
// "(#xff)" and item 0 is returned. Text with no item or with several gives an empty Item without
// failing the test by itself, so pass exactly one.
parser::Item Read(const std::string& text) {
  auto g = parser::detail::ReadGroup("(" + text + ")", 0);
  EXPECT_EQ(g.err, nullptr) << text;
  return g.group.Size() == 1 ? g.group[0] : parser::Item();
}

// The error comes first, with the "error: " prefix that ExpectTextOrError looks for. A literal
// yields its raw Value, the same text that was given when the node was made, so written and read
// texts compare directly; other nodes yield String().
std::string ValueText(const SMTLibv2ConstantResult& r) {
  if (r.err) return "error: " + r.err->Text();
  if (auto l = ast::As<ast::Literal>(r.value)) return l->Value;
  return r.value ? r.value->String() : "<none>";
}

class SMTLibv2Constant : public ::testing::Test {
 protected:
  void SetUp() override { path = Path::NewPath(testing::EngineScope()); }
  // The empty last argument stands where the solver tests pass the answer's Mappings.
  std::string Parse(const Ref<ast::Type>& type, const std::string& value) {
    return ValueText(parseSMTLibv2Constant(*path, "v", type, Read(value), {}));
  }
  PathRef path;
};

// What each literal of a scalar type reads back as after the solver has held it.
struct RoundTrip {
  // Used twice, to encode the literal and again to parse the answer: the same bits read
  // differently under another type.
  Ref<ast::TypePrimitive> type;
  std::string written;
  // Empty means that the texts may differ and that the two are compared as numbers.
  std::string read;
};

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s + "\"\"\\u{41}\\u0041\\";
}

// All cases share one script and one solver run. The constant v_<i> belongs to cases[i], and this
// index is the only link between a case and its answer.
TEST_F(SMTLibv2Constant, ScalarsReadBackAsWrittenThroughTheSolver) {
  // SIGPIPE ends a process by default. With it ignored, writing to a pipe whose reader has gone
  // becomes an error that the test can report.
  executil::IgnoreSigpipe();
  std::vector<RoundTrip> cases;
  for (int width : {8, 16, 32, 64}) {
    auto s = Prim("int", width, false), u = Prim("int", width, true);
    // For width 8 this is (1 << 7) - 1 = 127. Width 64 is spelled out because 1 << 63 does not fit
    // the positive range of int64_t.
    std::string max = width == 64 ? "9223372036854775807" : std::to_string((int64_t{1} << (width - 1)) - 1);
    // Width 8 gives -(1 << 7) = -128; at 64 bits the negation would overflow, hence the literal.
    std::string min = width == 64 ? "-9223372036854775808" : std::to_string(-(int64_t{1} << (width - 1)));
    // Width 32 gives 4294967295, which int64_t holds. A shift by 64, the full width of the type,
    // is undefined.
    std::string umax = width == 64 ? "18446744073709551615" : std::to_string((int64_t{1} << width) - 1);
    // -1 here and umax in the unsigned list have the same bits, for width 8 both #xff, so only the
    // type decides whether -1 or 255 is read.
    for (const std::string& v : {std::string("0"), std::string("-1"), max, min}) cases.push_back({s, v, v});
    for (const std::string& v : {std::string("0"), std::string("1"), umax}) cases.push_back({u, v, v});
  }
  cases.push_back({ast::TypeCharacterUnsigned8, "'a'", "'a'"});
  cases.push_back({Prim("char", 16, true), "'\\''", "'\\''"});
  cases.push_back({ast::TypeCharacter32, "'\\\\'", "'\\\\'"});
  cases.push_back({ast::TypeCharacter32, "'é'", "'é'"});
  // A character may also be written as a number. 7 is a control character and has to come back as
  // the number, not in quotes.
  cases.push_back({ast::TypeCharacterUnsigned8, "7", "7"});
  for (const auto& t : {ast::TypeFloat32, ast::TypeFloat64}) {
    // The comparison is by text, so a lost sign on -0.0 is noticed, which a numeric comparison
    // would miss.
    for (const std::string v : {"0.1", "-0.0", "0.0", "2.0", "NaN", "+Inf", "-Inf", "-1.5"}) cases.push_back({t, v, v});
  }
  // Subnormals come back in plain decimal notation; they are compared as numbers.
  for (const std::string v : {"1e-45", "1.1754942e-38"}) cases.push_back({ast::TypeFloat32, v, ""});
  // The two ends of the subnormal range of a double: 5e-324 rounds to the smallest positive value,
  // and the other lies just below the smallest normal one. The float pair before it does the same
  // for 32 bits.
  for (const std::string v : {"5e-324", "2.2250738585072009e-308"}) cases.push_back({ast::TypeFloat64, v, ""});
  cases.push_back({ast::TypeBoolean, "true", "true"});
  cases.push_back({ast::TypeBoolean, "false", "false"});
  cases.push_back({ast::TypeString64WithUTF8, AllBytes(), AllBytes()});
  // The same letter under both string types: the first type treats text as bytes, so é is two
  // units there, while the second treats it as one character.
  cases.push_back({ast::TypeString64WithUTF8, "é", "é"});
  cases.push_back({ast::TypeString32WithUCS2, "é\"\\u", "é\"\\u"});

  std::string script;
  std::vector<smt::Term> names;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    smt::Term name = smt::Atom("v_" + std::to_string(i));
    auto sort = smtLibv2Type(*path, cases[i].type);
    // Fatal, because the sort goes into the script next; one bad declaration would spoil the
    // answer for all the cases.
    ASSERT_EQ(sort.err, nullptr) << cases[i].written;
    auto term = smtLibv2Expression(*path, MakeNode<ast::Literal>(cases[i].type, cases[i].written));
    ASSERT_EQ(term.err, nullptr) << cases[i].written;
    script += smt::DeclareConstant(name, sort.sort);
    // This has to be identity and not floating-point equality. NaN is not fp.eq to itself, which
    // would make the whole script unsatisfiable, and 0.0 could then be answered for -0.0.
    script += smt::Assert(smt::Equals(name, term.term));
    names.push_back(name);
  }
  script += smt::CheckSat;
  // Has to follow the satisfiability check, since a model exists only after it.
  script += smt::GetValue(names);
  solver::Z3 z3(60);
  auto answer = z3.SolveSMTLibv2AndParseResult({}, script);
  ASSERT_EQ(answer.Err, nullptr) << answer.Err->Text() << "\n" << script;
  ASSERT_TRUE(answer.Sat);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = names[i].Value();
    auto it = answer.Values.find(name);
    // Stops before the iterator is dereferenced when the answer lacks this constant.
    ASSERT_NE(it, answer.Values.end()) << name;
    auto r = parseSMTLibv2Constant(*path, name, cases[i].type, it->second, answer.Mappings);
    if (cases[i].read.empty()) {
      bool wide = cases[i].type->Size == 64;
      std::string got = ValueText(r);
      // Both texts are rounded to the case's own width before they are compared. As a float, 1e-45
      // is about 1.4013e-45, so the longer decimal that comes back equals it as a float but would
      // differ as a double.
      EXPECT_EQ(wide ? std::strtod(got.c_str(), nullptr) : std::strtof(got.c_str(), nullptr),
                wide ? std::strtod(cases[i].written.c_str(), nullptr) : std::strtof(cases[i].written.c_str(), nullptr))
          << cases[i].written << " read as " << got;
      continue;
    }
    EXPECT_EQ(ValueText(r), cases[i].read) << cases[i].type->String() << " " << cases[i].written << " came as "
                                           << parser::ItemString(it->second);
  }
}

TEST_F(SMTLibv2Constant, ScalarShapes) {
  struct Case {
    Ref<ast::Type> type;
    std::string value;
    std::string want;
  };
  const std::vector<Case> cases = {
      {ast::TypeInteger8, "#xff", "-1"},
      {ast::TypeIntegerUnsigned8, "#xff", "255"},
      {ast::TypeInteger8, "#b11111110", "-2"},
      {ast::TypeInteger32, "(x invalidAny)", "0"},
      {ast::TypeInteger32, "(x y)", "error: malformed data"},
      {ast::TypeInteger32, "#", "error: malformed data"},
      {ast::TypeFloat32, "(_ -zero 8 24)", "-0.0"},
      {ast::TypeFloat32, "(fp #b0 #x80 #b00000000000000000000000)", "2.0"},
      {ast::TypeFloat32, "(x invalidAny)", "0.0"},
      {ast::TypeFloat32, "(_ foo 8 24)", "error: invalid encoding for data"},
      {ast::TypeFloat32, "#x00000000", "error: invalid encoding for data"},
      {Prim("float", 128, false), "(_ +oo 15 113)", "+Inf"},
      {Prim("float", 128, false), "(fp #b0 #b000000000000000 #b0)", "error: "},
      {ast::TypeBoolean, "1", "error: not a boolean value"},
      {ast::TypeBoolean, "(x invalidAny)", "false"},
      {ast::TypeString64WithUTF8, "(x y)", "error: malformed data"},
      {ast::TypeString64WithUTF8, "\"\\u{e9}\"", "\xe9"},
      {ast::TypeString32WithUCS2, "\"\\u{e9}\"", "é"},
  };
  for (const auto& c : cases) {
    std::string got = Parse(c.type, c.value);
    testing::ExpectTextOrError(got, c.want, c.value);
  }
}

Ref<ast::TypeStruct> Point() {
  auto s = MakeNode<ast::TypeStruct>();
  s->Name = "pkg/Point";
  // The order matters: an object's arguments are positional, so (@Tpkg/Point #x00000001
  // #x00000002) means x = 1 and y = 2.
  for (const char* f : {"x", "y"}) {
    auto v = MakeNode<ast::Variable>();
    v->Name = f;
    v->Type = ast::TypeInteger32;
    // Declarations starts without a value. The first pass gives it an empty list to push into, and
    // the second keeps what is there.
    s->Declarations = s->Declarations.value_or(std::vector<Ref<ast::Declaration>>{});
    s->Declarations->push_back(v);
  }
  return s;
}

Ref<ast::TypeEnum> Color() {
  auto e = MakeNode<ast::TypeEnum>();
  e->Name = "pkg/Color";
  e->Enumerators = std::map<std::string, Ref<ast::Expression>>{};
  // Each enumerator's value is its own name as a string. The map is ordered, so Green comes before
  // Red whatever the order here, and the tests expect Green where an enum has no valid value.
  for (const char* n : {"Red", "Green"}) (*e->Enumerators)[n] = MakeNode<ast::Literal>(ast::TypeString32WithUCS2, n);
  return e;
}

// Adds a struct and an enum that references can name. The references hold only the name, so they
// resolve through this path's scope and nowhere else.
class SMTLibv2ConstantOfTypes : public SMTLibv2Constant {
 protected:
  void SetUp() override {
    // The base has to run first, as it creates the path whose scope is filled below.
    SMTLibv2Constant::SetUp();
    point = Point();
    color = Color();
    // The key must equal the type's Name, which is also what pointRef refers to.
    path->scope.Add("pkg/Point", point);
    path->scope.Add("pkg/Color", color);
    pointRef = MakeNode<ast::TypeReference>("pkg/Point");
    colorRef = MakeNode<ast::TypeReference>("pkg/Color");
  }
  Ref<ast::TypeStruct> point;
  Ref<ast::TypeEnum> color;
  Ref<ast::TypeReference> pointRef, colorRef;
};

// Encodes a pointer, a null pointer, an object, an enum variant and an invalid object, and reads
// each back as a composite or nil.
TEST_F(SMTLibv2ConstantOfTypes, PointersClassesAndEnumerationsReadBackThroughTheSolver) {
  executil::IgnoreSigpipe();
  // Only the errors are looked at. The formula below declares nothing but constants, so the
  // datatypes it uses, such as @Tpkg/Point, have to come from what the path knows when
  // smtLibv2Finish runs.
  ASSERT_EQ(smtLibv2Type(*path, pointRef).err, nullptr);
  ASSERT_EQ(smtLibv2Type(*path, colorRef).err, nullptr);
  // The constructor's name followed by its fields in declared order, here x = 1 and y = -2.
  smt::Term object = smt::List({smt::Atom("@Tpkg/Point"), smtLibv2BitVectorLiteral(ast::TypeInteger32, "1"),
                                smtLibv2BitVectorLiteral(ast::TypeInteger32, "-2")});
  struct Value {
    std::string name;
    Ref<ast::Type> type;
    // Pointers are declared as Pointer, objects and enums as Any; a sort that does not fit the
    // term would make the script fail.
    smt::Term sort;
    smt::Term term;
    std::string want;
  };
  // The last row asserts invalidAny for an enum and expects Green, the first enumerator by name,
  // instead of an error.
  const std::vector<Value> values = {
      {"p", ast::MakeNode<ast::TypePointer>(pointRef), smt::Atom("Pointer"), smtLibv2ConstructPointer(*path, object),
       "&(composite(reference(pkg/Point), [fieldvalue(x, 1), fieldvalue(y, -2)]))"},
      {"n", ast::MakeNode<ast::TypePointer>(pointRef), smt::Atom("Pointer"), smt::Atom("nil-pointer"), "nil"},
      {"o", pointRef, smt::Atom("Any"), object, "composite(reference(pkg/Point), [fieldvalue(x, 1), fieldvalue(y, -2)])"},
      {"c", colorRef, smt::Atom("Any"), smtLibv2ConstructEnum(color, "Red"), "composite(reference(pkg/Color), [\"Red\"])"},
      {"i", colorRef, smt::Atom("Any"), smt::Atom("invalidAny"), "composite(reference(pkg/Color), [\"Green\"])"},
  };
  std::string formula;
  std::vector<smt::Term> names;
  for (const auto& v : values) {
    formula += smt::DeclareConstant(smt::Atom(v.name), v.sort);
    formula += smt::Assert(smt::Equals(smt::Atom(v.name), v.term));
    names.push_back(smt::Atom(v.name));
  }
  formula += smt::CheckSat;
  formula += smt::GetValue(names);
  // Comes after the terms are built, since it takes the finished formula together with the path's
  // types.
  auto script = smtLibv2Finish(*path, formula, true);
  ASSERT_EQ(script.err, nullptr) << script.err->Text();
  solver::Z3 z3(60);
  auto answer = z3.SolveSMTLibv2AndParseResult({}, script.text);
  ASSERT_EQ(answer.Err, nullptr) << answer.Err->Text() << "\n" << script.text;
  ASSERT_TRUE(answer.Sat) << script.text;
  for (const auto& v : values) {
    auto r = parseSMTLibv2Constant(*path, v.name, v.type, answer.Values[v.name], answer.Mappings);
    ASSERT_EQ(r.err, nullptr) << v.name << ": " << r.err->Text();
    EXPECT_EQ(r.value->String(), v.want) << v.name << " came as " << parser::ItemString(answer.Values[v.name]);
  }
}

TEST_F(SMTLibv2ConstantOfTypes, ShapesOfReferencesAndObjects) {
  // Point3 inherits Point by reference, not through a pointer. Its object therefore holds a whole
  // Point as first argument, and z follows.
  auto sub = MakeNode<ast::TypeStruct>();
  sub->Name = "pkg/Point3";
  sub->Inherits = std::vector<Ref<ast::Type>>{pointRef};
  auto z = MakeNode<ast::Variable>();
  z->Name = "z";
  z->Type = ast::TypeInteger32;
  sub->Declarations = std::vector<Ref<ast::Declaration>>{z};
  path->scope.Add("pkg/Point3", sub);
  // Has the same fields as Point but no relation to it. An object of this class read as a Point
  // gives x = 0 and y = 0, not the 1 and 2 it holds, which shows that the class name decides and
  // not the shape.
  auto other = Point();
  other->Name = "pkg/Other";
  path->scope.Add("pkg/Other", other);
  auto interface = MakeNode<ast::TypeStruct>();
  interface->Name = "pkg/Shape";
  interface->Modifier = ast::ModifierInterface;
  auto pointer = ast::MakeNode<ast::TypePointer>(pointRef);
  struct Case {
    Ref<ast::Type> type;
    std::string value;
    std::string want;
  };
  // A pointer with flag false is nil only at address 0; at address 7 it gives a Point with zero
  // fields, whatever object it carries. A bare @Tpkg/Point is an object without fields. A Point3
  // read as a Point keeps its own class and all its fields. Too few arguments, an unknown head or
  // a foreign enum variant give an error.
  const std::vector<Case> cases = {
      {pointer, "(mkPointer false #x00000000 invalidAny)", "nil"},
      {pointer, "(mkPointer false #x00000007 (@Tpkg/Point #x00000001 #x00000002))",
       "&(composite(reference(pkg/Point), [fieldvalue(x, 0), fieldvalue(y, 0)]))"},
      {pointer, "(mkPointer maybe #x00000007 invalidAny)", "error: invalid encoding for data"},
      {pointer, "(mkPointer true #x00000001)", "error: invalid encoding for data"},
      {pointer, "@Tpkg/Point", "&(composite(reference(pkg/Point), []))"},
      {pointer, "@Tpkg/Other", "error: malformed data"},
      {ast::MakeNode<ast::TypePointer>(ast::TypeInteger32), "x", "error: not a named type"},
      {pointRef, "(@Tpkg/Point3 (@Tpkg/Point #x00000001 #x00000002) #x00000003)",
       "composite(reference(pkg/Point3), [fieldvalue(" + ast::InheritedFieldName("pkg/Point") +
           ", composite(struct(pkg/Point, [], [], []), [fieldvalue(x, 1), fieldvalue(y, 2)])), fieldvalue(z, 3)])"},
      {pointRef, "(@Tpkg/Other #x00000001 #x00000002)",
       "composite(reference(pkg/Point), [fieldvalue(x, 0), fieldvalue(y, 0)])"},
      {pointRef, "(@Tpkg/Point #x00000001)", "error: invalid encoding for data"},
      {pointRef, "(foo #x00000001 #x00000002)", "error: invalid encoding for data"},
      {pointRef, "()", "error: invalid encoding for data"},
      {pointRef, "(@Tpkg/Point #x00000001 true)", "error: "},
      {interface, "(mkPointer false #x00000000 invalidAny)", "nil"},
      {interface, "(mkPointer true #x00000001 (@Tpkg/Point #x00000001 #x00000002))", "error: unsupported AST node"},
      {colorRef, "(@Tpkg/Color @Epkg/Color@eRed)", "composite(reference(pkg/Color), [\"Red\"])"},
      {colorRef, "(@Tpkg/Color @Eother@eRed)", "error: invalid encoding for data"},
      {colorRef, "(@Tpkg/Color)", "error: invalid encoding for data"},
      {MakeNode<ast::TypeMap>(ast::TypeInteger32, ast::TypeInteger32), "x", "error: invalid encoding for data"},
      {MakeNode<ast::Function>(), "x", "error: unknown type kind"},
  };
  for (const auto& c : cases) {
    auto r = parseSMTLibv2Constant(*path, "v", c.type, Read(c.value), {});
    std::string got = r.err ? "error: " + r.err->Text() : r.value->String();
    testing::ExpectTextOrError(got, c.want, c.value);
  }
  // Compared after the whole table, so a scope left open by one of the cases, failed ones
  // included, shows here.
  EXPECT_EQ(path->scope.CurrentScopeLevel(), testing::EngineScope().CurrentScopeLevel());
}

// A generic class is declared once per instance, under the instance's name: an object
// of it read through a super class or a generic interface is of that instance, its
// fields typed by the instance's arguments; a name no declared instance has is a clear
// error.
TEST_F(SMTLibv2ConstantOfTypes, GenericInstancesReadBackAsTheirInstance) {
  executil::IgnoreSigpipe();
  auto parameter = [] { return MakeNode<ast::TypeGenericParameter>("T", nullptr); };
  auto base = MakeNode<ast::TypeStruct>();
  base->Name = "pkg/Base";
  auto holder = MakeNode<ast::TypeStruct>();
  holder->Name = "pkg/Holder";
  holder->Modifier = ast::ModifierInterface;
  holder->TypeParameters = std::vector<Ref<ast::TypeGenericParameter>>{parameter()};
  // The parent is inherited through a pointer, unlike Point3's, so the inherited part of an object
  // is a pointer to a Base and not a nested Base.
  holder->Inherits = std::vector<Ref<ast::Type>>{MakeNode<ast::TypePointer>(MakeNode<ast::TypeReference>("pkg/Base"))};
  auto box = MakeNode<ast::TypeStruct>();
  box->Name = "pkg/Box";
  box->TypeParameters = std::vector<Ref<ast::TypeGenericParameter>>{parameter()};
  box->Inherits = std::vector<Ref<ast::Type>>{MakeNode<ast::TypePointer>(MakeNode<ast::TypeReference>("pkg/Base"))};
  auto instanceOf = [&](const std::string& cls, const Ref<ast::Type>& argument) {
    auto g = MakeNode<ast::TypeGenericInstance>();
    g->Type = MakeNode<ast::TypeReference>(cls);
    g->TypeArguments = std::vector<Ref<ast::Type>>{argument};
    return g;
  };
  // Box hands its own T on to Holder. That is what makes Box<Point> readable as a Holder<Point>
  // further down.
  box->Implements = std::vector<Ref<ast::Type>>{
      MakeNode<ast::TypePointer>(instanceOf("pkg/Holder", MakeNode<ast::TypeReference>("T")))};
  auto item = MakeNode<ast::Variable>();
  item->Name = "item";
  item->Type = MakeNode<ast::TypeReference>("T");
  box->Declarations = std::vector<Ref<ast::Declaration>>{item};
  for (const auto& cls : {base, holder, box}) path->scope.Add(cls->Name, cls);

  auto boxOfPoint = instanceOf("pkg/Box", MakeNode<ast::TypePointer>(pointRef));
  auto holderOfPoint = instanceOf("pkg/Holder", MakeNode<ast::TypePointer>(pointRef));
  // The instance has to be declared on the path: reading an object of an instance that was not
  // declared ends in ErrUnknownType, as checked near the end.
  ASSERT_EQ(path->AddType(boxOfPoint), nullptr);
  ASSERT_EQ(smtLibv2Type(*path, boxOfPoint).err, nullptr);
  const std::string id = smtLibv2TypeIDString(boxOfPoint);
  // Fixes the spelling of the name: the argument is a pointer to Point, yet the name shows
  // pkg/Point alone. The hand-written name further down follows this form.
  ASSERT_EQ(id, "@Tpkg/Box<pkg/Point>");

  // The object through the solver, as a value of its super class and of the interface.
  smt::Term point = smtLibv2ConstructPointer(*path, smt::List({smt::Atom("@Tpkg/Point"),
                                                                smtLibv2BitVectorLiteral(ast::TypeInteger32, "3"),
                                                                smtLibv2BitVectorLiteral(ast::TypeInteger32, "4")}));
  // The inherited Base comes first, as a pointer, and then the field item, a pointer to the Point
  // (3, 4).
  smt::Term object = smt::List({SMTLibv2SymbolOf(id),
                                smtLibv2ConstructPointer(*path, smt::Atom("@Tpkg/Base")), point});
  std::string formula = smt::DeclareConstant(smt::Atom("o"), smt::Atom("Any")) +
                        smt::Assert(smt::Equals(smt::Atom("o"), object)) +
                        smt::DeclareConstant(smt::Atom("h"), smt::Atom("Pointer")) +
                        smt::Assert(smt::Equals(smt::Atom("h"), smtLibv2ConstructPointer(*path, object))) +
                        smt::CheckSat + smt::GetValue({smt::Atom("o"), smt::Atom("h")});
  auto script = smtLibv2Finish(*path, formula, true);
  ASSERT_EQ(script.err, nullptr) << script.err->Text();
  solver::Z3 z3(60);
  auto answer = z3.SolveSMTLibv2AndParseResult({}, script.text);
  ASSERT_EQ(answer.Err, nullptr) << answer.Err->Text() << "\n" << script.text;
  ASSERT_TRUE(answer.Sat) << script.text;
  // The text expected from both reads; the one through the interface pointer only wraps it in
  // "&(...)".
  const std::string read = "composite(" + boxOfPoint->String() + ", [fieldvalue(" + ast::InheritedFieldName("pkg/Base") +
                           ", &(composite(reference(pkg/Base), []))), fieldvalue(item, &(composite(reference(pkg/Point), "
                           "[fieldvalue(x, 3), fieldvalue(y, 4)])))])";
  auto baseRef = MakeNode<ast::TypeReference>("pkg/Base");
  // Asks for a Base but expects the Box<Point>: the class named in the answer wins over the
  // requested one when it extends it.
  auto asBase = parseSMTLibv2Constant(*path, "o", baseRef, answer.Values["o"], answer.Mappings);
  ASSERT_EQ(asBase.err, nullptr) << asBase.err->Text();
  EXPECT_EQ(asBase.value->String(), read) << parser::ItemString(answer.Values["o"]);
  auto asHolder = parseSMTLibv2Constant(*path, "h", MakeNode<ast::TypePointer>(holderOfPoint), answer.Values["h"],
                                        answer.Mappings);
  ASSERT_EQ(asHolder.err, nullptr) << asHolder.err->Text();
  EXPECT_EQ(asHolder.value->String(), "&(" + read + ")") << parser::ItemString(answer.Values["h"]);

  // An instance that the path never declared, and the instance read as a class it does
  // not extend.
  int64_t level = path->scope.CurrentScopeLevel();
  // Built like a proper Box object, with a Base pointer and an item, so that only the undeclared
  // argument pkg/Color can make it fail.
  std::string unknown = "(|@Tpkg/Box<pkg/Color>| (mkPointer true #x00000001 @Tpkg/Base) nil-pointer)";
  EXPECT_TRUE(ContainsError(parseSMTLibv2Constant(*path, "v", baseRef, Read(unknown), {}).err, ErrUnknownType));
  // Box does not extend Point, so the result is a Point with zero fields and no error.
  auto unrelated = parseSMTLibv2Constant(*path, "v", pointRef, answer.Values["o"], {});
  ASSERT_EQ(unrelated.err, nullptr) << unrelated.err->Text();
  EXPECT_EQ(unrelated.value->String(), "composite(reference(pkg/Point), [fieldvalue(x, 0), fieldvalue(y, 0)])");
  EXPECT_EQ(path->scope.CurrentScopeLevel(), level);
}

// Malformed answers of every shape give an error or a value, never a crash, and leave
// the scope as it was.
TEST_F(SMTLibv2ConstantOfTypes, MutatedAnswersNeverCrash) {
  auto interface = MakeNode<ast::TypeStruct>();
  interface->Name = "pkg/Shape";
  interface->Modifier = ast::ModifierInterface;
  interface->Inherits = std::vector<Ref<ast::Type>>{ast::MakeNode<ast::TypePointer>(pointRef)};
  // One well-formed answer per kind of type. An array of size 0 is a slice, a pointer to an object
  // with contents and length 2, while the array of size 2 is a bare array value. Its lambda gives
  // 0 for every index from 1 on and 7 for index 0.
  const std::vector<std::pair<Ref<ast::Type>, std::string>> seeds = {
      {ast::MakeNode<ast::TypePointer>(pointRef), "(mkPointer true #x00000001 (@Tpkg/Point #x00000001 #x00000002))"},
      {pointRef, "(@Tpkg/Point #x00000001 #x00000002)"},
      {colorRef, "(@Tpkg/Color @Epkg/Color@eRed)"},
      {interface, "(mkPointer true #x00000001 (@Tpkg/Point #x00000001 #x00000002))"},
      {ast::TypeFloat32, "(fp #b0 #x80 #b00000000000000000000000)"},
      {ast::TypeInteger16, "#x7fff"},
      {ast::TypeString64WithUTF8, "\"a\\u{e9}\""},
      {ast::TypeBoolean, "true"},
      {ast::MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger64, 0),
       "(mkPointer true #x00000001 (@Slice_int64_int32 (store ((as const (Array (_ BitVec 64) (_ BitVec 32))) #x00000000) "
       "#x0000000000000001 #x00000007) #x0000000000000002))"},
      {ast::MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger64, 2),
       "(lambda ((x!1 (_ BitVec 64))) (ite (bvule #x0000000000000001 x!1) #x00000000 #x00000007))"},
      {ast::MakeNode<ast::TypeMap>(ast::TypeBoolean, ast::TypeInteger32),
       "(mkPointer true #x00000001 (@Map_bool_int32 #x02 (store ((as const (Array Bool (@MapValue (_ BitVec 32)))) "
       "(as @MapValueUndefined (@MapValue (_ BitVec 32)))) true (@MapValue #x00000001)) (lambda ((x!1 (_ BitVec 8))) (= x!1 #x01))))"},
  };
  // Pieces that are wrong in most places: number prefixes without valid digits, a type prefix
  // without a name, a lone quote and an empty list.
  const std::vector<parser::Item> atoms = {parser::TextItem("invalidAny"), parser::TextItem("#x"), parser::TextItem("#b2"),
                                           parser::TextItem("false"), parser::TextItem("mkPointer"), parser::TextItem("@T"),
                                           parser::TextItem("\""), parser::TextItem("_"), parser::ListItem({})};
  // The fixed seed repeats the same mutations on each run. Choices are made with % because the
  // engine's sequence is set by the standard, while the library's distributions may differ between
  // platforms.
  std::mt19937 random(11);
  // Replaces one item somewhere in the tree, drops it or wraps it in a list.
  std::function<parser::Item(const parser::Item&)> mutate = [&](const parser::Item& item) -> parser::Item {
    // Text and empty lists are always changed here and never reach the modulo by items.size()
    // below, which would divide by zero. Another list is replaced as a whole one time in four;
    // otherwise the change goes one level down, so the recursion ends at a leaf at the latest.
    if (item.IsText() || item.Size() == 0 || random() % 4 == 0) {
      switch (random() % 3) {
        case 0:
          return atoms[random() % atoms.size()];
        case 1:
          return parser::ListItem({item});
        default:
          return parser::ListItem({});
      }
    }
    // A copy, so the seed stays intact for the next round.
    std::vector<parser::Item> items = item.Items();
    std::size_t i = random() % items.size();
    if (random() % 5 == 0) {
      items.erase(items.begin() + static_cast<long>(i));
    } else {
      items[i] = mutate(items[i]);
    }
    return parser::ListItem(std::move(items));
  };
  int64_t level = path->scope.CurrentScopeLevel();
  for (const auto& [type, text] : seeds) {
    parser::Item seed = Read(text);
    for (int round = 0; round < 300; ++round) {
      // Starts from the seed again each time, so a value carries one change and not the sum of
      // earlier ones. With 11 seeds this makes 3300 parses.
      parser::Item value = mutate(seed);
      EXPECT_NO_THROW({
        auto r = parseSMTLibv2Constant(*path, "v", type, value, {});
        EXPECT_TRUE(r.err || r.value) << parser::ItemString(value);
      }) << parser::ItemString(value);
    }
  }
  // One check after all rounds covers the parses that ended in an error too.
  EXPECT_EQ(path->scope.CurrentScopeLevel(), level);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
