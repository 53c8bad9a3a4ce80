#pragma once
// The problem a user reads when a member's body cannot be translated: the member, the
// line and the construct, not an internal error's data and stack trace.

#include <cstdint>
#include <string>

#include "language/transpiler.h"
#include "model/ast/nodes.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::symbol {

/// `err` of translating the body of `member` (its readable name), declared at `line`:
/// a bare internal error, or a problem whose internal error carries a stack trace,
/// keeps its words without the trace, names the member and is located at the
/// construct's line (else the member's); anything else stays as it is.
Error ClearBodyProblem(const language::Context& ctx, const std::string& member, int64_t line, const Error& err);

/// `err` as the file's problem, placed at the construct its words name ("EnumConstantDeclaration
/// at 4:5"), else at `line` and `column` (the construct it was made for), when it has
/// no place of its own; its error, severity and category stay what the file's problem
/// store gives them. Without a place it stays as it is.
Error PlaceFileProblem(const language::Context& ctx, const Error& err, int64_t line = 0, int64_t column = 0);

/// A type as the user writes it ("int", "java.lang.String", "byte[]"); "?" where the
/// model has no Java name for it.
std::string ReadableJavaType(const model::ast::Ref<model::ast::Type>& type);

}  // namespace kelvatrix::language::java::symbol
