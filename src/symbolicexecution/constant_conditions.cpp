#include "symbolicexecution/constant_conditions.h"

#include <string_view>
#include <vector>

#include "mathutil/integers.h"
#include "model/ast/expression_folding.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "symbolicexecution/declared_objects.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {

namespace {

// Deep enough for a loop counter counted up to the loop limit; deeper ones go to the
// solver.
constexpr int kMaxDepth = 256;

constexpr uint32_t kUnderlying = ast::resolveOptionUnwrapTypeAlias;

bool IsFoldable(const ast::Literal& l) {
  const auto& t = l.Type;
  if (!t) return false;
  if (t->Kind == "bool") return l.Value == "true" || l.Value == "false";
  if (!t->IsIntegral()) return false;
  // A value outside its type's range (an unsigned -1) means what the script's
  // encoding makes of it, which need not be its number.
  auto v = ast::expressionToBigInt(ast::Ref<ast::Literal>::FromNode(const_cast<ast::Literal*>(&l)));
  return !v.err && v.value && !mathutil::SimulateOverflow(*v.value, static_cast<int>(t->Size), !t->Unsigned).overflow;
}

bool IsFoldableOperator(std::string_view op) {
  for (std::string_view o : {"==", "!=", "<", "<=", ">", ">=", "+", "-", "*", "/", "rem", "&&", "||"}) {
    if (op == o) return true;
  }
  return false;
}

// The sum and difference guards of the arithmetic handlers, whose encodings hold
// exactly when the exact result lies in the operands' range.
struct RangeGuard {
  std::string_view op;
  bool isSigned, subtracts, upper;
};
constexpr RangeGuard kRangeGuards[] = {
    {"add_no_of", false, false, true},  {"sub_no_uf", false, true, false}, {"add_s_no_of", true, false, true},
    {"add_s_no_uf", true, false, false}, {"sub_s_no_of", true, true, true},  {"sub_s_no_uf", true, true, false},
};

const RangeGuard* RangeGuardOf(std::string_view op) {
  for (const auto& g : kRangeGuards) {
    if (g.op == op) return &g;
  }
  return nullptr;
}

ast::Ref<ast::Literal> FoldRangeGuard(const RangeGuard& g, const ast::Literal& x, const ast::Literal& y) {
  const auto& t = x.Type;
  if (!t || !t->IsIntegral() || t->Size <= 0 || t->Unsigned == g.isSigned) return nullptr;
  auto a = ast::expressionToBigInt(ast::Ref<ast::Literal>::FromNode(const_cast<ast::Literal*>(&x)));
  auto b = ast::expressionToBigInt(ast::Ref<ast::Literal>::FromNode(const_cast<ast::Literal*>(&y)));
  if (a.err || b.err || !a.value || !b.value) return nullptr;
  const mathutil::BigInt exact = g.subtracts ? *a.value - *b.value : *a.value + *b.value;
  const int width = static_cast<int>(t->Size);
  const bool holds = g.upper ? exact <= mathutil::MaxInt(width, g.isSigned) : exact >= mathutil::MinInt(width, g.isSigned);
  return holds ? ast::DefaultConstantTrue() : ast::DefaultConstantFalse();
}

// The truncated remainder, whose sign is the dividend's (Java's `%`, the script's
// signed remainder); none for a zero divisor, which throws instead.
ast::Ref<ast::Literal> FoldRemainder(const ast::Literal& x, const ast::Literal& y) {
  const auto& t = x.Type;
  if (!t || !t->IsIntegral()) return nullptr;
  auto a = ast::expressionToBigInt(ast::Ref<ast::Literal>::FromNode(const_cast<ast::Literal*>(&x)));
  auto b = ast::expressionToBigInt(ast::Ref<ast::Literal>::FromNode(const_cast<ast::Literal*>(&y)));
  if (a.err || b.err || !a.value || !b.value || b.value->Sign() == 0) return nullptr;
  auto [l, err] = ast::bigIntToLiteral(a.value->Rem(*b.value), t, {});
  return !err && l && IsFoldable(*l) ? l : nullptr;
}

ast::Ref<ast::Literal> Literal(const ast::Evaluation& e) {
  if (e.err || !e.problems.empty() || !e.result) return nullptr;
  auto l = ast::As<ast::Literal>(e.result);
  return l && IsFoldable(*l) ? l : nullptr;
}

ast::Ref<ast::Literal> Fold(Path& path, const ast::Ref<ast::Node>& x, int depth) {
  if (!x || depth > kMaxDepth) return nullptr;
  if (auto l = ast::As<ast::Literal>(x)) return IsFoldable(*l) ? l : nullptr;
  if (auto v = ast::As<ast::Variable>(x)) {
    auto value = Fold(path, path.DeclaredValue(v->Name), depth + 1);
    if (!value || !v->Type) return nullptr;
    // A value of another width than its variable's type is converted in the script;
    // an alias (Go's int of int64) is its type's encoding.
    auto [type, err] = ast::resolve(path.scope, v->Type, kUnderlying);
    if (err || !type || ast::CompareNodes(type.raw(), value->Type.raw()) != 0) return nullptr;
    return value;
  }
  if (auto s = ast::As<ast::ExpressionSelect>(x)) {
    // A field of an object the path built (a size it counted up).
    auto value = Fold(path, DeclaredFieldValue(path, s), depth + 1);
    if (!value) return nullptr;
    auto [declared, derr] = ast::ResolveExpressionType(path.scope, x);
    if (derr || !declared) return nullptr;
    auto [type, err] = ast::resolve(path.scope, declared, kUnderlying);
    if (err || !type || ast::CompareNodes(type.raw(), value->Type.raw()) != 0) return nullptr;
    return value;
  }
  if (auto b = ast::As<ast::ExpressionBinary>(x)) {
    const RangeGuard* guard = RangeGuardOf(b->Operator);
    if (!guard && !IsFoldableOperator(b->Operator)) return nullptr;
    auto l = Fold(path, b->X, depth + 1);
    if (!l) return nullptr;
    auto r = Fold(path, b->Y, depth + 1);
    // Operands of two types are the solver's business (and the verifier's).
    if (!r || ast::CompareNodes(l->Type.raw(), r->Type.raw()) != 0) return nullptr;
    if (guard) return FoldRangeGuard(*guard, *l, *r);
    if (b->Operator == "rem") return FoldRemainder(*l, *r);
    // A product or quotient out of range (or a zero divisor) is a problem of the
    // evaluation, and so no literal.
    return Literal(ast::MakeNode<ast::ExpressionBinary>(b->Operator, l, r)->Evaluate(&path.scope));
  }
  if (auto u = ast::As<ast::ExpressionUnary>(x)) {
    // The address of an object the path built is never nil.
    if (u->Operator == "is_nil") return HoldsAddress(path, u->X) ? ast::DefaultConstantFalse() : nullptr;
    if (u->Operator == "len") {
      // The length of an array the path made (an index it checks against it).
      auto value = Fold(path, DeclaredArrayLength(path, u->X), depth + 1);
      if (!value) return nullptr;
      auto [declared, derr] = ast::ResolveExpressionType(path.scope, x);
      if (derr || !declared) return nullptr;
      auto [type, err] = ast::resolve(path.scope, declared, kUnderlying);
      if (err || !type || ast::CompareNodes(type.raw(), value->Type.raw()) != 0) return nullptr;
      return value;
    }
    if (u->Operator != "!") return nullptr;
    auto operand = Fold(path, u->X, depth + 1);
    if (!operand) return nullptr;
    return Literal(ast::MakeNode<ast::ExpressionUnary>(u->Operator, operand)->Evaluate(&path.scope));
  }
  return nullptr;
}

// Whether `name` stands in `text` as a symbol of its own.
std::size_t SymbolCount(std::string_view text, std::string_view name) {
  auto delimits = [](char c) { return c == ' ' || c == '(' || c == ')' || c == '\n'; };
  std::size_t count = 0;
  for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const bool starts = at == 0 || delimits(text[at - 1]);
    const bool ends = at + name.size() == text.size() || delimits(text[at + name.size()]);
    if (starts && ends) ++count;
  }
  return count;
}

