/*
 * Replaces the matches of a regular expression in a file, following Go's rules on top of RE2. The
 * pattern is compiled first, then the file is read whole, so a match may span lines. ReplaceAll
 * walks the matches and Expand writes the replacement for each one that counts. The result then
 * goes to an atomic write with the mode taken from the file that was read.
 */
#include "bytesutil/search_and_replace_file.h"

#include <fcntl.h>
#include <re2/re2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "executil/os_error.h"
#include "osutils/files.h"
#include "model/errors/internal_error.h"
#include "strconv/utf8.h"

namespace kelvatrix::bytesutil {

namespace {

// Attaches the path to an error, so that each failure names its file.
Error Failure(Error err, const std::string& path) { return NewInternalError(std::move(err), reflect::Any(path)); }

bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Go's regexp template expansion: "$$" is a dollar sign, "$name" and "${name}" a
// group by number or name (the longest run of name bytes); unknown groups are empty.
void Expand(std::string& out, std::string_view tmpl, const RE2& re, const std::vector<re2::StringPiece>& groups) {
  // Each round copies the text up to the next "$" and then consumes one reference, so the template
  // shrinks until no "$" is left.
  while (!tmpl.empty()) {
    std::size_t i = tmpl.find('$');
    if (i == std::string_view::npos) break;
    out.append(tmpl.substr(0, i));
    tmpl.remove_prefix(i);
    if (tmpl.size() > 1 && tmpl[1] == '$') {
      out.push_back('$');
      tmpl.remove_prefix(2);
      continue;
    }
    std::string_view name;
    std::size_t used = 0;
    if (tmpl.size() > 1 && tmpl[1] == '{') {
      std::size_t j = 2;
      while (j < tmpl.size() && IsNameByte(tmpl[j])) j++;
      // "${}" and a brace left open do not pass, which leaves `used` at 0 and the text as it
      // stands.
      if (j > 2 && j < tmpl.size() && tmpl[j] == '}') {
        name = tmpl.substr(2, j - 2);
        used = j + 1;
      }
    } else {
      // Without braces the name takes as many bytes as it can: "$1x" asks for a group "1x", not
      // for group 1 followed by "x".
      std::size_t j = 1;
      while (j < tmpl.size() && IsNameByte(tmpl[j])) j++;
      if (j > 1) {
        name = tmpl.substr(1, j - 1);
        used = j;
      }
    }
    if (used == 0) {  // a malformed reference stays as it is
      out.push_back('$');
      tmpl.remove_prefix(1);
      continue;
    }
    tmpl.remove_prefix(used);
    int index = -1;
    bool numeric = name.find_first_not_of("0123456789") == std::string_view::npos;
    if (numeric) {
      // Nine digits fit in an int; a longer number would make stoi throw, and is treated as an
      // unknown group.
      index = name.size() <= 9 ? std::stoi(std::string(name)) : -1;
    } else {
      auto it = re.NamedCapturingGroups().find(std::string(name));
      if (it != re.NamedCapturingGroups().end()) index = it->second;
    }
    // A null pointer marks a group that took no part in the match.
    if (index >= 0 && static_cast<std::size_t>(index) < groups.size() && groups[index].data() != nullptr) {
      out.append(groups[index].data(), groups[index].size());
    }
  }
  out.append(tmpl);
}

// Go's regexp ReplaceAll: matches never overlap, and an empty match right after
// the previous match is not replaced.
std::string ReplaceAll(std::string_view text, const RE2& re, std::string_view replacement) {
  // One more than the capturing groups, since index 0 holds the whole match.
  std::vector<re2::StringPiece> groups(re.NumberOfCapturingGroups() + 1);
  re2::StringPiece input(text.data(), text.size());
  std::string out;
  std::size_t lastMatchEnd = 0, searchPos = 0;
  // The end of the text is searched too, because an empty match can stand there.
  while (searchPos <= text.size()) {
    if (!re.Match(input, searchPos, text.size(), RE2::UNANCHORED, groups.data(), static_cast<int>(groups.size()))) {
      break;
    }
    std::size_t a0 = groups[0].data() - text.data();
    std::size_t a1 = a0 + groups[0].size();
    out.append(text.substr(lastMatchEnd, a0 - lastMatchEnd));
    // With "x*" on "xa", the empty match right after "x" is skipped and the one at the end counts,
    // giving "-a-".
    if (a1 > lastMatchEnd || a0 == 0) Expand(out, replacement, re, groups);
    lastMatchEnd = a1;
    std::size_t width = searchPos < text.size() ? strconv::DecodeRune(text.substr(searchPos)).width : 0;
    // The search moves at least one character on, so an empty match cannot repeat; a longer match
    // moves it to its own end. At the end of the text the width is 0, and the next branch steps
    // past it to end the loop.
    if (searchPos + width > a1) {
      searchPos += width;
    } else if (searchPos + 1 > a1) {
      searchPos++;
    } else {
      searchPos = a1;
    }
  }
  out.append(text.substr(lastMatchEnd));
  return out;
}

}  // namespace

Error SearchAndReplaceFile(const std::string& path, std::string_view pattern, std::string_view replacement) {
  // Quiet keeps RE2 from logging a bad pattern, which is returned as an error instead.
  RE2 re(re2::StringPiece(pattern.data(), pattern.size()), RE2::Quiet);
  if (!re.ok()) return Failure(NewError("error parsing regexp: " + re.error()), path);

  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(executil::NewOsError("open", path, errno), path);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    // Saved first, since close may overwrite errno.
    int e = errno;
    close(fd);
    return Failure(executil::NewOsError("stat", path, e), path);
  }
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    // A read interrupted by a signal is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      close(fd);
      return Failure(executil::NewOsError("read", path, e), path);
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);

  std::string result = ReplaceAll(text, re, replacement);
  // Beside and renamed over: a failed write leaves the build file as it was.
  if (Error err = osutils::WriteFileAtomically(path, result, st.st_mode & 07777)) return Failure(err, path);
  return nullptr;
}

}  // namespace kelvatrix::bytesutil
