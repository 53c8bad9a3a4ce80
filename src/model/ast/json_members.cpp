// Splitting node texts into members. A tree's text is read once: the outermost
// reading checks it whole and notes where each object and array ends, so that the
// readers of the nested nodes (which get views into the same text) find their
// members without reading the nested texts again. Reading each level's text anew
// instead costs time in the square of the depth.

#include <algorithm>

#include "model/ast/json_support.h"

namespace kelvatrix::model::ast::jsondetail {

// The text checked by the outermost reading on this thread, with the ends of its
// objects and arrays by the offset of their opening bracket.
struct Checked {
  std::string_view text;
  std::vector<std::pair<std::size_t, std::size_t>> ends;  // ascending by opening offset
};

namespace {

thread_local Checked* current = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

// Behind the string starting at the quote at `i`.
std::size_t StringEnd(std::string_view s, std::size_t i) {
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return s.size();
}

// The ends of all objects and arrays of a valid text.
std::vector<std::pair<std::size_t, std::size_t>> BracketEnds(std::string_view s) {
  std::vector<std::pair<std::size_t, std::size_t>> ends;
  std::vector<std::size_t> open;  // indexes into `ends`
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '"') {
      i = StringEnd(s, i);
      continue;
    }
    if (c == '{' || c == '[') {
      open.push_back(ends.size());
      ends.emplace_back(i, s.size());
    } else if ((c == '}' || c == ']') && !open.empty()) {
      ends[open.back()].second = i + 1;
      open.pop_back();
    }
    ++i;
  }
  return ends;
}

// The checked text that `raw` lies in, or null.
const Checked* CoveringText(std::string_view raw) {
  const Checked* c = current;
  if (c == nullptr || raw.data() < c->text.data() || raw.data() + raw.size() > c->text.data() + c->text.size()) {
    return nullptr;
  }
  return c;
}

// Behind the value starting at `i` of a checked text.
std::size_t ValueEnd(const Checked& c, std::string_view s, std::size_t i) {
  char first = s[i];
  if (first == '"') return StringEnd(s, i);
  if (first == '{' || first == '[') {
    std::size_t at = static_cast<std::size_t>(s.data() + i - c.text.data());
    auto it = std::lower_bound(c.ends.begin(), c.ends.end(), std::make_pair(at, std::size_t(0)));
    return it->second - static_cast<std::size_t>(s.data() - c.text.data());
  }
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && !IsBlank(s[i])) ++i;
  return i;
}

Error NotChecked() {
  static const Error err = NewError("node JSON split outside a checked text");
  return NewInternalError(err);
}

// The first byte of a value ("n" for null), or 0 for none.
char Opening(std::string_view raw) {
  std::size_t i = SkipBlanks(raw, 0);
  return i < raw.size() ? raw[i] : 0;
}

}  // namespace

CheckedText::CheckedText(std::string_view text) {
  if (CoveringText(text) != nullptr) return;
  encoding::RawMessage whole;
  if ((err = encoding::JSONUnmarshal(text, &whole))) return;
  owned_ = std::make_unique<Checked>(Checked{text, BracketEnds(text)});
  outer_ = current;
  current = owned_.get();
}

CheckedText::~CheckedText() {
  if (owned_) current = outer_;
}

Error SplitObject(std::string_view raw, std::optional<Members>* out) {
  const Checked* c = CoveringText(raw);
  char open = Opening(raw);
  if (c == nullptr) return NotChecked();
  if (open != '{' && open != 'n') {
    // No object: the reader's own error.
    std::optional<std::map<std::string, encoding::RawMessage>> members;
    if (Error e = encoding::JSONUnmarshal(raw, &members)) return e;
    return NotChecked();
  }
  out->reset();
  if (open == 'n') return nullptr;
  Members& m = out->emplace();
  std::size_t i = SkipBlanks(raw, SkipBlanks(raw, 0) + 1);
  while (i < raw.size() && raw[i] != '}') {
    std::size_t keyEnd = StringEnd(raw, i);
    std::string_view quoted = raw.substr(i, keyEnd - i);
    std::string key;
    bool plain = std::none_of(quoted.begin(), quoted.end(),
                              [](char ch) { return ch == '\\' || static_cast<unsigned char>(ch) >= 0x80; });
    if (plain) {
      key = std::string(quoted.substr(1, quoted.size() - 2));
    } else if (Error e = encoding::JSONUnmarshal(quoted, &key)) {
      return e;
    }
    i = SkipBlanks(raw, SkipBlanks(raw, keyEnd) + 1);  // behind ":"
    std::size_t end = ValueEnd(*c, raw, i);
    m[std::move(key)] = raw.substr(i, end - i);
    i = SkipBlanks(raw, end);
    if (i < raw.size() && raw[i] == ',') i = SkipBlanks(raw, i + 1);
  }
  return nullptr;
}

Error SplitArray(std::string_view raw, std::optional<std::vector<std::string_view>>* out) {
  const Checked* c = CoveringText(raw);
  char open = Opening(raw);
  if (c == nullptr) return NotChecked();
  if (open != '[' && open != 'n') {
    std::optional<std::vector<encoding::RawMessage>> items;
    if (Error e = encoding::JSONUnmarshal(raw, &items)) return e;
    return NotChecked();
  }
  out->reset();
  if (open == 'n') return nullptr;
  auto& items = out->emplace();
  std::size_t i = SkipBlanks(raw, SkipBlanks(raw, 0) + 1);
  while (i < raw.size() && raw[i] != ']') {
    std::size_t end = ValueEnd(*c, raw, i);
    items.push_back(raw.substr(i, end - i));
    i = SkipBlanks(raw, end);
    if (i < raw.size() && raw[i] == ',') i = SkipBlanks(raw, i + 1);
  }
  return nullptr;
}

}  // namespace kelvatrix::model::ast::jsondetail