// The end of the first form of `text` with the line break after it (texts and quoted
// symbols skipped); npos when it is no balanced form.
std::size_t FormEnd(std::string_view text) {
  if (!text.starts_with("(")) return std::string_view::npos;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '|') {
      const std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) return std::string_view::npos;
      i = close;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : std::string_view::npos;
  }
  return std::string_view::npos;
}

// The text with its line breaks and indentation as single spaces, none after an
// opening or before a closing parenthesis: one form prints so however it is wrapped.
std::string Flat(std::string_view text) {
  std::string flat;
  flat.reserve(text.size());
  for (char c : text) {
    const bool space = c == ' ' || c == '\n';
    if (space && (flat.empty() || flat.back() == ' ' || flat.back() == '(')) continue;
    if (c == ')' && !flat.empty() && flat.back() == ' ') flat.pop_back();
    flat += space ? ' ' : c;
  }
  if (!flat.empty() && flat.back() == ' ') flat.pop_back();
  return flat;
}

// `text` with the symbol `name` replaced by `value`.
std::string ReplaceSymbol(std::string_view text, std::string_view name, std::string_view value) {
  auto delimits = [](char c) { return c == ' ' || c == '(' || c == ')' || c == '\n'; };
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const bool starts = at == 0 || delimits(text[at - 1]);
    const bool ends = at + name.size() == text.size() || delimits(text[at + name.size()]);
    if (!starts || !ends || at < from) continue;
    out.append(text.substr(from, at - from));
    out.append(value);
    from = at + name.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

bool AddsDefinitionOnly(const std::string& before, const std::string& after, const std::string& name) {
  if (name.empty() || after.size() <= before.size() || SymbolCount(before, name) != 0) return false;
  std::size_t prefix = 0;
  while (prefix < before.size() && before[prefix] == after[prefix]) ++prefix;
  // The insertion starts a line: the script's commands each start one.
  while (prefix > 0 && before[prefix - 1] != '\n') --prefix;
  const std::size_t inserted = after.size() - before.size();
  if (before.compare(prefix, std::string::npos, after, prefix + inserted, std::string::npos) != 0) return false;
  std::string_view added(after.data() + prefix, inserted);
  if (!added.starts_with("(declare-const " + name + " ")) return false;
  std::vector<std::string> forms;
  while (!added.empty()) {
    const std::size_t end = FormEnd(added);
    if (end == std::string_view::npos) return false;
    forms.push_back(Flat(added.substr(0, end)));
    added.remove_prefix(end);
  }
  if (forms.size() < 2) return false;
  const std::string definition = "(assert (= " + name + " ";
  if (!forms[1].starts_with(definition) || SymbolCount(forms[1], name) != 1) return false;
  if (forms.size() == 2) return true;
  // Constraints of the constant's type hold of it when they hold of the value it
  // copies, a constant of the script itself.
  const std::string value = forms[1].substr(definition.size(), forms[1].size() - definition.size() - 2);
  if (value.empty() || value.find_first_of(" ()|") != std::string::npos) return false;
  const std::string flatBefore = Flat(before);
  for (std::size_t i = 2; i < forms.size(); ++i) {
    if (!forms[i].starts_with("(assert ")) return false;
    if (flatBefore.find(ReplaceSymbol(forms[i], name, value)) == std::string::npos) return false;
  }
  return true;
}

std::optional<bool> ConstantCondition(Path& path, const ast::Ref<ast::Node>& condition) {
  auto folded = Fold(path, condition, 0);
  if (!folded || !folded->Type || folded->Type->Kind != "bool") return std::nullopt;
  if (folded->Value == "true") return true;
  if (folded->Value == "false") return false;
  return std::nullopt;
}

bool DeclaresConstant(Path& path, const ast::Ref<ast::Node>& constraint) {
  auto d = ast::As<ast::StatementDeclaration>(constraint);
  if (!d || !d->Name || d->Name->size() != 1 || !d->Value || d->Value->size() != 1 || !d->Type ||
      d->Type->size() != 1 || !(*d->Type)[0]) {
    return false;
  }
  if (path.DeclaredValue((*d->Name)[0])) return false;
  auto value = Fold(path, (*d->Value)[0], 0);
  if (!value) return false;
  auto [type, err] = ast::resolve(path.scope, (*d->Type)[0], kUnderlying);
  return !err && type && ast::CompareNodes(type.raw(), value->Type.raw()) == 0;
}

void AddConstraintKeepingAnswer(Path& path, const ast::Ref<ast::Node>& constraint, bool keepsSatisfiable) {
  // Known by the condition itself: no script is written to see it.
  const bool stillSatisfiable = keepsSatisfiable && ExecutionSolverShortcuts.load() && path.SatisfiableAsRecorded();
  path.AddConstraint(constraint);
  if (stillSatisfiable) path.RecordSatisfiable(nullptr, path.satisfiableScriptAddressCount);
}

void AddDeclaration(Path& path, const ast::Ref<ast::StatementDeclaration>& declaration) {
  if (!ExecutionSolverShortcuts.load() || !path.SatisfiableAsRecorded()) {
    path.AddConstraint(declaration);
    return;
  }
  if (DeclaresConstant(path, declaration)) {
    AddConstraintKeepingAnswer(path, declaration, true);
    return;
  }
  if (!declaration->Name || declaration->Name->size() != 1 || !declaration->Value || declaration->Value->size() != 1) {
    path.AddConstraint(declaration);
    return;
  }
  // The scripts before and after are compared: the one before is written only now
  // when a shortcut knew its condition.
  std::shared_ptr<const std::string> satisfiable = path.satisfiableScript;
  if (!satisfiable) {
    SMTLibv2TextResult before = SATSMTLibv2CountingFrom(path, path.satisfiableScriptAddressCount);
    if (before.err) {
      path.AddConstraint(declaration);
      return;
    }
    satisfiable = std::make_shared<const std::string>(std::move(before.text));
    path.satisfiableScript = satisfiable;
  }
  path.AddConstraint(declaration);
  SMTLibv2TextResult after = SATSMTLibv2CountingFrom(path, path.satisfiableScriptAddressCount);
  if (!after.err && AddsDefinitionOnly(*satisfiable, after.text, (*declaration->Name)[0])) {
    path.RecordSatisfiable(std::make_shared<const std::string>(std::move(after.text)),
                           path.satisfiableScriptAddressCount);
  }
}

}  // namespace kelvatrix::symbolicexecution
