// The comment rules: file-level rules that read every comment of the file from
// its root and return false there.

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "mathutil/unicode_class.h"
#include "model/errors/panic.h"
#include "scripts/kelvatrix-lint/golang/patterns.h"
#include "scripts/kelvatrix-lint/golang/rules.h"
#include "strconv/utf8.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

// Matched as prefixes, so the trailing space of `//line ` keeps `//lines` out, while `//go` takes
// in whatever follows it.
const std::array<std::string_view, 5> commentPrefixWhitelist{"//line ", "//go", "//lint:ignore", "//revive:",
                                                             "// Example:"};

bool IsWhitelistedComment(std::string_view text) {
  for (auto prefix : commentPrefixWhitelist) {
    if (text.starts_with(prefix)) return true;
  }
  return false;
}

namespace {

// The address of issue 1234 of the project's tracker, the example of the code-tag format.
constexpr std::string_view kIssue1234URL = "https://gitlab.kelvatrix.example/kelvatrix/kelvatrix/-/issues/1234";

// The character after "// ": the byte at index 3 read as Latin-1, so a byte of
// a longer UTF-8 sequence counts as the Latin-1 character of its value.
char32_t CharacterAfterSpace(std::string_view text) { return static_cast<unsigned char>(text[3]); }

// Calls `f(text, position)` for every comment of the file, in source order.
template <class F>
void ForEachComment(const Pass& pass, const ast::Node& root, F&& f) {
  // The comments are read from the File node, so another node is a caller's mistake and panics
  // instead of passing as a file without comments.
  if (!root.Is(ast::NodeKind::File)) PanicWithError(ErrNotAnASTFile);
  for (const ast::Node* group : root.Children(ast::Field::File_Comments)) {
    if (!group) continue;
    for (const ast::Node* c : group->Children(ast::Field::CommentGroup_List)) {
      if (c) f(pass.File.SourceValue(*c), c->Number(ast::Field::Comment_Slash));
    }
  }
}

// Go's strings.TrimSpace.
std::string_view TrimSpace(std::string_view s) {
  // `end` is one past the last character that is not a space. For " a b " start is 1 and end is 4,
  // which gives "a b"; with nothing but spaces start stays npos and the result is empty.
  std::size_t start = std::string_view::npos, end = 0;
  for (std::size_t i = 0; i < s.size();) {
    auto [r, w] = strconv::DecodeRune(s.substr(i));
    if (!mathutil::IsSpace(r)) {
      if (start == std::string_view::npos) start = i;
      end = i + w;
    }
    i += w;
  }
  return start == std::string_view::npos ? std::string_view() : s.substr(start, end - start);
}

// m must come from a successful match: the groups are read by index without a size check.
bool WellFormedCodeTag(const std::vector<std::string>& m) {
  const std::string& space = m[1];
  const std::string& tag = m[2];
  const std::string& text = m[3];
  const std::string& url = m[4];
  const std::string& trailing = m.back();
  if (space != " " || text.empty() || text[0] != ' ' || !trailing.empty()) return false;
  // REMARK is the one tag that may go without a link.
  if (url.empty()) return tag == "REMARK";
  // One space has to stand on either side of the text: " Fix this " has 10 characters and 8 after
  // trimming, so it fits, while a second space before the link makes 11 and fails.
  return text.back() == ' ' && text.size() == TrimSpace(text).size() + 2;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if ('a' <= c && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

bool BeginningOfComment(const Pass& pass, const ast::Node& node) {
  ForEachComment(pass, node, [&](const std::string& t, std::int64_t pos) {
    if (IsWhitelistedComment(t) || !t.starts_with("//")) return;
    // Covers `//`, `//x` and `// `, and also ensures that index 3 exists for CharacterAfterSpace.
    if (t.size() < 4) {
      pass.Report(pos, "Comment should not be empty");
    } else if (t[2] != ' ') {
      pass.Report(pos, "Comment should have a space at the beginning");
    } else {
      char32_t c = CharacterAfterSpace(t);
      if (!mathutil::IsLetter(c) && !mathutil::IsNumber(c) && c != '-' && !t.starts_with("// +build")) {
        pass.Report(pos, "The comment text should start right after the beginning space");
      }
    }
  });
  return false;
}

bool SpacesOfComment(const Pass& pass, const ast::Node& node) {
  ForEachComment(pass, node, [&](const std::string& t, std::int64_t pos) {
    // Comments with a code tag are left to CodeTagFormatting, which checks their spaces itself.
    if (IsWhitelistedComment(t) || Matches(*pass.Re.CodeTagFormatRe, t) || !t.starts_with("//")) return;
    // substr(2) hides the slashes from the pattern, whereas the tab is searched for in the whole
    // comment.
    if (Matches(*pass.Re.MultipleSpacesRe, std::string_view(t).substr(2)) || t.find('\t') != std::string::npos) {
      pass.Report(pos, "Comments should not have multiple spacings or invalid space characters");
    }
  });
  return false;
}

bool CommentsMustStartWithUpperCaseLetter(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::File)) PanicWithError(ErrNotAnASTFile);
  // Holds positions in the file's comment list, not nodes, so the loop below has to count null
  // groups even though it skips them.
  std::set<std::int64_t> docs;
  ast::Inspect(&node, [&](const ast::Node& n) {
    // Going by the field definitions finds the Doc of each node kind that has one, without a list
    // of kinds. Negative numbers are not taken as positions.
    for (const auto& def : n.Definition().fields) {
      if (def.kind == ast::FieldKind::Comments && def.name == "Doc") {
        if (std::int64_t index = n.Number(def.id); index >= 0) docs.insert(index);
      }
    }
    return true;
  });
  const auto& groups = node.Children(ast::Field::File_Comments);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g]) continue;
    const auto& list = groups[g]->Children(ast::Field::CommentGroup_List);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      std::string t = pass.File.SourceValue(*list[i]);
      // Just the first comment of a documentation group is exempt, since by Go convention it
      // starts with the item's name, which may be in lower case. Later comments of the group are
      // checked.
      bool describesAPI = docs.count(static_cast<std::int64_t>(g)) && i == 0;
      if (t.starts_with("// ") && t.size() > 3 && !describesAPI && mathutil::IsLower(CharacterAfterSpace(t))) {
        pass.Report(list[i]->Number(ast::Field::Comment_Slash),
                    "Comments which do not describe an API item must start with an upper-case letter");
      }
    }
  }
  return false;
}

