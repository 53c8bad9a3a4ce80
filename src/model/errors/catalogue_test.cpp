/*
 * Checks the table returned by ErrorCatalogue() for its size, the form of its texts and the
 * uniqueness of its names and objects, and compares sample errors with their exact wording. Errors
 * are compared in two ways: by identity, as shared pointers, and by text, through ContainsError().
 * The last test covers the lookup from runtime exception messages to variable names.
 */
#include "model/errors/catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "model/errors/compound_error.h"

namespace kelvatrix {
namespace {

TEST(CatalogueTest, HoldsEveryNamedErrorOnce) {
  auto entries = ErrorCatalogue();
  EXPECT_EQ(entries.size(), 279u);
  std::set<std::string_view> names;
  std::set<const ErrorObject*> objects;
  for (const auto& e : entries) {
    // The entry points to an Error, which may itself be null; ASSERT ends the test here because
    // the lines below dereference it.
    ASSERT_TRUE(*e.value) << e.name;
    names.insert(e.name);
    objects.insert(e.value->get());
    std::string text = (*e.value)->Text();
    EXPECT_FALSE(text.empty()) << e.name;
    EXPECT_NE(text.back(), '.') << e.name;
    // CompoundError::Text() and ConvertErrorsToError() put newlines between errors, so a single
    // error's text stays on one line.
    EXPECT_EQ(text.find('\n'), std::string::npos) << e.name;
  }
  // Sets drop duplicates, so a repeated name or a shared object leaves fewer than 279 elements.
  EXPECT_EQ(names.size(), entries.size());
  EXPECT_EQ(objects.size(), entries.size());
}

TEST(CatalogueTest, SampleMessages) {
  struct Case {
    const Error& err;
    std::string text;
  } cases[] = {
      {ErrAnnotationsShouldBeNilIfEmpty, "annotations should be nil if there are none"},
      {ErrWrongPhaseFunctionDeclarations,
       "function declarations should be added in the \"resolve types\" phase instead of the \"signature\" phase of "
       "the transpiler"},
      {ErrOptimizationCausedInvalidAST, "AST invalid after optimization"},
      {ErrMissingPackage, "package is empty for this file even though it is in a directory"},
      {ErrUnsupportedOverwriteOfKeys, "overwritting keys is unsupported"},
      {ErrInvalidMemberNameLeadingAt, "leading \"@\" characters need to be followed by a non-\"@\" character"},
      {ErrLiteralLongWithoutMarker, "long integer literal does not have an 'L' suffix"},
      {ErrCanOnlyGenerateUnitTestsForOneFile, "can only generated unit tests for one file at a time"},
      {ErrNotImplemented, "functionality not yet been implemented"},
      {ErrRecoverPanic, "recovered panic"},
      {ErrUnknownTestStyle, "unknown test style"},
      {ErrUnexpectedValue, "unexpected value"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.err->Text(), c.text);
}

TEST(CatalogueTest, EqualTextsContainEachOther) {
  EXPECT_NE(ErrNotAPointer, ErrNotATypePointer);
  EXPECT_EQ(ErrNotAPointer->Text(), "not a pointer type");
  // These are distinct objects, so the identity checks in ContainsError() fail and the match comes
  // from its text comparison, which works in both directions.
  EXPECT_TRUE(ContainsError(ErrNotAPointer, ErrNotATypePointer));
  EXPECT_TRUE(ContainsError(ErrNotATypePointer, ErrNotAPointer));
  // The only such pair of the catalogue.
  std::set<std::string> texts;
  for (const auto& e : ErrorCatalogue()) texts.insert((*e.value)->Text());
  // With 279 entries this expects 278 distinct texts; another entry that reuses an existing text
  // breaks it.
  EXPECT_EQ(texts.size(), ErrorCatalogue().size() - 1);
}

TEST(CatalogueTest, RuntimeExceptionNames) {
  EXPECT_EQ(RuntimeExceptionDivideByZero, "divide by zero");
  EXPECT_EQ(RuntimeExceptionMessageToVariableName("overflow of cast"), "RuntimeExceptionOverflowCast");
  EXPECT_EQ(RuntimeExceptionMessageToVariableName(RuntimeExceptionMemoryOutOfBound), "RuntimeExceptionMemoryOutOfBound");
  // One extra letter is enough to miss: an unknown message gives an empty name.
  EXPECT_EQ(RuntimeExceptionMessageToVariableName("overflow of casts"), "");
  EXPECT_EQ(RuntimeExceptionMessageToVariableName(""), "");
  EXPECT_EQ(StaticProblemUnreachableCode, "unreachable code");
}

}  // namespace
}  // namespace kelvatrix
