// Glob matching without expanding brace groups: the pattern is a graph over its byte
// positions (a "{" leads to each alternative, an alternative's end to behind its "}"),
// read by a small lexer of escapes and classes, which may span groups. The check for a
// malformed expansion is memoised on position and lexer mode; the match keeps the set
// of (segment, byte) places of the path and is memoised on the whole state; a "**"
// segment is known at its end and continues from the places at its start. The tests
// compare it with the brace expansion it replaces on corner and random patterns.

#include "model/path_glob.h"

#include <algorithm>
#include <bitset>
#include <set>
#include <tuple>
#include <vector>

namespace kelvatrix::model {

const Error ErrBadPattern = NewError("syntax error in pattern");

namespace {

std::vector<std::string_view> SplitSlash(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t i = s.find('/', start);
    if (i == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, i - start));
    start = i + 1;
  }
}

// A pattern stands for the texts its brace groups expand to ("{a,b}c" for "ac" and
// "bc"); classes, escapes and "/" are read in the expanded texts, so a class may
// hold a group and a group a "/". Expanding multiplies the work with every group,
// so the pattern is walked instead as a graph over its byte positions, where a
// group's "{" leads to the start of each alternative and the end of each
// alternative to just behind its "}", and every other byte is read as written.
// The texts read along the walk are exactly the expanded ones.
class BraceGraph {
 public:
  // False when the braces are unbalanced.
  bool Build(std::string_view p) {
    p_ = p;
    starts_.assign(p.size() + 1, {});
    jump_.assign(p.size() + 1, kNone);
    std::vector<std::size_t> open;          // positions of open "{"
    std::vector<std::vector<std::size_t>> ends;  // alternative ends of each open group
    for (std::size_t i = 0; i < p.size(); ++i) {
      char c = p[i];
      if (c == '\\') {
        ++i;
        continue;
      }
      if (c == '{') {
        open.push_back(i);
        ends.emplace_back();
        starts_[i].push_back(i + 1);
      } else if (c == ',' && !open.empty()) {
        ends.back().push_back(i);
        starts_[open.back()].push_back(i + 1);
      } else if (c == '}') {
        if (open.empty()) return false;
        ends.back().push_back(i);
        for (std::size_t e : ends.back()) jump_[e] = i + 1;
        open.pop_back();
        ends.pop_back();
      }
    }
    return open.empty();
  }

  std::size_t Size() const { return p_.size(); }
  // The alternatives' starts of a group opened at `i` (empty elsewhere).
  const std::vector<std::size_t>& Starts(std::size_t i) const { return starts_[i]; }
  // Behind the group when an alternative ends at `i`, else kNone.
  std::size_t Jump(std::size_t i) const { return jump_[i]; }
  char At(std::size_t i) const { return p_[i]; }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

 private:
  std::string_view p_;
  std::vector<std::vector<std::size_t>> starts_;
  std::vector<std::size_t> jump_;
};

// Where the reading of an expanded text stands in its current segment.
enum class Mode : unsigned char {
  Plain,         // between items
  Escape,        // after "\"
  ClassOpen,     // after "["
  ClassItem,     // inside a class, before an item
  ClassEscape,   // after "\" starting an item
  ClassLow,      // after an item's first byte
  ClassDash,     // after "-" behind it
  ClassHighEscape,  // after "\" following that "-"
};

// The reading of a segment's pattern bytes, shared by the check and the match.
struct Lexer {
  Mode mode = Mode::Plain;
  bool first = false;   // the class's first item, where "]" is a byte
  bool negate = false;
  unsigned char low = 0;
  std::bitset<256> members;
  // "**" so far: 0 none, 1 "*", 2 "**", 3 anything else.
  unsigned char stars = 0;

  // What one byte of the pattern does.
  enum class Step { Byte, Any, Star, Class, Nothing, Invalid };

