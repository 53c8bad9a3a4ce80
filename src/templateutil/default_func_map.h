#pragma once
// The functions that every text template of the system may call (summary report,
// prompts, trace page), as plain functions and as one table by template name.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <functional>

#include "model/errors/error.h"
#include "reflect/any.h"

namespace kelvatrix::templateutil {

/// "base64": the standard, padded Base64 encoding of the bytes.
std::string Base64(std::string_view text);
/// "lowerFirst": the first byte lower-cased when it is an ASCII letter; other texts
/// (empty, or starting with a non-ASCII character) stay unchanged.
std::string LowerFirst(std::string_view text);
/// "pretty": the value as Go source text ("%# v", no lazy form, no top-level quoting).
std::string Pretty(const reflect::Any& value);
/// "prettyLazy": the same with zero fields left out.
std::string PrettyLazy(const reflect::Any& value);
/// "quote": the value through "%q" (a text as a quoted Go string literal).
std::string Quote(const reflect::Any& value);

/// A template function over described arguments; a wrong argument is an error, as a
/// template engine reports it.
struct FuncResult {
  std::string value;
  Error err;
};
using Func = std::function<FuncResult(const std::vector<reflect::Any>& args)>;

/// The functions above and "prefixContinuationLinesWith", by template name.
const std::map<std::string, Func, std::less<>>& DefaultFuncMap();

}  // namespace kelvatrix::templateutil
