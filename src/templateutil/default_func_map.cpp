/*
 * Defines the template helpers as plain functions and wraps them in one table from name to a
 * callable over reflected arguments. The wrappers check the argument count, and for text functions
 * the argument types, before the helper runs; a failed check comes back as an error beside an
 * empty value. The table is built on the first request and shared by later ones.
 */
#include "templateutil/default_func_map.h"

#include <array>
#include <tuple>

#include "bytesutil/lines.h"
#include "pretty/pretty.h"

namespace kelvatrix::templateutil {

std::string Base64(std::string_view text) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((text.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= text.size(); i += 3) {
    // Packs three bytes into 24 bits, the first one highest, then cuts them into four 6-bit
    // indexes: "abc" gives 24, 22, 9, 35, which is "YWJj". Without the unsigned casts a byte from
    // 0x80 up could sign-extend over its neighbours.
    uint32_t v = static_cast<unsigned char>(text[i]) << 16 | static_cast<unsigned char>(text[i + 1]) << 8 |
                 static_cast<unsigned char>(text[i + 2]);
    out.push_back(kAlphabet[v >> 18 & 63]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(kAlphabet[v >> 6 & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  std::size_t left = text.size() - i;
  if (left > 0) {
    // The one or two bytes left sit where a full group has them, with zero bits below. One byte
    // fills two characters and takes "==", two bytes fill three and take "=".
    uint32_t v = static_cast<unsigned char>(text[i]) << 16;
    if (left == 2) v |= static_cast<unsigned char>(text[i + 1]) << 8;
    out.push_back(kAlphabet[v >> 18 & 63]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(left == 2 ? kAlphabet[v >> 6 & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string LowerFirst(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] - 'A' + 'a');
  return out;
}

// The held value itself is the top level, so a text prints unquoted as Go's pretty
// printer does; the interface around it is only the transport into the function.
std::string Pretty(const reflect::Any& value) { return pretty::GoSource(value, false, false); }
std::string PrettyLazy(const reflect::Any& value) { return pretty::GoSource(value, false, true); }
std::string Quote(const reflect::Any& value) { return pretty::Sprintf("%q", value); }

namespace {

Error WrongArguments(std::string_view name, std::size_t want, std::size_t got) {
  return NewError("wrong number of args for " + std::string(name) + ": want " + std::to_string(want) + " got " +
                  std::to_string(got));
}

// A function of text arguments only.
template <std::size_t N, class F>
Func TextFunc(std::string name, F f) {
  return [name, f](const std::vector<reflect::Any>& args) -> FuncResult {
    if (args.size() != N) return {"", WrongArguments(name, N, args.size())};
    std::array<std::string_view, N> texts;
    for (std::size_t i = 0; i < N; i++) {
      const auto* s = args[i].As<std::string>();
      if (s == nullptr) return {"", NewError(name + ": argument " + std::to_string(i + 1) + " is not a string")};
      // Views into the arguments rather than copies; the result is stored as an owning string, so
      // no view is needed after the call.
      texts[i] = *s;
    }
    return {std::apply(f, texts), nullptr};
  };
}

Func ValueFunc(std::string name, std::string (*f)(const reflect::Any&)) {
  return [name, f](const std::vector<reflect::Any>& args) -> FuncResult {
    if (args.size() != 1) return {"", WrongArguments(name, 1, args.size())};
    return {f(args[0]), nullptr};
  };
}

}  // namespace

const std::map<std::string, Func, std::less<>>& DefaultFuncMap() {
  // Allocated once and never freed, so the returned reference stays valid even while other statics
  // are destroyed at exit.
  static const auto* m = new std::map<std::string, Func, std::less<>>{
      {"base64", TextFunc<1>("base64", [](std::string_view s) { return Base64(s); })},
      {"prefixContinuationLinesWith",
       TextFunc<2>("prefixContinuationLinesWith",
                   [](std::string_view p, std::string_view prefix) { return bytesutil::PrefixContinuationLinesWith(p, prefix); })},
      {"lowerFirst", TextFunc<1>("lowerFirst", [](std::string_view s) { return LowerFirst(s); })},
      {"pretty", ValueFunc("pretty", Pretty)},
      {"prettyLazy", ValueFunc("prettyLazy", PrettyLazy)},
      {"quote", ValueFunc("quote", Quote)},
  };
  return *m;
}

}  // namespace kelvatrix::templateutil
