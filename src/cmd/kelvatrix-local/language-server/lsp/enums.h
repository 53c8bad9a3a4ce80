/*
 * Gives the protocol's numeric kinds distinct C++ types over uint32_t, while its text kinds are
 * mere aliases of std::string that the compiler treats as interchangeable. An integer enumeration
 * becomes visible to reflection through a ReflectType overload, declared by the macro at the end
 * and defined in enums.cpp. A new one therefore needs an entry in both lists.
 */
#pragma once
// The enumerations of the protocol: integer ones as enumerations with the standard's
// named values, text ones as text.

#include <cstdint>
#include <string>

#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {

// Only the first value is written out and the rest count up from it, here to
// TypeParameterCompletion = 25. Inserting or moving a name would change the numbers sent to the
// peer.
enum class CompletionItemKind : uint32_t {
  TextCompletion = 1, MethodCompletion, FunctionCompletion, ConstructorCompletion, FieldCompletion,
  VariableCompletion, ClassCompletion, InterfaceCompletion, ModuleCompletion, PropertyCompletion,
  UnitCompletion, ValueCompletion, EnumCompletion, KeywordCompletion, SnippetCompletion, ColorCompletion,
  FileCompletion, ReferenceCompletion, FolderCompletion, EnumMemberCompletion, ConstantCompletion,
  StructCompletion, EventCompletion, OperatorCompletion, TypeParameterCompletion,
};
enum class CompletionItemTag : uint32_t { ComplDeprecated = 1 };
enum class DiagnosticSeverity : uint32_t { SeverityError = 1, SeverityWarning, SeverityInformation, SeverityHint };
enum class DiagnosticTag : uint32_t { Unnecessary = 1, Deprecated };
enum class InsertTextMode : uint32_t { AsIs = 1, AdjustIndentation };
enum class MessageType : uint32_t { Error = 1, Warning, Info, Log };
enum class PrepareSupportDefaultBehavior : uint32_t { Identifier = 1 };
// Counts on from File = 1 to TypeParameter = 26, so the order is part of the protocol.
enum class SymbolKind : uint32_t {
  File = 1, Module, Namespace, Package, Class, Method, Property, Field, Constructor, Enum, Interface,
  Function, Variable, Constant, String, Number, Boolean, Array, Object, Key, Null, EnumMember, Struct,
  Event, Operator, TypeParameter,
};
enum class SymbolTag : uint32_t { DeprecatedSymbol = 1 };
// Starts at 0, so a zero-initialised value is the named None.
enum class TextDocumentSyncKind : uint32_t { None = 0, Full, Incremental };

using CodeActionKind = std::string;
using FailureHandlingKind = std::string;
using FileOperationPatternKind = std::string;
using FoldingRangeKind = std::string;
using MarkupKind = std::string;
using PositionEncodingKind = std::string;
using ResourceOperationKind = std::string;
using TokenFormat = std::string;
using TraceValues = std::string;

// The overloads differ only in their Tag argument, which selects the enumeration without needing a
// value of it.
#define KVX_LSP_INTEGER_ENUM(E) const reflect::Type* ReflectType(reflect::Tag<E>);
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
