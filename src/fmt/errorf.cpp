#include "fmt/errorf.h"

#include "fmt/printer.h"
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

Error ErrorfArgs(std::string_view format, std::span<const Arg> args) {
  Printer p;
  p.wrapType = reflect::TypeOf<Error>();
  p.DoPrintf(format, args);
  if (p.wrapped == nullptr) return NewError(std::move(p.out));
  return std::make_shared<WrapError>(std::move(p.out), *static_cast<const Error*>(p.wrapped));
}

}  // namespace kelvatrix::fmt