  Step Read(unsigned char c) {
    switch (mode) {
      case Mode::Plain:
        stars = (c == '*' && stars < 2) ? stars + 1 : 3;
        if (c == '\\') {
          mode = Mode::Escape;
          return Step::Nothing;
        }
        if (c == '*') return Step::Star;
        if (c == '?') return Step::Any;
        if (c == '[') {
          mode = Mode::ClassOpen;
          members.reset();
          negate = false;
          first = true;
          return Step::Nothing;
        }
        low = c;
        return Step::Byte;
      case Mode::Escape:
        mode = Mode::Plain;
        low = c;
        return Step::Byte;
      case Mode::ClassOpen:
        mode = Mode::ClassItem;
        if (c == '^' || c == '!') {
          negate = true;
          return Step::Nothing;
        }
        return Item(c);
      case Mode::ClassItem: return Item(c);
      case Mode::ClassEscape:
        low = c;
        mode = Mode::ClassLow;
        return Step::Nothing;
      case Mode::ClassLow:
        if (c == '-') {
          mode = Mode::ClassDash;
          return Step::Nothing;
        }
        members.set(low);
        return Item(c);
      case Mode::ClassDash:
        if (c == ']') {  // "-" before the end is a byte
          members.set(low);
          members.set('-');
          return Close();
        }
        if (c == '\\') {
          mode = Mode::ClassHighEscape;
          return Step::Nothing;
        }
        return Range(c);
      case Mode::ClassHighEscape: return Range(c);
    }
    return Step::Invalid;
  }

  // Whether the segment may end here.
  bool CanEnd() const { return mode == Mode::Plain; }
  // Whether `low` still matters: it starts an item not yet complete.
  bool HoldsLow() const { return mode == Mode::ClassLow || mode == Mode::ClassDash || mode == Mode::ClassHighEscape; }

 private:
  Step Item(unsigned char c) {
    if (c == ']' && !first) return Close();
    first = false;
    if (c == '\\') {
      mode = Mode::ClassEscape;
      return Step::Nothing;
    }
    low = c;
    mode = Mode::ClassLow;
    return Step::Nothing;
  }
  Step Range(unsigned char high) {
    if (high < low) return Step::Invalid;
    for (unsigned v = low; v <= high; ++v) members.set(v);
    mode = Mode::ClassItem;
    return Step::Nothing;
  }
  Step Close() {
    if (negate) members.flip();
    mode = Mode::Plain;
    return Step::Class;
  }
};

// Whether some expanded text has a malformed segment. The check's state is the
// position and the lexer's mode and low byte, so each is visited once.
bool AnyMalformed(const BraceGraph& g) {
  struct State {
    std::size_t at;
    Lexer lex;
  };
  std::set<std::tuple<std::size_t, Mode, unsigned char, bool>> seen;
  std::vector<State> todo{{0, Lexer{}}};
  while (!todo.empty()) {
    State s = std::move(todo.back());
    todo.pop_back();
    // Only these parts of the lexer decide validity from here on.
    if (!seen.emplace(s.at, s.lex.mode, s.lex.HoldsLow() ? s.lex.low : 0, s.lex.first).second) continue;
    if (s.at == g.Size()) {
      if (!s.lex.CanEnd()) return true;
      continue;
    }
    if (!g.Starts(s.at).empty()) {
      for (std::size_t start : g.Starts(s.at)) todo.push_back({start, s.lex});
      continue;
    }
    if (std::size_t behind = g.Jump(s.at); behind != BraceGraph::kNone) {
      todo.push_back({behind, s.lex});
      continue;
    }
    unsigned char c = static_cast<unsigned char>(g.At(s.at));
    if (c == '/') {
      if (!s.lex.CanEnd()) return true;
      s.lex = Lexer{};
    } else if (s.lex.Read(c) == Lexer::Step::Invalid) {
      return true;
    }
    ++s.at;
    todo.push_back(std::move(s));
  }
  return false;
}

// Matching reads the expanded texts against the path, keeping every place the
// path may have been read to so far: (segment, byte within it). A "**" segment
// is known only at its end; it then continues from the places at its start, at
// the start of that or any later segment.
class Matcher {
 public:
  Matcher(const BraceGraph& g, std::string_view path) : g_(g), segments_(SplitSlash(path)) {}

  bool Run() {
    std::set<std::string> seen;
    std::vector<State> todo;
    State first;
    first.here = {{0, 0}};
    first.start = first.here;
    todo.push_back(std::move(first));
    while (!todo.empty()) {
      State s = std::move(todo.back());
      todo.pop_back();
      if (s.here.empty() && (s.start.empty() || s.lex.stars > 2)) continue;  // nothing can match
      if (!seen.insert(Key(s)).second) continue;
      if (s.at == g_.Size()) {
        if (Accepts(s)) return true;
        continue;
      }
      if (!g_.Starts(s.at).empty()) {
        for (std::size_t start : g_.Starts(s.at)) {
          State next = s;
          next.at = start;
          todo.push_back(std::move(next));
        }
        continue;
      }
      if (std::size_t behind = g_.Jump(s.at); behind != BraceGraph::kNone) {
        s.at = behind;
        todo.push_back(std::move(s));
        continue;
      }
      Read(s, static_cast<unsigned char>(g_.At(s.at)));
      ++s.at;
      todo.push_back(std::move(s));
    }
    return false;
  }

