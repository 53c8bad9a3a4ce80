#pragma once
// Reading JSON as a sequence of its parts, for a reader that builds its own records
// straight from the text: the generic form (`reflect::Any` trees) of a large answer
// costs several times the memory of what is built from it, and as much time again to
// make and free.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::encoding {

/// Receives the parts of one JSON value in document order. Each call answers whether
/// reading goes on; a handler that stops keeps its own reason.
class JSONEvents {
 public:
  virtual ~JSONEvents() = default;
  virtual bool BeginObject() = 0;
  /// The key of the member whose value comes next.
  virtual bool Key(std::string key) = 0;
  virtual bool EndObject() = 0;
  virtual bool BeginArray() = 0;
  virtual bool EndArray() = 0;
  /// A string with its escapes resolved and bad UTF-8 made U+FFFD, as the reader
  /// of described values gives it.
  virtual bool String(std::string value) = 0;
  virtual bool Number(double value) = 0;
  virtual bool Bool(bool value) = 0;
  /// Null, and a number beyond a double's range (its error is returned at the end,
  /// as for an empty interface).
  virtual bool Null() = 0;
};

/// Checks that `data` holds exactly one JSON value and hands its parts to `events`.
/// The error is the syntax's, nesting beyond the reader's limit (`JSONTooDeep`), or a
/// number out of range; a handler's stop returns no error. `checked` skips the check
/// for a value cut from text that was checked whole (a member that `JSONUnmarshal`
/// kept as its text): the reader relies on it, so nothing else may pass it.
Error JSONReadEvents(std::string_view data, JSONEvents& events, bool checked = false);

/// Hands the parts of the JSON value at the start of `data` (white space before it
/// allowed) to `events`, checking the syntax as it reads: one pass where
/// `JSONReadEvents` takes two. `*end` is the offset just behind the value; what
/// follows it is the caller's. False on a syntax error, a nesting beyond the
/// limit, a number out of range or the handler's stop, with parts already handed
/// over: the caller then reads the text again the checked way, with a handler of
/// its own, for the exact error. `depth`: how deep the value is nested in the text
/// it was cut from, whose top the limit counts from.
bool JSONReadEventsPrefix(std::string_view data, JSONEvents& events, std::size_t* end, int depth = 0);

}  // namespace kelvatrix::encoding
