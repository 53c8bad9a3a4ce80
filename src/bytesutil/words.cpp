/*
 * Searches and trims texts by plain byte comparison, without locale or Unicode rules.
 */
#include "bytesutil/words.h"

#include <algorithm>

namespace kelvatrix::bytesutil {

std::string_view WordAfterFirstMatch(std::string_view text, std::string_view search) {
  std::string needle(search);
  // The added blank keeps "package" from matching inside "packages x".
  needle.push_back(' ');
  std::size_t i = text.find(needle);
  if (i == std::string_view::npos) return {};
  std::string_view rest = text.substr(i + needle.size());
  // Without a further blank, find gives npos and the word runs to the end; the result views
  // `text`.
  return rest.substr(0, rest.find(' '));
}

bool IsWhitespace(std::string_view text) {
  // The regular expression "^[\s\t\n]*$": \s is ASCII white space.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
  });
}

std::string TrimSpace(std::string_view text) {
  constexpr std::string_view space = " \t\n\v\f\r";
  std::size_t begin = text.find_first_not_of(space);
  // Blank text leaves here, before the length is computed from two found positions.
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, text.find_last_not_of(space) - begin + 1));
}

}  // namespace kelvatrix::bytesutil
