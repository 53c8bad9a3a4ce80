/*
 * Describes UnmarshalError to reflection as a record with the field "msg", and reports the error's
 * dynamic type as a pointer to that record.
 */
#include "cmd/kelvatrix-local/language-server/lsp/unmarshal_error.h"

#include "reflect/record.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {

const reflect::Type* UnmarshalError::ReflectType() {
  // Built on the first call and shared by later ones.
  static const reflect::Type* t =
      reflect::RecordBuilder<UnmarshalError>("cmd/kelvatrix-local/language-server/lsp", "UnmarshalError")
          .Field<&UnmarshalError::msg>("msg")
          .Build();
  return t;
}

const reflect::Type* UnmarshalError::DynamicType() const { return ErrorPointerType(ReflectType()); }

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
