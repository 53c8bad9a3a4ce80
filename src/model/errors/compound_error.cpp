#include "model/errors/compound_error.h"

#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "pretty/pretty.h"
#include "reflect/record.h"

namespace kelvatrix {

std::string CompoundError::Text() const {
  std::string out = "Compound error: ";
  out += Current ? Current->Text() : "<nil>";
  if (Child) {
    out += " with ";
    out += Data.IsNil() ? "nil" : pretty::GoSource(Data, true, true);
    out += "\n\t";
    out += Child->Text();
  } else if (!Data.IsNil()) {
    out += " with ";
    out += pretty::GoSource(Data, true, true);
  }
  return out;
}

bool CompoundError::Contains(const Error& search) const {
  if (ContainsError(Current, search)) return true;
  return Child && ContainsError(Child, search);
}

void CompoundError::EraseStackTrace() const {
  if (Current && Current->HasEraseStackTrace()) Current->EraseStackTrace();
  if (Child && Child->HasEraseStackTrace()) Child->EraseStackTrace();
}

const reflect::Type* CompoundError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<CompoundError>("model/errors", "CompoundError")
                                      .Field<&CompoundError::Current>("Current")
                                      .Field<&CompoundError::Data>("Data")
                                      .Field<&CompoundError::Child>("Child")
                                      .Build();
  return t;
}

const reflect::Type* CompoundError::DynamicType() const { return ErrorPointerType(ReflectType()); }

std::shared_ptr<const CompoundError> NewCompoundError(Error current, reflect::Any data, Error child) {
  if (!current) PanicWith("Compound error should always have a current error");
  return std::make_shared<CompoundError>(std::move(current), std::move(data), std::move(child));
}

Error NewCompoundErrorIfNecessary(Error e1, Error e2) {
  if (!e1 && !e2) PanicWith("All errors are nil");
  if (!e2) return e1;
  if (!e1) return e2;
  return std::make_shared<CompoundError>(std::move(e1), reflect::Any(), std::move(e2));
}

namespace {
// Go's errors.Is: err or an error reached through standard unwrapping is search or
// declares itself equal to it.
bool StandardIs(const Error& err, const Error& search) {
  int depth = 0;
  for (Error e = err; e && depth < 10000; e = e->Unwrap(), ++depth) {
    if (e == search || e->Is(search)) return true;
  }
  return false;
}
}  // namespace

bool ContainsError(const Error& err, const Error& search) {
  if (!err || !search) return false;
  if (err == search) return true;
  if (StandardIs(err, search)) return true;
  // An internal error's text holds its data and stack, which no other error's text
  // equals, and printing them is costly; its wrapped error is compared below.
  // A problem's text leads with its severity, which only another problem's text can
  // match; for anything else its wrapped error is compared below.
  const bool textCanMatch = !dynamic_cast<const InternalError*>(err.get()) &&
                            (!dynamic_cast<const Problem*>(err.get()) || dynamic_cast<const Problem*>(search.get()));
  if (textCanMatch && err->Text() == search->Text()) return true;
  if (err->HasContains()) return err->Contains(search);
  return false;
}

Error ConvertErrorsToError(const std::vector<Error>& errs) {
  std::string text;
  for (std::size_t i = 0; i < errs.size(); ++i) {
    if (i > 0) text += "\n";
    text += errs[i] ? errs[i]->Text() : "<nil>";
  }
  return NewError(std::move(text));
}

bool IsExitCodeError(const Error& err) {
  int depth = 0;
  for (Error e = err; e && depth < 10000; ++depth) {
    if (auto* c = dynamic_cast<const CompoundError*>(e.get())) {
      if (IsExitCodeError(c->Current)) return true;
      e = c->Child;
    } else if (auto* x = dynamic_cast<const ExitError*>(e.get())) {
      return x->Exited() && x->ExitCode() != 0;
    } else if (auto* i = dynamic_cast<const InternalError*>(e.get())) {
      e = i->Err;
    } else if (e->HasContains() && !e->Unwrap()) {
      return false;  // a Problem is not looked into
    } else {
      e = e->Unwrap();
    }
  }
  return false;
}

}  // namespace kelvatrix
