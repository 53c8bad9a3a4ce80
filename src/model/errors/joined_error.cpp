/*
 * Joins errors into one, printing them line by line and passing searches and trace erasure on to
 * the members.
 */
#include "model/errors/joined_error.h"

#include "model/errors/compound_error.h"
#include "reflect/record.h"

namespace kelvatrix {

std::string JoinedError::Text() const {
  std::string out;
  for (std::size_t i = 0; i < Errs.size(); ++i) {
    if (i > 0) out += '\n';
    out += Errs[i]->Text();
  }
  return out;
}

bool JoinedError::Contains(const Error& search) const {
  for (const Error& e : Errs) {
    if (ContainsError(e, search)) return true;
  }
  return false;
}

void JoinedError::EraseStackTrace() const {
  for (const Error& e : Errs) {
    if (e->HasEraseStackTrace()) e->EraseStackTrace();
  }
}

const reflect::Type* JoinedError::ReflectType() {
  static const reflect::Type* t =
      reflect::RecordBuilder<JoinedError>("errors", "joinError").Field<&JoinedError::Errs>("errs").Build();
  return t;
}

const reflect::Type* JoinedError::DynamicType() const { return ErrorPointerType(ReflectType()); }

Error JoinErrors(std::vector<Error> errs) {
  // Nulls must go before anything is counted or stored, because `Text` and `EraseStackTrace`
  // dereference the members. For example, {null, e} shrinks to one entry and yields `e` itself,
  // not a `JoinedError`.
  std::erase(errs, nullptr);
  if (errs.empty()) return nullptr;
  if (errs.size() == 1) return errs.front();
  return std::make_shared<JoinedError>(std::move(errs));
}

}  // namespace kelvatrix
