/*
 * Builds errors that carry data and a stack, and prints them. The stack is captured raw when the
 * error is made and turned into text on the first request; `Text` and the reflected "StackTrace"
 * field both go through that one cached step. Erasing drops the raw stack and the cached text for
 * good.
 */
#include "model/errors/internal_error.h"

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "pretty/pretty.h"
#include "reflect/record.h"

namespace kelvatrix {

namespace {
constexpr std::size_t kStackTraceLimit = 65536;
}

const std::string* InternalError::StackTracePtr() const {
  std::lock_guard lock(mu_);
  // Runs once at most: the raw stack is released after its text is cached, and later calls find
  // `stack_` null.
  if (!erased_ && stack_) {
    symbolised_ = stack_->Symbolize(kStackTraceLimit);
    stack_.reset();
  }
  return &symbolised_;
}

std::string InternalError::StackTrace() const { return *StackTracePtr(); }

std::string InternalError::Text() const {
  std::string out = "Internal error: ";
  out += Err ? Err->Text() : "<nil>";
  std::string trace = StackTrace();
  if (!Data.IsNil()) {
    out += ":\n";
    out += pretty::GoSource(Data, true, true);
    if (!trace.empty()) out += "\nStacktrace: " + trace;
  } else if (!trace.empty()) {
    out += ":\nStacktrace: " + trace;
  }
  return out;
}

bool InternalError::Contains(const Error& search) const { return ContainsError(Err, search); }

void InternalError::EraseStackTrace() const {
  // The wrapped error is erased before `mu_` is taken, so this lock is not held during a call into
  // another error.
  if (Err && Err->HasEraseStackTrace()) Err->EraseStackTrace();
  std::lock_guard lock(mu_);
  erased_ = true;
  stack_.reset();
  symbolised_.clear();
}

const reflect::Type* InternalError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<InternalError>("model/errors", "InternalError")
                                      .Field<&InternalError::Err>("Err")
                                      .Field<&InternalError::Data>("Data")
                                      .Computed<&InternalError::StackTracePtr>("StackTrace")
                                      .Build();
  return t;
}

const reflect::Type* InternalError::DynamicType() const { return ErrorPointerType(ReflectType()); }

std::shared_ptr<const InternalError> NewInternalError(Error err, reflect::Any data) {
  return std::make_shared<InternalError>(std::move(err), std::move(data), errors::StackTrace::Capture(1));
}

Error NewRecoverPanic(reflect::Any crashValue) {
  return std::make_shared<InternalError>(ErrRecoverPanic, std::move(crashValue), errors::StackTrace::Capture(1));
}

}  // namespace kelvatrix
