/*
 * Turns a finding about some functions into a capitalised message for the user and plain lines for
 * the log. DisplayMessage passes the message through CapitalizeSentences, which cuts it into
 * pieces and hands each to AppendCapitalized; LogMessages uses the message as it is.
 */
#include "model/notification/notification.h"

#include <locale.h>
#include <wctype.h>

#include "reflect/record.h"
#include "strconv/utf8.h"

namespace kelvatrix::model::notification {

namespace {
constexpr std::string_view kSentenceSeparator = ". ";

// Full Unicode case mapping without touching the process locale.
char32_t ToUpper(char32_t r) {
  // The locale is opened once and kept. If the system does not have it, the handle is null and
  // only a to z are mapped.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 != static_cast<locale_t>(0)) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(r), utf8));
  return r < 0x80 && r >= 'a' && r <= 'z' ? r - 'a' + 'A' : r;
}

void AppendCapitalized(std::string& out, std::string_view sentence) {
  if (sentence.empty()) return;
  auto [r, width] = strconv::DecodeRune(sentence);
  // The width tells an invalid byte from a real U+FFFD in the text, which decodes to the same rune
  // but takes three bytes.
  if (r == strconv::kRuneError && width == 1) {
    out += sentence;  // an invalid byte stays as it is
    return;
  }
  // The upper-case form may need a different number of bytes, so the rune is encoded anew instead
  // of being changed in place.
  strconv::AppendRune(out, ToUpper(r));
  out += sentence.substr(width);
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}
}  // namespace

std::string CapitalizeSentences(const std::string& message) {
  std::string out;
  std::string_view rest = message;
  for (;;) {
    // For "a. b" the first pass finds the separator at 1 and appends "A" and ". "; the second
    // finds none, appends "B" and stops. A trailing separator leaves an empty last piece, which
    // adds nothing.
    auto at = rest.find(kSentenceSeparator);
    AppendCapitalized(out, rest.substr(0, at));
    if (at == std::string_view::npos) break;
    out += kSentenceSeparator;
    rest.remove_prefix(at + kSentenceSeparator.size());
  }
  return out;
}

std::string CodeNotification::DisplayMessage() const {
  // An empty list takes the singular and ends in "Function: ". The period is added here, which is
  // why the message must not bring its own.
  return CapitalizeSentences(NotificationMessage) + ". " + (Functions.size() <= 1 ? "Function" : "Functions") + ": " +
         Join(Functions, ", ");
}

std::vector<std::string> CodeNotification::LogMessages() const {
  std::vector<std::string> lines;
  lines.reserve(Functions.size());
  for (const auto& f : Functions) lines.push_back(File + ": " + f + ": " + NotificationMessage);
  return lines;
}

const reflect::Type* CodeNotification::ReflectType() {
  static const reflect::Type* t =
      reflect::RecordBuilder<CodeNotification>("model/notification", "CodeNotification")
          .Field<&CodeNotification::File>("File")
          .Field<&CodeNotification::Functions>("Functions")
          .Field<&CodeNotification::NotificationType>("NotificationType")
          .Field<&CodeNotification::NotificationMessage>("NotificationMessage")
          .Build();
  return t;
}

// An enum cannot have a static member, so its descriptor is found by overloading on the tag.
const reflect::Type* ReflectType(reflect::Tag<MessageType>) {
  static const reflect::Type* t = reflect::NewNamedScalar<MessageType>("model/notification", "MessageType");
  return t;
}

}  // namespace kelvatrix::model::notification
