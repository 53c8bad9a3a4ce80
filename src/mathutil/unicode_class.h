#pragma once
// Go's Unicode character classes beyond printability (which `strconv::IsPrint` holds):
// white space, upper and lower case, letters, numbers and the upper-case mapping, as Go 1.19 defines them.

namespace kelvatrix::mathutil {

/// Go's `unicode.IsSpace`.
bool IsSpace(char32_t r);
/// Go's `unicode.IsUpper`.
bool IsUpper(char32_t r);
/// Go's `unicode.IsLower`.
bool IsLower(char32_t r);
/// Go's `unicode.IsLetter`: any letter category.
bool IsLetter(char32_t r);
/// Go's `unicode.IsNumber`: any number category.
bool IsNumber(char32_t r);
/// Go's `unicode.ToUpper`: the rune itself when it has no upper-case form.
char32_t ToUpper(char32_t r);

}  // namespace kelvatrix::mathutil
