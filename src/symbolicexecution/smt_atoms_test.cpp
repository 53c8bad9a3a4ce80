/*
 * Pins the exact text and width of the nil pointer term and the message texts of two engine
 * errors.
 */
#include "symbolicexecution/smt_atoms.h"

#include <gtest/gtest.h>

#include "symbolicexecution/errors.h"

namespace kelvatrix::symbolicexecution {
namespace {

TEST(SymbolicExecutionSMTAtoms, NilPointerValue) {
  std::string text = model::smtlib::String(SMTNilPointerValue);
  EXPECT_EQ(text, "(mkPointer false #x00000000 invalidAny)");
  EXPECT_EQ(text.size(), 39u);
  // Width() has to agree with the printed length, 39 characters here; an atom's width is its
  // name's length.
  EXPECT_EQ(SMTNilPointerValue.Width(), 39u);
  EXPECT_EQ(SMTReplaceAllCharactersInStringRec.Width(), 36u);
}

TEST(SymbolicExecutionErrors, Messages) {
  EXPECT_EQ(ErrPathIsUNSAT->Text(), "path is UNSAT");
  EXPECT_EQ(ErrInternalASTNode->Text(), "node should never exit the symbolic execution");
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
