#include "symbolicexecution/declared_objects.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/constant_conditions.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/handle_calls.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

ast::Ref<ast::Type> BoxPointer() { return ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>("p/Box")); }

ast::Ref<ast::Expression> NewBox(ast::Ref<ast::Expression> size, ast::Ref<ast::Expression> inner) {
  auto literal = ast::MakeNode<ast::LiteralComposite>();
  literal->Type = ast::MakeNode<ast::TypeReference>("p/Box");
  literal->Values = std::vector<ast::Ref<ast::Expression>>{std::move(size), std::move(inner)};
  return ast::MakeNode<ast::ExpressionUnary>("&", literal);
}

ast::Ref<ast::Expression> Field(ast::Ref<ast::Expression> x, const std::string& name) {
  return ast::MakeNode<ast::ExpressionSelect>(std::move(x), name);
}

ast::Ref<ast::Expression> I32(const std::string& v) { return ast::MakeNode<ast::Literal>(ast::TypeInteger32, v); }

// p/Box { size int32; inner *p/Box }, an object built (box_1, a version of box_0 whose
// inner box holds 7), an array made, an input box and arrays given and made, each
// also written to.
PathRef PathWithBoxes() {
  PathRef path = Path::NewPath(EngineScope());
  auto box = ast::MakeNode<ast::TypeStruct>();
  box->Name = "p/Box";
  box->Declarations = std::vector<ast::Ref<ast::Declaration>>{Var("size", ast::TypeInteger32), Var("inner", BoxPointer())};
  path->scope.Add("p/Box", box);
  auto ints = ast::MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger32, uint64_t{0});
  path->AddConstraint(Declare("inner_0", BoxPointer(), NewBox(I32("7"), ast::DefaultNil())));
  path->AddConstraint(Declare("box_0", BoxPointer(), NewBox(I32("0"), Var("inner_0", BoxPointer()))));
  path->AddConstraint(Declare("box_1", BoxPointer(), Var("box_0", BoxPointer())));
  path->AddConstraint(Declare("ints_0", ast::MakeNode<ast::TypePointer>(ints),
                              ast::MakeNode<ast::ExpressionUnary>("&", ast::MakeNode<ast::Make>(ints, I32("4")))));
  auto input = ast::MakeNode<ast::StatementDeclaration>();
  input->Name = std::vector<std::string>{"in_0"};
  input->Type = std::vector<ast::Ref<ast::Type>>{BoxPointer()};
  path->AddConstraint(input);
  // An array given and the same array written to.
  auto given = ast::MakeNode<ast::StatementDeclaration>();
  given->Name = std::vector<std::string>{"given_0"};
  given->Type = std::vector<ast::Ref<ast::Type>>{ints};
  path->AddConstraint(given);
  path->AddConstraint(Declare("given_1", ints, ast::MakeNode<ArrayStore>(Var("given_0", ints), I32("0"), I32("5"))));
  path->AddConstraint(Declare("made_0", ints, ast::MakeNode<ast::Make>(ints, I32("4"))));
  path->AddConstraint(Declare("made_1", ints, ast::MakeNode<ArrayStore>(Var("made_0", ints), I32("0"), I32("5"))));
  return path;
}

// Only what the declarations fix is known: an input, or a box read from one, is the
// solver's; an array made, or one written to, holds an address but is no object.
TEST(DeclaredObjects, KnowsWhatThePathBuiltThroughVersionsAndFields) {
  PathRef path = PathWithBoxes();
  auto box = Var("box_1", BoxPointer());
  auto in = Var("in_0", BoxPointer());
  auto ints = Var("ints_0", ast::MakeNode<ast::TypePointer>(
                                 ast::MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger32, uint64_t{0})));
  auto intArray = ast::MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger32, uint64_t{0});
  struct Case {
    const char* name;
    ast::Ref<ast::Expression> x;
    bool object, address;
  } cases[] = {
      {"a version of an object built", box, true, true},
      {"its field of an object built", Field(box, "inner"), true, true},
      {"through a dereference", Field(ast::MakeNode<ast::ExpressionUnary>("*", box), "inner"), true, true},
      {"a nil field", Field(Field(box, "inner"), "inner"), false, false},
      {"an input", in, false, false},
      {"a field of an input", Field(in, "inner"), false, false},
      {"an array made", ints, false, true},
      {"an array given", Var("given_0", intArray), false, false},
      {"an array written to", Var("given_1", intArray), false, true},
      {"undeclared", Var("other_0", BoxPointer()), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeclaredObject(*path, c.x) != nullptr, c.object) << c.name;
    EXPECT_EQ(HoldsAddress(*path, c.x), c.address) << c.name;
  }
}

TEST(DeclaredObjects, FieldsOfAnObjectBuiltFoldInConstantConditions) {
  PathRef path = PathWithBoxes();
  auto box = Var("box_1", BoxPointer());
  EXPECT_EQ(ConstantCondition(*path, Bin("==", Field(box, "size"), I32("0"))), true);
  EXPECT_EQ(ConstantCondition(*path, Bin("<", Field(Field(box, "inner"), "size"), I32("7"))), false);
  EXPECT_EQ(ConstantCondition(*path, Bin("==", Field(Var("in_0", BoxPointer()), "size"), I32("0"))), std::nullopt);
}

