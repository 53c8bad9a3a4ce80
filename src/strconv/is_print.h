#pragma once
// Go's notion of a printable rune, used by quoting to decide what to escape.

namespace kelvatrix::strconv {

/// Whether Go prints the rune literally in quoted text (Go's strconv.IsPrint:
/// letters, marks, numbers, punctuation, symbols and the ASCII space).
bool IsPrint(char32_t r);

}  // namespace kelvatrix::strconv
