/*
 * Turns the error that kept a test from being written into a short message for the user.
 * `LeftOutReason` walks down through nested errors to the innermost one with something to say and
 * adds its data, with types spelled as in Java. `LeftOutTestProblem` puts such a reason into a
 * problem that names the method and the test.
 */
#include "language/java/left_out_problem.h"

#include <memory>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/naming.h"
#include "language/java/unittest/test_generator_junit.h"
#include "model/ast/nodes.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java {

namespace {

namespace m = model::ast;

// Bounds both recursions, over types and over nested errors, so that a cyclic structure ends in an
// empty text instead of a stack overflow.
constexpr int kMaxDepth = 64;

std::string javaPrimitive(const m::TypePrimitive& p) {
  const auto& boxed = ast::JavaPrimitiveTypeToBoxedType();
  auto it = boxed.find(ast::ValueOfPrimitiveType(p));
  if (it == boxed.end()) return p.Kind;
  if (it->second == "java/lang/String") return "java.lang.String";
  // For "java/lang/Integer" this gives "Integer". Without a slash `rfind` returns `npos`, and
  // `npos + 1` wraps to 0, which keeps the whole name.
  const std::string simple = it->second.substr(it->second.rfind('/') + 1);
  const auto& keywords = ast::JavaPrimitiveTypeToTypeKind();
  auto keyword = keywords.find(simple);
  return keyword != keywords.end() ? keyword->second : ast::ReadableSymbolName(it->second);
}

// The type as Java writes it ("java.util.Set<java.lang.String>", "int[]").
std::string javaType(const m::Ref<m::Type>& type, int depth) {
  if (!type || depth > kMaxDepth) return "";
  // A pointer adds nothing to the text, as Java has no notation for it.
  if (auto p = m::As<m::TypePointer>(type)) return javaType(p->Type, depth + 1);
  // Dimensions are added from the inside out: an array of arrays of int gives "int", "int[]", then
  // "int[][]".
  if (auto a = m::As<m::TypeArray>(type)) return javaType(a->Type, depth + 1) + "[]";
  if (auto p = m::As<m::TypePrimitive>(type)) return javaPrimitive(*p);
  if (auto g = m::As<m::TypeGenericInstance>(type)) {
    std::string out = javaType(g->Type, depth + 1) + "<";
    if (g->TypeArguments) {
      for (std::size_t i = 0; i < g->TypeArguments->size(); ++i) {
        out += (i ? ", " : "") + javaType((*g->TypeArguments)[i], depth + 1);
      }
    }
    return out + ">";
  }
  if (auto n = m::As<m::TypeNamed>(type)) return ast::ReadableSymbolName(n->TypeName());
  return type->String();
}

std::string dataText(const reflect::Any& data) {
  if (const auto* text = data.As<std::string>()) return *text;
  if (const auto* type = data.As<m::Ref<m::Type>>()) return javaType(*type, 0);
  // Data of another kind yields no text, and `withData` then leaves the message as it is.
  return "";
}

bool isWrapper(const Error& err) {
  // A null error is no wrapper, since `dynamic_cast` of a null pointer gives null.
  return dynamic_cast<const Problem*>(err.get()) || dynamic_cast<const InternalError*>(err.get()) ||
         dynamic_cast<const CompoundError*>(err.get());
}

std::string withData(const std::string& text, const reflect::Any& data) {
  std::string d = dataText(data);
  if (d.empty()) return text;
  return text.empty() ? d : text + ": " + d;
}

std::string reasonOf(const Error& err, int depth) {
  if (!err || depth > kMaxDepth) return "";
  if (const auto* problem = dynamic_cast<const Problem*>(err.get())) {
    // A nested error wins over the problem's own message.
    return problem->Err ? reasonOf(problem->Err, depth + 1) : problem->Message;
  }
  if (const auto* internal = dynamic_cast<const InternalError*>(err.get())) {
    // Going down drops this level's data; only the level whose inner error is no wrapper adds its
    // own.
    if (isWrapper(internal->Err)) return reasonOf(internal->Err, depth + 1);
    return withData(internal->Err ? internal->Err->Text() : "", internal->Data);
  }
  if (const auto* compound = dynamic_cast<const CompoundError*>(err.get())) {
    if (isWrapper(compound->Current)) return reasonOf(compound->Current, depth + 1);
    return withData(compound->Current ? compound->Current->Text() : "", compound->Data);
  }
  std::string text = err->Text();
  // Cuts after the first line; a text without a line break is kept whole.
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::string LeftOutReason(const Error& err) {
  std::string reason = reasonOf(err, 0);
  return reason.empty() ? "no test method could be written" : reason;
}

Error LeftOutTestProblem(const model::AnalyzeTest& test, const std::string& reason, ProblemSeverity severity,
                         const std::string& testFilePath) {
  // Without a symbol or function the name is empty, and without a test the number is 0, so a
  // problem is still made.
  const std::string function = test.Symbol && test.Symbol->Function ? test.Symbol->Function->Name : "";
  const uint64_t id = test.Test ? test.Test->ID : 0;
  auto problem = std::make_shared<Problem>();
  problem->Message = ast::ReadableSymbolName(function) + ": test " + unittest::TestMethodBaseName(function, id).Name +
                     " left out: " + reason;
  problem->Severity = severity;
  problem->Category = ProblemCategoryUnitTestGeneration;
  problem->File = testFilePath;
  return problem;
}

}  // namespace kelvatrix::language::java
