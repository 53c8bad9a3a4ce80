/*
 * Checks the level chosen for each notification type by capturing the log output in memory. With
 * the threshold at warning, the error and the warning must show up and the info notification must
 * not.
 */
#include "cmd/kelvatrix-local/cmd/notification_callback.h"

#include <gtest/gtest.h>

#include "log/log.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

class Lines final : public log::Writer {
 public:
  Error Write(std::string_view text) override {
    text_ += text;
    return nullptr;
  }
  std::string text_;
};

TEST(NotificationCallbackTest, LogsEachLineAtTheLevelOfItsType) {
  auto lines = std::make_shared<Lines>();
  // The log settings are shared by the whole process, so the level is remembered and put back
  // below.
  log::Level before = log::GetLevel();
  log::SetOutput(lines);
  log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
  log::SetLevel(log::WarnLevel);
  auto callback = notificationCallback();
  model::notification::CodeNotification n;
  n.File = "a.go";
  // Two functions make two lines per call, so the two visible types give four lines.
  n.Functions = {"F", "G"};
  n.NotificationMessage = "cannot reach";
  for (auto type : {model::notification::MessageTypeError, model::notification::MessageTypeWarning,
                    model::notification::MessageTypeInfo}) {
    n.NotificationType = type;
    callback(n);
  }
  // Reset before the expectation, so its outcome cannot leave the capture in place.
  log::SetOutput(log::Stderr());
  log::SetFormatter(std::make_shared<log::JSONFormatter>());
  log::SetLevel(before);
  // The info lines stay below the warning level.
  EXPECT_EQ(lines->text_, "a.go: F: cannot reach\na.go: G: cannot reach\na.go: F: cannot reach\na.go: G: cannot reach\n");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
