/*
 * Checks the colour decision against a pseudo-terminal and a plain temporary file, then the
 * wrapping of text and the reading of NO_COLOR. The flag is shared by the whole process, so each
 * step sets it before looking.
 */
#include "cmd/kelvatrix-local/cmd/colour.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "cmd/kelvatrix-local/cmd/root_command.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

TEST(Colour, OnlyOnATerminalAndNeverWithNoColor) {
  // A pseudo-terminal makes isatty hold even where the tests run without one; O_NOCTTY keeps it
  // from becoming the controlling terminal.
  int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  // The follower side can be opened only after grantpt and unlockpt.
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  int follower = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(follower, 0);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);

  SetNoColour(false);
  EXPECT_TRUE(ColourFor(follower));
  EXPECT_FALSE(ColourFor(::fileno(file)));
  SetNoColour(true);
  EXPECT_FALSE(ColourFor(follower));
  SetNoColour(false);

  EXPECT_EQ(Coloured(true, "\x1b[0;34m", "text"), "\x1b[0;34mtext\x1b[0m");
  EXPECT_EQ(Coloured(false, "\x1b[0;34m", "text"), "text");
  EXPECT_TRUE(FeedbackLine(true).starts_with("\x1b[0;34mGive us your feedback"));
  EXPECT_TRUE(FeedbackLine(true).ends_with(" Thanks so much for your help!\x1b[0m\n"));
  EXPECT_EQ(FeedbackLine(false).find('\x1b'), std::string::npos);

  // NO_COLOR counts when set to anything but the empty text.
  ::setenv("NO_COLOR", "", 1);
  ReadColourPreference();
  EXPECT_TRUE(ColourFor(follower));
  ::setenv("NO_COLOR", "1", 1);
  ReadColourPreference();
  EXPECT_FALSE(ColourFor(follower));
  ::unsetenv("NO_COLOR");
  // With the variable gone this also puts the shared flag back to false.
  ReadColourPreference();
  EXPECT_TRUE(ColourFor(follower));

  std::fclose(file);
  ::close(follower);
  ::close(terminal);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
