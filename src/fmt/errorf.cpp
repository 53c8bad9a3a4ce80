/*
 * Turns a format and its arguments into an error. ErrorfArgs runs a Printer, then chooses the
 * result by the length of its wrappedArgs: empty gives a plain error, one entry a WrapError, more
 * a WrapErrors. Both wrapping types describe their fields in a reflect record and report the
 * pointer type made from it as their dynamic type.
 */
#include "fmt/errorf.h"

#include <algorithm>

#include "fmt/printer.h"
#include "model/errors/compound_error.h"
#include "reflect/record.h"

namespace kelvatrix::fmt {

const reflect::Type* WrapError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<WrapError>("fmt", "wrapError")
                                      .Field<&WrapError::msg>("msg")
                                      .Field<&WrapError::err>("err")
                                      .Build();
  return t;
}

const reflect::Type* WrapError::DynamicType() const { return ErrorPointerType(ReflectType()); }

const reflect::Type* WrapErrors::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<WrapErrors>("fmt", "wrapErrors")
                                      .Field<&WrapErrors::msg>("msg")
                                      .Field<&WrapErrors::errs>("errs")
                                      .Build();
  return t;
}

const reflect::Type* WrapErrors::DynamicType() const { return ErrorPointerType(ReflectType()); }

bool WrapErrors::Contains(const Error& search) const {
  return std::any_of(errs.begin(), errs.end(), [&](const Error& e) { return ContainsError(e, search); });
}

Error ErrorfArgs(std::string_view format, std::span<const Arg> args) {
  Printer p;
  p.wrapType = reflect::TypeOf<Error>();
  p.DoPrintf(format, args);
  // An argument that isn't an Error, or has no value, yields a null Error here.
  auto errorAt = [&](std::size_t i) {
    const Arg& a = args[i];
    return a.type == p.wrapType && a.value != nullptr ? *static_cast<const Error*>(a.value) : Error();
  };
  std::vector<std::size_t>& wrapped = p.wrappedArgs;
  if (wrapped.empty()) return NewError(std::move(p.out));
  // The count is taken before duplicates are dropped, so indexes {0, 0} still make a WrapErrors,
  // holding one error.
  if (wrapped.size() == 1) return std::make_shared<WrapError>(std::move(p.out), errorAt(wrapped[0]));
  // unique drops only neighbours, hence the sort; the errors end up in argument order: {1, 0, 1}
  // becomes {0, 1}.
  std::sort(wrapped.begin(), wrapped.end());
  wrapped.erase(std::unique(wrapped.begin(), wrapped.end()), wrapped.end());
  std::vector<Error> errs;
  for (std::size_t i : wrapped) {
    if (Error e = errorAt(i)) errs.push_back(std::move(e));
  }
  return std::make_shared<WrapErrors>(std::move(p.out), std::move(errs));
}

}  // namespace kelvatrix::fmt
