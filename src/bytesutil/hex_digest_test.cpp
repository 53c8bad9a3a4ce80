/*
 * Checks the digest against known values, and that feeding a text in pieces gives the same result
 * as feeding it whole.
 */
#include "bytesutil/hex_digest.h"

#include <gtest/gtest.h>

namespace kelvatrix::bytesutil {
namespace {

TEST(Sha256, KnownDigestsWholeAndInPieces) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256 pieces;
  pieces.Add("a");
  pieces.Add("");
  pieces.Add("bc");
  EXPECT_EQ(pieces.Hex(), Sha256Hex("abc"));
}

TEST(Sha256, LowerHexWritesTwoDigitsAByte) {
  // The explicit length keeps the leading zero byte, which would otherwise end the literal.
  EXPECT_EQ(LowerHex(std::string_view("\x00\xff\x10\xa", 4)), "00ff100a");
  EXPECT_EQ(LowerHex(""), "");
}

}  // namespace
}  // namespace kelvatrix::bytesutil
