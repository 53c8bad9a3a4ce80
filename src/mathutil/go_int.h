#pragma once
// Go's integer readers (`strconv.ParseUint`, `strconv.ParseInt`) with their error
// values, byte for byte: literal checks return these errors to their callers.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::mathutil {

/// Go's `strconv.ErrSyntax` ("invalid syntax") and `strconv.ErrRange` ("value out of range").
extern const Error ErrSyntax;
extern const Error ErrRange;

/// Go's `*strconv.NumError`: the failing function, its input and the reason.
class NumError final : public ErrorObject {
 public:
  NumError(std::string func, std::string num, Error err)
      : Func(std::move(func)), Num(std::move(num)), Err(std::move(err)) {}

  std::string Func;
  std::string Num;
  Error Err;

  std::string Text() const override;
  Error Unwrap() const override { return Err; }
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

template <class T>
struct Parsed {
  T value{};
  Error err;
};

/// Go's `strconv.ParseUint(s, base, bitSize)`: base 0 reads the prefixes 0b, 0o, 0x and
/// 0 and allows underscores between digits; bit size 0 means 64.
Parsed<uint64_t> ParseGoUint(std::string_view s, int base, int bitSize);
/// Go's `strconv.ParseInt(s, base, bitSize)`: an optional sign, then as `ParseGoUint`.
Parsed<int64_t> ParseGoInt(std::string_view s, int base, int bitSize);

/// Whether the underscores of a literal stand only between digits, or between a base
/// prefix and a digit (Go's rule for readers that allow underscores).
bool UnderscoreOK(std::string_view s);

}  // namespace kelvatrix::mathutil
