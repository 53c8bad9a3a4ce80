#pragma once
// Findings meant for the user rather than the problem report (a function that tests
// cannot reach, a file that only gets a test template), delivered through a
// `Notifier` to the log or to the editor.

#include <string>
#include <vector>

#include "reflect/type.h"

namespace kelvatrix::model::notification {

enum MessageType : Int {
  MessageTypeError = 0,
  MessageTypeWarning = 1,
  MessageTypeInfo = 2,
};

const reflect::Type* ReflectType(reflect::Tag<MessageType>);

/// A notification: a text for the user, lines for the log, and how grave it is.
class Notification {
 public:
  virtual ~Notification() = default;
  virtual std::string DisplayMessage() const = 0;
  virtual std::vector<std::string> LogMessages() const = 0;
  virtual ::kelvatrix::model::notification::MessageType MessageType() const = 0;
};

/// A finding about functions of one file.
class CodeNotification final : public Notification {
 public:
  std::string File;
  /// Readable names of the functions concerned.
  std::vector<std::string> Functions;
  ::kelvatrix::model::notification::MessageType NotificationType = MessageTypeError;
  /// Lower-case sentences separated by ". ", without a final period.
  std::string NotificationMessage;

  /// "Message. Function: A" (or "Functions: A, B"), each sentence capitalised.
  std::string DisplayMessage() const override;
  /// "file: function: message" for every function, in order.
  std::vector<std::string> LogMessages() const override;
  ::kelvatrix::model::notification::MessageType MessageType() const override { return NotificationType; }

  static const reflect::Type* ReflectType();
};

/// Upper-cases the first character of every sentence (pieces between ". "); the
/// other characters stay as they are.
std::string CapitalizeSentences(const std::string& message);

}  // namespace kelvatrix::model::notification
