/*
 * Checks the texts of a notification, the capitalisation of sentences, delivery through the
 * notifier and the mapping to editor types. The last test changes the process-wide log settings
 * and sets them up again at its end.
 */
#include <gtest/gtest.h>

#include "log/log.h"
#include "model/notification/notifier.h"

namespace kelvatrix::model::notification {
namespace {

// The file and the warning type are fixed, so the expected texts below depend only on the
// functions and the message.
CodeNotification Make(std::vector<std::string> functions, std::string message) {
  CodeNotification n;
  n.File = "a/b.go";
  n.Functions = std::move(functions);
  n.NotificationType = MessageTypeWarning;
  n.NotificationMessage = std::move(message);
  return n;
}

TEST(CodeNotificationTest, TextForms) {
  auto one = Make({"Add"}, "function is private and therefore inaccessible for tests");
  EXPECT_EQ(one.DisplayMessage(), "Function is private and therefore inaccessible for tests. Function: Add");
  EXPECT_EQ(one.LogMessages(),
            std::vector<std::string>{"a/b.go: Add: function is private and therefore inaccessible for tests"});

  auto two = Make({"A", "B"}, "could not generate tests because the source code cannot be analyzed. generating "
                              "test template instead");
  EXPECT_EQ(two.DisplayMessage(),
            "Could not generate tests because the source code cannot be analyzed. Generating test template instead. "
            "Functions: A, B");
  EXPECT_EQ(two.LogMessages().size(), 2u);
  EXPECT_EQ(two.LogMessages()[1].rfind("a/b.go: B: could not", 0), 0u);
  EXPECT_EQ(two.MessageType(), MessageTypeWarning);

  // Without functions there is still a display text, but the log gets no line at all.
  auto none = Make({}, "x");
  EXPECT_EQ(none.DisplayMessage(), "X. Function: ");
  EXPECT_TRUE(none.LogMessages().empty());
}

TEST(CodeNotificationTest, Capitalization) {
  // Only a period followed by a space splits, so "a.b" is one piece. Characters without a single
  // upper-case form, such as digits, "_" and "ß", stay as they are, and so does a piece that
  // begins with an invalid byte.
  struct Case {
    std::string in, want;
  } cases[] = {
      {"Already. Capital", "Already. Capital"},
      {"1 thing. _x. ok", "1 thing. _x. Ok"},
      {"élan. ßeta. ünter", "Élan. ßeta. Ünter"},
      {"", ""},
      {"a. ", "A. "},
      {"a.b. c", "A.b. C"},
      {"\xff" "x. y", "\xff" "x. Y"},
  };
  for (const auto& c : cases) EXPECT_EQ(CapitalizeSentences(c.in), c.want) << c.in;
}

TEST(NotifierTest, DeliversInOrder) {
  Notifier n;
  std::vector<std::string> seen;
  Notify(&n, Make({"A"}, "m"));  // no callbacks: nothing happens
  n.RegisterCallback([&](const Notification& x) { seen.push_back("1:" + x.DisplayMessage()); });
  // The free function and the method add to the same list, so the prefixes 1 and 2 show the order
  // of registration.
  RegisterCallback(&n, [&](const Notification& x) { seen.push_back("2:" + x.LogMessages()[0]); });
  n.Notify(Make({"A"}, "m"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1:M. Function: A", "2:a/b.go: A: m"}));
  // With a null notifier both calls must simply return; getting past them is the check.
  RegisterCallback(nullptr, [](const Notification&) {});
  Notify(nullptr, Make({"A"}, "m"));
}

TEST(NotifierTest, EditorMessageTypes) {
  EXPECT_EQ(LSPMessageTypeAndLogFunction(MessageTypeError).lspMessageType, 1);
  EXPECT_EQ(LSPMessageTypeAndLogFunction(MessageTypeWarning).lspMessageType, 2);
  EXPECT_EQ(LSPMessageTypeAndLogFunction(MessageTypeInfo).lspMessageType, 3);
  // A value outside the enumerators falls back to info.
  EXPECT_EQ(LSPMessageTypeAndLogFunction(static_cast<MessageType>(7)).lspMessageType, 3);

  // Collects the log output in a string in place of the real destination.
  class Capture final : public log::Writer {
   public:
    ::kelvatrix::Error Write(std::string_view t) override {
      out.append(t);
      return nullptr;
    }
    std::string out;
  };
  auto out = std::make_shared<Capture>();
  log::SetOutput(out);
  log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
  // At this level the info line is dropped, so only "e" and "w" are expected although three
  // functions are called.
  log::LevelWarn();
  LSPMessageTypeAndLogFunction(MessageTypeError).log("e");
  LSPMessageTypeAndLogFunction(MessageTypeWarning).log("w");
  LSPMessageTypeAndLogFunction(MessageTypeInfo).log("i");
  EXPECT_EQ(out->out, "e\nw\n");
  // Sets the logger up again with a lookup that yields no values, so later tests do not write to
  // this capture.
  log::Init([](std::string_view) { return std::nullopt; });
}

}  // namespace
}  // namespace kelvatrix::model::notification