 private:
  using Place = std::pair<std::size_t, std::size_t>;  // segment, byte
  struct State {
    std::size_t at = 0;
    Lexer lex;
    std::vector<Place> here;   // sorted
    std::vector<Place> start;  // at the segment's start, while it may be "**"
  };

  static std::string Key(const State& s) {
    std::string k;
    auto put = [&](std::size_t v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(s.at);
    put(static_cast<std::size_t>(s.lex.mode) | std::size_t(s.lex.HoldsLow() ? s.lex.low : 0) << 8 | std::size_t(s.lex.first) << 16 |
        std::size_t(s.lex.negate) << 17 | std::size_t(s.lex.stars) << 18);
    if (s.lex.mode != Mode::Plain) k += s.lex.members.to_string();
    put(s.here.size());
    for (const Place& p : s.here) put(p.first), put(p.second);
    if (s.lex.stars <= 2) {
      for (const Place& p : s.start) put(p.first), put(p.second);
    }
    return k;
  }

  bool Accepts(const State& s) const {
    if (!s.lex.CanEnd()) return false;
    if (s.lex.stars == 2) return !s.start.empty();
    for (const Place& p : s.here) {
      if (p.first + 1 == segments_.size() && p.second == segments_[p.first].size()) return true;
    }
    return false;
  }

  void Read(State& s, unsigned char c) {
    if (c == '/') {
      EndSegment(s);
      return;
    }
    std::vector<Place> next;
    auto advance = [&](auto fits) {
      for (const Place& p : s.here) {
        if (p.first < segments_.size() && p.second < segments_[p.first].size() &&
            fits(static_cast<unsigned char>(segments_[p.first][p.second]))) {
          next.emplace_back(p.first, p.second + 1);
        }
      }
    };
    switch (s.lex.Read(c)) {
      case Lexer::Step::Byte: advance([&](unsigned char b) { return b == s.lex.low; }); break;
      case Lexer::Step::Any: advance([](unsigned char) { return true; }); break;
      case Lexer::Step::Class: advance([&](unsigned char b) { return s.lex.members.test(b); }); break;
      case Lexer::Step::Star:
        for (const Place& p : s.here) {
          if (p.first >= segments_.size()) continue;
          for (std::size_t b = p.second; b <= segments_[p.first].size(); ++b) next.emplace_back(p.first, b);
        }
        break;
      case Lexer::Step::Nothing: return;
      case Lexer::Step::Invalid: next.clear(); break;
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    s.here = std::move(next);
  }

  void EndSegment(State& s) {
    std::vector<Place> next;
    if (s.lex.stars == 2) {
      // Any number of whole segments, from the first place at its start.
      if (!s.start.empty()) {
        for (std::size_t k = s.start.front().first; k <= segments_.size(); ++k) next.emplace_back(k, 0);
      }
    } else if (s.lex.CanEnd()) {
      for (const Place& p : s.here) {
        if (p.first < segments_.size() && p.second == segments_[p.first].size()) next.emplace_back(p.first + 1, 0);
      }
    }
    s.lex = Lexer{};
    s.here = next;
    s.start = std::move(next);
  }

  const BraceGraph& g_;
  std::vector<std::string_view> segments_;
};

}  // namespace

GlobMatchResult GlobMatch(std::string_view pattern, std::string_view path) {
  BraceGraph g;
  if (!g.Build(pattern) || AnyMalformed(g)) return {false, ErrBadPattern};
  return {Matcher(g, path).Run(), nullptr};
}

std::string CleanSlashPath(std::string_view p) {
  if (p.empty()) return ".";
  bool rooted = p[0] == '/';
  std::vector<std::string_view> out;
  std::size_t dotdots = 0;  // leading ".." segments of a relative path
  for (std::string_view seg : SplitSlash(p)) {
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      if (out.size() > dotdots) {
        out.pop_back();
      } else if (!rooted) {
        out.push_back(seg);
        ++dotdots;
      }
      continue;
    }
    out.push_back(seg);
  }
  std::string r = rooted ? "/" : "";
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i > 0) r += '/';
    r += out[i];
  }
  return r.empty() ? "." : r;
}

}  // namespace kelvatrix::model
