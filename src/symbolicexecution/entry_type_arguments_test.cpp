/*
 * Checks which type a bounded type parameter is explored as, and when no test can name a type for
 * it. Small helpers build the bounds directly as syntax tree nodes, without a parser, and two
 * tables of cases run them through EntryTypeArgument and HasNoTestableTypeArgument. Types are
 * compared by their printed text, so the expected values are built with the same helpers as the
 * bounds.
 */
#include "symbolicexecution/entry_type_arguments.h"

#include <gtest/gtest.h>

namespace kelvatrix::symbolicexecution {
namespace {

ast::Ref<ast::Type> Class(const std::string& name) {
  return ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>(name));
}
// Wraps the generic instance in a pointer, as Class does for a plain class, so that a bound and
// its expected type print in the same shape.
ast::Ref<ast::Type> Instance(const std::string& name, const ast::Ref<ast::Type>& argument) {
  auto i = ast::MakeNode<ast::TypeGenericInstance>();
  i->Type = ast::MakeNode<ast::TypeReference>(name);
  i->TypeArguments = std::vector<ast::Ref<ast::Type>>{argument};
  return ast::MakeNode<ast::TypePointer>(i);
}
ast::Ref<ast::Type> T() { return ast::MakeNode<ast::TypeReference>(std::string("T")); }
ast::Ref<ast::Type> SuperOfT() { return ast::MakeNode<ast::TypeWildcard>(T(), Class("java/lang/Object")); }

// A null type becomes "none", which lets the parameter without a bound be compared like the other
// rows.
std::string TextOf(const ast::Ref<ast::Type>& t) { return t ? t->String() : "none"; }

// A type parameter comparable to itself is explored as Integer, whose comparison the
// model holds; any other bound stands for itself without the parameter in it.
TEST(EntryTypeArguments, ComparableToItselfIsIntegerAndOtherBoundsStayBounds) {
  struct Case {
    const char* what;
    ast::Ref<ast::Type> bound;
    std::string expected;
  };
  const std::string integer = Class("java/lang/Integer")->String();
  const Case cases[] = {
      {"T extends Comparable<T>", Instance("java/lang/Comparable", T()), integer},
      {"T extends Comparable<? super T>", Instance("java/lang/Comparable", SuperOfT()), integer},
      {"T extends Comparable<String>", Instance("java/lang/Comparable", Class("java/lang/String")),
       Instance("java/lang/Comparable", Class("java/lang/String"))->String()},
      {"T extends Enum<T>", Instance("java/lang/Enum", T()),
       Instance("java/lang/Enum", Class("java/lang/Object"))->String()},
      {"T extends Runnable", Class("java/lang/Runnable"), Class("java/lang/Runnable")->String()},
      {"T", nullptr, "none"},
  };
  for (const auto& c : cases) {
    auto parameter = ast::MakeNode<ast::TypeGenericParameter>(std::string("T"), c.bound);
    EXPECT_EQ(TextOf(EntryTypeArgument(*parameter)), c.expected) << c.what;
  }
}

// A parameter named in its own bound gets no test unless it compares to itself.
TEST(EntryTypeArguments, ABoundThatNamesItsParameterLeavesNoTypeForATest) {
  struct Case {
    const char* what;
    ast::Ref<ast::Type> bound;
    bool untestable;
  };
  // List<? super T> has the same wildcard as the Comparable row but is untestable: the exception
  // hangs on Comparable, not on the wildcard.
  const Case cases[] = {
      {"E extends Enum<E>", Instance("java/lang/Enum", T()), true},
      {"T extends Comparable<T>", Instance("java/lang/Comparable", T()), false},
      {"T extends Comparable<? super T>", Instance("java/lang/Comparable", SuperOfT()), false},
      {"T extends List<? super T>", Instance("java/util/List", SuperOfT()), true},
      {"T extends Comparable<String>", Instance("java/lang/Comparable", Class("java/lang/String")), false},
      {"T", nullptr, false},
  };
  for (const auto& c : cases) {
    // The parameter is named T in each row, also where the text says E, because T() is what the
    // bounds refer to.
    auto parameter = ast::MakeNode<ast::TypeGenericParameter>(std::string("T"), c.bound);
    EXPECT_EQ(HasNoTestableTypeArgument(*parameter), c.untestable) << c.what;
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
