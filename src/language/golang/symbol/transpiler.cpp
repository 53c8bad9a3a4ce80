/*
 * Sets up the translation state over the language frame and gives the handlers their shared
 * helpers for symbol paths, error data, local names and nesting depth. Symbol prefixes and type
 * facts come from the current GoPackage and node dumps from File, so both have to match the node
 * in hand. LocalBlock guards push and pop the levels of locals_, and Nesting guards keep the count
 * that TooDeep tests.
 */
#include "language/golang/symbol/transpiler.h"

#include "encoding/stack_guard.h"
#include "language/golang/ast/readable_ast.h"
#include "mathutil/unicode_class.h"
#include "model/ast/traverse.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::golang::symbol {

NewTranspilerResult newTranspiler(const TranspilationContext& context, TranspilerMode mode) {
  auto base = language::NewTranspiler(context, mode, false);
  if (base.Err) return {nullptr, base.Err};
  auto t = std::make_shared<Transpiler>();
  t->Base = base.Transpiler;
  return {t, nullptr};
}

// Decodes the whole first code point, since a Go name may begin with a letter outside ASCII.
bool isExported(std::string_view name) {
  if (name.empty()) return false;
  return mathutil::IsUpper(strconv::DecodeRune(name).rune);
}

std::string Transpiler::packagePrefix() const {
  if (!GoPackage) return "";
  return GoPackage->Path == "." ? GoPackage->Name : GoPackage->Path;
}

// With path "a/b", "F" becomes "a/b/F"; with path "." and package name "main" it becomes "main/F".
std::string Transpiler::qualified(std::string_view name) const {
  std::string prefix = packagePrefix();
  if (prefix.empty()) return std::string(name);
  return prefix + "/" + std::string(name);
}

// The cut is by characters: offset "/data" turns "/data/a.go" into "/a.go", keeping the slash.
std::string Transpiler::belowDataOffset(const std::string& name) const {
  const std::string& prefix = Base->DataOffsetPath;
  if (!prefix.empty() && name.rfind(prefix, 0) == 0) return name.substr(prefix.size());
  return name;
}

std::string Transpiler::readable(const goast::Node& node) const { return goast::ReadableAST(node, File.get()); }

Error Transpiler::nodeError(const Error& named, const goast::Node& node) const {
  return NewInternalError(named, reflect::Any(readable(node)));
}

bool Transpiler::isLocal(const std::string& name) const {
  for (const auto& block : locals_) {
    if (block.count(name)) return true;
  }
  return false;
}

// Without an open block the name is dropped.
void Transpiler::declareLocal(const std::string& name) {
  // "_" is recorded too: a block declares it once.
  if (!locals_.empty() && !name.empty()) locals_.back().insert(name);
}

Error Transpiler::Nesting::TooDeep(const goast::Node& node) const {
  // The thread's stack may be smaller than the depth limit needs.
  bool full = t_.nesting_ > mast::kMaxTraversalDepth || encoding::detail::StackNearlyFull();
  if (!full) return nullptr;
  std::string what = std::string(node.TypeName()) + " nested more than " + std::to_string(mast::kMaxTraversalDepth) +
                     " levels deep";
  // Within the depth limit only the stack check can have fired, so the text must not quote the
  // limit.
  if (t_.nesting_ <= mast::kMaxTraversalDepth) what = std::string(node.TypeName()) + " nested too deeply for the stack";
  return NewInternalError(ErrUnsupportedASTNode, reflect::Any(what));
}

const goast::TypeTables* Transpiler::types() const { return GoPackage ? GoPackage->Types.get() : nullptr; }

}  // namespace kelvatrix::language::golang::symbol
