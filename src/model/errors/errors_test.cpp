#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix {
namespace {

TEST(InternalErrorTest, TextForms) {
  auto e = NewInternalError(NewError("boom"));
  EXPECT_NE(e->StackTrace(), "");
  EXPECT_EQ(e->Text().rfind("Internal error: boom:\nStacktrace: ", 0), 0u);
  e->EraseStackTrace();
  EXPECT_EQ(e->Text(), "Internal error: boom");

  auto withData = NewInternalError(NewError("boom"), std::string("x"));
  withData->EraseStackTrace();
  EXPECT_EQ(withData->Text(), "Internal error: boom:\n\"x\"");
}

TEST(InternalErrorTest, RecoverPanicCarriesCrashValue) {
  Error e = RecoverPanics([]() -> Error { PanicWith("x"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Text().rfind("Internal error: recovered panic:\n\"x\"\nStacktrace: ", 0), 0u);
  EXPECT_TRUE(ContainsError(e, ErrRecoverPanic));
}

TEST(CompoundErrorTest, TextForms) {
  auto a = NewError("a");
  auto b = NewError("b");
  EXPECT_EQ(NewCompoundError(a, {}, b)->Text(), "Compound error: a with nil\n\tb");
  EXPECT_EQ(NewCompoundError(a, {}, nullptr)->Text(), "Compound error: a");
  EXPECT_EQ(NewCompoundErrorIfNecessary(nullptr, b), b);
  EXPECT_EQ(NewCompoundErrorIfNecessary(a, nullptr), a);
  EXPECT_THROW(NewCompoundErrorIfNecessary(nullptr, nullptr), Panic);
  EXPECT_THROW(NewCompoundError(nullptr, {}, b), Panic);
}

TEST(ContainsErrorTest, LooksThroughAllWrappers) {
  auto target = NewError("target");
  Error nested = NewInternalError(NewCompoundError(NewError("outer"), {}, NewInternalError(target)));
  EXPECT_TRUE(ContainsError(nested, target));
  EXPECT_FALSE(ContainsError(nested, NewError("other")));
  EXPECT_TRUE(ContainsError(NewError("same"), NewError("same")));
  EXPECT_FALSE(ContainsError(nullptr, nullptr));
  EXPECT_FALSE(ContainsError(target, nullptr));
  EXPECT_EQ(ConvertErrorsToError({})->Text(), "");
  EXPECT_EQ(ConvertErrorsToError({NewError("a"), NewError("b")})->Text(), "a\nb");
}

}  // namespace
}  // namespace kelvatrix
