/*
 * Names types for solver scripts by recursion over their structure, so an alias is named as the
 * type it stands for, at any depth.
 */
#include "symbolicexecution/smtlibv2_type_id.h"

#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;

std::string smtLibv2TypeIDString(const ast::Ref<ast::Type>& type) {
  if (type) {
    if (auto a = ast::As<ast::TypeAlias>(type)) return smtLibv2TypeIDString(a->Type);
    if (auto arr = ast::As<ast::TypeArray>(type)) {
      // Only zero or nonzero size matters: int64 arrays of 4 and of 8 elements both give
      // @Array_int64_int64.
      return (arr->Size == 0 ? "@Slice_" : "@Array_") + smtLibv2TypeIDString(arr->IndexType) + "_" +
             smtLibv2TypeIDString(arr->Type);
    }
    if (auto m = ast::As<ast::TypeMap>(type)) {
      return "@Map_" + smtLibv2TypeIDString(m->KeyType) + "_" + smtLibv2TypeIDString(m->ValueType);
    }
    if (type->IsFamily(ast::Family::TypeNamed)) return "@T" + type->TypeName();
    if (auto p = ast::As<ast::TypePrimitive>(type)) return p->Kind + std::to_string(p->Size);
  }
  // Null ends here too, as does a wildcard.
  PanicWithError(NewInternalError(nullptr, reflect::Any(type)));
}

model::smtlib::Term smtLibv2TypeID(const ast::Ref<ast::Type>& type) {
  return model::smtlib::Atom(smtLibv2TypeIDString(type));
}

}  // namespace kelvatrix::symbolicexecution