// The length an array was made with is kept by writes and folds, so that an index
// checked against it needs no solver; a given array's length is the solver's.
TEST(DeclaredObjects, TheLengthOfAnArrayMadeFolds) {
  PathRef path = PathWithBoxes();
  auto ints = ast::MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger32, uint64_t{0});
  auto len = [&](const char* name) { return ast::MakeNode<ast::ExpressionUnary>("len", Var(name, ints)); };
  EXPECT_EQ(ConstantCondition(*path, Bin("<", I32("3"), len("made_1"))), true);
  EXPECT_EQ(ConstantCondition(*path, Bin("<", I32("4"), len("made_0"))), false);
  EXPECT_EQ(ConstantCondition(*path, Bin("<", I32("3"), len("given_1"))), std::nullopt);
}

// An object or array the path built is no nil; an input, a field left nil and a field
// of an input are the solver's.
TEST(DeclaredObjects, TheNilTestOfAnObjectBuiltFolds) {
  PathRef path = PathWithBoxes();
  auto isNil = [](ast::Ref<ast::Expression> x) { return ast::MakeNode<ast::ExpressionUnary>("is_nil", std::move(x)); };
  auto box = Var("box_1", BoxPointer());
  auto ints = Var("ints_0", ast::MakeNode<ast::TypePointer>(
                                 ast::MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger32, uint64_t{0})));
  EXPECT_EQ(ConstantCondition(*path, isNil(box)), false);
  EXPECT_EQ(ConstantCondition(*path, isNil(Field(box, "inner"))), false);
  EXPECT_EQ(ConstantCondition(*path, ast::MakeNode<ast::ExpressionUnary>("!", isNil(ints))), true);
  EXPECT_EQ(ConstantCondition(*path, isNil(Field(Field(box, "inner"), "inner"))), std::nullopt);
  EXPECT_EQ(ConstantCondition(*path, isNil(Var("in_0", BoxPointer()))), std::nullopt);
  EXPECT_EQ(ConstantCondition(*path, isNil(Field(Var("in_0", BoxPointer()), "inner"))), std::nullopt);
}

// The class of an object built is answered as the solver's value would be read back;
// an input's is not taken from the declarations.
TEST(DeclaredObjects, TheClassOfAnObjectBuiltNeedsNoSolver) {
  auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()});
  kelvatrixExecution e{task::Background(), model::Workspace{}, solver};
  PathRef path = PathWithBoxes();
  TypeQueryResult r = dynamicTypeForExpression(e, *path, Field(Var("box_1", BoxPointer()), "inner"));
  ASSERT_FALSE(r.err) << r.err->Text();
  ASSERT_TRUE(r.type);
  EXPECT_EQ(ast::CompareNodes(r.type.raw(), BoxPointer().raw()), 0) << r.type->String();
  EXPECT_EQ(solver->Calls(), 0);
  EXPECT_FALSE(DeclaredObjectType(*path, Var("in_0", BoxPointer())));
}

// An object of a generic class held as an interface has the instance's class, as the
// solver's answer would be read back, also before a script of the path declared it.
TEST(DeclaredObjects, TheClassOfAGenericInstanceHeldAsAnInterfaceNeedsNoScript) {
  PathRef path = PathWithBoxes();
  auto shape = ast::MakeNode<ast::TypeStruct>();
  shape->Name = "p/Shape";
  shape->Modifier = ast::ModifierInterface;
  path->scope.Add("p/Shape", shape);
  auto pair = ast::MakeNode<ast::TypeStruct>();
  pair->Name = "p/Pair";
  pair->TypeParameters =
      std::vector<ast::Ref<ast::TypeGenericParameter>>{ast::MakeNode<ast::TypeGenericParameter>("T", nullptr)};
  pair->Implements = std::vector<ast::Ref<ast::Type>>{ast::MakeNode<ast::TypeReference>("p/Shape")};
  pair->Declarations = std::vector<ast::Ref<ast::Declaration>>{Var("size", ast::TypeInteger32)};
  path->scope.Add("p/Pair", pair);
  auto instance = ast::MakeNode<ast::TypeGenericInstance>();
  instance->Type = ast::MakeNode<ast::TypeReference>("p/Pair");
  instance->TypeArguments = std::vector<ast::Ref<ast::Type>>{BoxPointer()};
  auto literal = ast::MakeNode<ast::LiteralComposite>(instance, std::vector<ast::Ref<ast::Expression>>{I32("1")});
  auto shapePointer = ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>("p/Shape"));
  path->AddConstraint(Declare("shape_0", shapePointer, ast::MakeNode<ast::ExpressionUnary>("&", literal)));

  ast::Ref<ast::Type> type = DeclaredObjectType(*path, Var("shape_0", shapePointer));
  ASSERT_TRUE(type);
  auto pointer = ast::As<ast::TypePointer>(type);
  ASSERT_TRUE(pointer) << type->String();
  ASSERT_TRUE(pointer->Type && ast::IsA<ast::TypeGenericInstance>(*pointer->Type)) << type->String();
  EXPECT_EQ(smtLibv2TypeIDString(pointer->Type), smtLibv2TypeIDString(instance));
  EXPECT_TRUE(path->Types().empty());
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
