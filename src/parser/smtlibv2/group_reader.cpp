#include "parser/smtlibv2/group_reader.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "model/errors/internal_error.h"
#include "parser/smtlibv2/errors.h"

namespace kelvatrix::parser::detail {

bool IsAnswerSpace(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ' || c == 0x85 ||
         c == 0xA0;
}

namespace {

Error wrap(const Error& err, reflect::Any data) { return NewInternalError(err, std::move(data)); }

// Where reading stopped, for error data: a bounded excerpt of the text.
std::string excerpt(std::string_view text, std::size_t from) {
  constexpr std::size_t limit = 256;
  if (from > text.size()) from = text.size();
  return std::string(text.substr(from, limit));
}

class LetSubstitution {
 public:
  explicit LetSubstitution(const std::unordered_map<std::string, Item>& bound) : bound_(bound) {}

  Item Apply(const Item& item) {
    if (item.IsText()) {
      auto it = bound_.find(item.Text());
      return it == bound_.end() ? item : it->second;
    }
    auto done = memo_.find(&item.Items());
    if (done != memo_.end()) return done->second;
    std::vector<Item> items;
    bool changed = false;
    items.reserve(item.Size());
    for (const Item& c : item.Items()) {
      items.push_back(Apply(c));
      changed = changed || !items.back().SameAs(c);
    }
    Item result = changed ? ListItem(std::move(items)) : item;
    memo_.emplace(&item.Items(), result);
    return result;
  }

 private:
  const std::unordered_map<std::string, Item>& bound_;
  // Shared subtrees are substituted once (keyed by their element vector, which
  // identifies the shared node), so the work stays linear in the answer's size.
  std::unordered_map<const void*, Item> memo_;
};

}  // namespace

LetResult ResolveLet(const Item& group) {
  if (group.Size() != 3) return {{}, wrap(ErrUnexpectedItemCount, group)};
  if (!group[0].Is("let")) return {{}, wrap(ErrUnexpectedCommand, group)};
  if (!group[1].IsList() || !group[2].IsList()) return {{}, wrap(ErrExpectedGroup, group)};
  std::unordered_map<std::string, Item> bound;
  for (const Item& binding : group[1].Items()) {
    if (!binding.IsList()) return {{}, wrap(ErrExpectedGroup, binding)};
    if (binding.Size() != 2) return {{}, wrap(ErrUnexpectedItemCount, binding)};
    if (!binding[0].IsText()) return {{}, wrap(ErrExpectedString, binding)};
    bound.insert_or_assign(binding[0].Text(), binding[1]);
  }
  LetSubstitution substitution(bound);
  Item body = substitution.Apply(group[2]);
  if (body.Depth() > maxAnswerDepth || body.TreeSize() > maxAnswerTreeSize) {
    return {{}, wrap(ErrAnswerTooDeep, std::string("let bindings expand beyond the reader's limits"))};
  }
  return {body, nullptr};
}

GroupResult ReadGroup(std::string_view text, std::size_t start) {
  const std::size_t n = text.size();
  std::size_t pos = start < n ? text.find('(', start) : std::string_view::npos;
  if (pos == std::string_view::npos) return {{}, 0, wrap(ErrExpectedGroup, excerpt(text, start))};
  const std::size_t groupStart = pos;
  // One frame per open parenthesis: reading is iterative, so hostile nesting cannot
  // exhaust the stack; the depth limit bounds the later recursive walks.
  std::vector<std::vector<Item>> frames(1);
  // Per frame: whether its first item was a quoted symbol, which is a name and never
  // the keyword of a let group.
  std::vector<bool> quotedHead(1, false);
  ++pos;
  while (true) {
    while (pos < n && IsAnswerSpace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos >= n) {
      return {{}, 0, wrap(ErrExpectedGroup, "unterminated group: " + excerpt(text, groupStart))};
    }
    const char c = text[pos];
    if (c == ')') {
      ++pos;
      Item group = ListItem(std::move(frames.back()));
      frames.pop_back();
      const bool headIsName = quotedHead.back();
      quotedHead.pop_back();
      if (group.Size() > 0 && !headIsName && group[0].Is("let")) {
        LetResult let = ResolveLet(group);
        if (let.err) return {{}, 0, let.err};
        group = let.item;
      }
      if (frames.empty()) return {group, pos, nullptr};
      frames.back().push_back(std::move(group));
      continue;
    }
    if (c == '(') {
      if (frames.size() >= maxAnswerDepth) {
        return {{}, 0, wrap(ErrAnswerTooDeep, excerpt(text, groupStart))};
      }
      frames.emplace_back();
      quotedHead.push_back(false);
      ++pos;
      continue;
    }
    if (c == '|') {
      // A quoted symbol is one token whatever it holds; its bars are not part of the
      // name.
      std::size_t q = text.find('|', pos + 1);
      if (q == std::string_view::npos) {
        return {{}, 0, wrap(ErrExpectedGroup, "unterminated quoted symbol: " + excerpt(text, pos))};
      }
      if (frames.back().empty()) quotedHead.back() = true;
      frames.back().push_back(TextItem(std::string(text.substr(pos + 1, q - pos - 1))));
      pos = q + 1;
      continue;
    }
    if (c == '"') {
      std::size_t i = pos + 1;
      while (true) {
        std::size_t q = text.find('"', i);
        if (q == std::string_view::npos) {
          return {{}, 0, wrap(ErrSMTLibv2IllFormedString, "unterminated string literal: " + excerpt(text, pos))};
        }
        if (q + 1 < n && text[q + 1] == '"') {
          i = q + 2;  // a doubled quote stands for one quote inside the literal
          continue;
        }
        frames.back().push_back(TextItem(std::string(text.substr(pos, q + 1 - pos))));
        pos = q + 1;
        break;
      }
      continue;
    }
    std::size_t end = pos;
    while (end < n && text[end] != ')' && !IsAnswerSpace(static_cast<unsigned char>(text[end]))) ++end;
    frames.back().push_back(TextItem(std::string(text.substr(pos, end - pos))));
    pos = end;
  }
}

}  // namespace kelvatrix::parser::detail
