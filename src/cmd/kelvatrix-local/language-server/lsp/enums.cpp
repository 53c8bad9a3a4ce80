/*
 * Defines the ReflectType overloads that enums.h declares, so that the protocol's integer
 * enumerations have named scalar type descriptions. The two macro lists must name the same
 * enumerations.
 */
#include "cmd/kelvatrix-local/language-server/lsp/enums.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {

// `#E` turns the enumeration's own identifier into its reflected name. The static is initialised
// on the first call, so later calls return the same pointer.
#define KVX_LSP_INTEGER_ENUM(E)                                                                  \
  const reflect::Type* ReflectType(reflect::Tag<E>) {                                            \
    static const reflect::Type* t = reflect::NewNamedScalar<E>("cmd/kelvatrix-local/language-server/lsp", #E); \
    return t;                                                                                    \
  }
KVX_LSP_INTEGER_ENUM(CompletionItemKind)
KVX_LSP_INTEGER_ENUM(CompletionItemTag)
KVX_LSP_INTEGER_ENUM(DiagnosticSeverity)
KVX_LSP_INTEGER_ENUM(DiagnosticTag)
KVX_LSP_INTEGER_ENUM(InsertTextMode)
KVX_LSP_INTEGER_ENUM(MessageType)
KVX_LSP_INTEGER_ENUM(PrepareSupportDefaultBehavior)
KVX_LSP_INTEGER_ENUM(SymbolKind)
KVX_LSP_INTEGER_ENUM(SymbolTag)
KVX_LSP_INTEGER_ENUM(TextDocumentSyncKind)
#undef KVX_LSP_INTEGER_ENUM

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
