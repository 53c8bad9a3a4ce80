// The recognition of simple loops: which loops over indices qualify.

#include "symbolicexecution/simple_loop.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/analysis_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// Builds a unary node; `x++` serves as post statement and body, `len` as bound.
ast::Ref<ast::Expression> Un(const std::string& op, ast::Ref<ast::Expression> x) {
  return ast::MakeNode<ast::ExpressionUnary>(op, std::move(x));
}
// Size 0 makes the array type a slice; `index` sets the width and sign of its indices.
ast::Ref<ast::TypeArray> Slice(const ast::Ref<ast::TypePrimitive>& index) {
  return ast::MakeNode<ast::TypeArray>(ast::TypeInteger64, index, uint64_t{0});
}

// Every case fills the same loop, `i < bound` with `i++` after it, with its own counter type,
// bound and body. The width cases show the rule for counters: a 32-bit `i` over 64-bit indices
// qualifies because widening loses no value, while a 64-bit `i` over 32-bit indices does not, nor
// does an unsigned `i` over signed indices.
TEST(SimpleLoop, RecognitionByConditionPostAndBody) {
  auto element = [](const char* a) { return ast::MakeNode<ast::ExpressionIndex>(Id(a), Id("i")); };
  auto call = ast::MakeNode<ast::Call>();
  call->Function = Id("p/g");
  struct Case {
    const char* name;
    ast::Ref<ast::Type> loopVariable;
    const char* array;  // "s" a string, "a" a slice with 64-bit indices, "b" with 32-bit ones
    ast::Ref<ast::Expression> bound;  // none: len(array)
    std::vector<ast::Ref<ast::Statement>> body;
    bool simple;
    // Set only where the recognition must fail; `simple` is not looked at then.
    Error err;
  } cases[] = {
      {"compare and return", ast::TypeInteger64, "s", nullptr,
       {Bin("==", element("s"), ast::MakeNode<ast::Literal>(ast::TypeCharacterUnsigned8, "1"))}, true, nullptr},
      {"assign an element", ast::TypeInteger64, "a", nullptr, {Bin("=", element("a"), Id("i"))}, true, nullptr},
      {"assign a variable", ast::TypeInteger64, "a", nullptr, {Bin("=", Id("x"), Id("i"))}, false, nullptr},
      {"break", ast::TypeInteger64, "a", nullptr, {ast::MakeNode<ast::StatementBranch>("break")}, false, nullptr},
      {"call", ast::TypeInteger64, "a", nullptr, {call}, false, nullptr},
      {"increment", ast::TypeInteger64, "a", nullptr, {Un("x++", Id("x"))}, false, nullptr},
      {"length cast to 32 bits", ast::TypeInteger64, "a",
       ast::MakeNode<ast::ExpressionCast>(Un("len", Id("a")), ast::TypeInteger32), {}, false, nullptr},
      {"32-bit variable, 64-bit indices", ast::TypeInteger32, "a", nullptr, {}, true, nullptr},
      {"64-bit variable, 32-bit indices", ast::TypeInteger64, "b", nullptr, {}, false, nullptr},
      {"unsigned variable, signed indices", ast::TypeIntegerUnsigned64, "a", nullptr, {}, false, nullptr},
      {"switch in the body", ast::TypeInteger64, "a", nullptr, {ast::MakeNode<ast::StatementSwitch>()}, false,
       ErrUnsupportedNode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh path for each case, since the type of `i` changes from case to case.
    PathRef path = Path::NewPath(ast::Scope::NewScope());
    ASSERT_FALSE(path->Call(Function("p/f", {}, {}, {}), ast::location::NoFileRange));
    path->AddVariable("i", c.loopVariable);
    path->AddVariable("x", ast::TypeInteger64);
    path->AddVariable("s", ast::TypeString64WithUTF8);
    path->AddVariable("a", Slice(ast::TypeInteger64));
    path->AddVariable("b", Slice(ast::TypeInteger32));
    auto loop = ast::MakeNode<ast::StatementLoop>();
    loop->PreCondition = Bin("<", Id("i"), c.bound ? c.bound : Un("len", Id(c.array)));
    loop->Body = Block(c.body);
    loop->Post = Block({Un("x++", Id("i"))});
    SimpleLoopResult r = simpleLoopAnalyze(*path, loop);
    if (c.err) {
      EXPECT_TRUE(ContainsError(r.err, c.err)) << (r.err ? r.err->Text() : "no error");
      continue;
    }
    // The message is evaluated only when the assertion fails, so a null error is not dereferenced.
    ASSERT_FALSE(r.err) << r.err->Text();
    EXPECT_EQ(r.loop != nullptr, c.simple);

    // Another post statement or a post-condition never qualifies.
    loop->Post = Block({Un("x++", Id("x"))});
    // Advancing `x` leaves the counter `i` where it is, so even a case that qualified above must
    // now be turned down.
    EXPECT_FALSE(simpleLoopAnalyze(*path, loop).loop);
    loop->Post = Block({Un("x++", Id("i"))});
    // With the right post statement back in place, the post-condition alone rules out a loop that
    // qualified, even though it is constantly true.
    loop->PostCondition = ast::DefaultConstantTrue();
    EXPECT_FALSE(simpleLoopAnalyze(*path, loop).loop);
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