bool CodeTagFormatting(const Pass& pass, const ast::Node& node) {
  ForEachComment(pass, node, [&](const std::string& t, std::int64_t pos) {
    if (auto m = FindSubmatch(*pass.Re.CodeTagFormatRe, t); !m.empty() && !WellFormedCodeTag(m)) {
      pass.Report(pos, std::string("Code tags need to fit the following format: '// <code tag><space><explaining "
                                   "text><space><issue link>', e.g. '// TODO Some requirement that is not "
                                   "implemented for the referenced quote. ") +
                           std::string(kIssue1234URL) + "'");
    }
    if (auto m = FindSubmatch(*pass.Re.CodeTagsCaseInsensitiveRe, t); !m.empty() && m[0] != ToUpper(m[0])) {
      pass.Report(pos, "Code tags, i.e. FIXME, HACK, TODO and WORKAROUND, need to be capitalized");
    }
  });
  return false;
}

bool IssueURLNotAtTheEnd(const Pass& pass, const ast::Node& node) {
  ForEachComment(pass, node, [&](const std::string& t, std::int64_t pos) {
    // The last group is what follows the link; a match with nothing there is a link at the end.
    if (auto m = FindSubmatch(*pass.Re.URLNotAtTheEndRe, t); !m.empty() && !m.back().empty()) {
      pass.Report(pos, "Issue tracker URLs must be at the end of the comment");
    }
  });
  return false;
}

bool IssueURLWithoutCodeTags(const Pass& pass, const ast::Node& node) {
  ForEachComment(pass, node, [&](const std::string& t, std::int64_t pos) {
    // A link in the middle of the text is left to IssueURLNotAtTheEnd.
    if (Matches(*pass.Re.URLAtTheEndRe, t) && !Matches(*pass.Re.CodeTagFormatRe, t)) {
      pass.Report(pos, "Comments with issue URLs must have a code tag (FIXME/TODO/...)");
    }
  });
  return false;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
