#include "symbolicexecution/constant_conditions.h"

#include <string_view>
#include <vector>

#include "mathutil/integers.h"
#include "model/ast/expression_folding.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "strconv/utf16.h"
#include "symbolicexecution/declared_objects.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_limits.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {

namespace {

// Deep enough for a loop counter counted up to the loop limit; deeper ones go to the
// solver.
constexpr int kMaxDepth = 256;

constexpr uint32_t kUnderlying = ast::resolveOptionUnwrapTypeAlias;

// The UTF-16 code units of a Java string literal, the characters the script's literal
// holds; none for a Go string of bytes and for a text no code units give.
std::optional<std::u16string> CodeUnits(const ast::Literal& l) {
  if (!l.Type || l.Type->Kind != "string" || detail::IsByteString(*l.Type)) return std::nullopt;
  std::u16string units;
  for (std::string_view rest = l.Value; !rest.empty();) {
    strconv::DecodedUnits d = strconv::DecodeUTF16Units(rest);
    if (d.count == 0) return std::nullopt;
    units.append(d.units, static_cast<std::size_t>(d.count));
    rest.remove_prefix(d.width);
  }
  return units;
}

bool IsFoldable(const ast::Literal& l) {
  const auto& t = l.Type;
  if (!t) return false;
  if (t->Kind == "bool") return l.Value == "true" || l.Value == "false";
  if (t->Kind == "string") return CodeUnits(l).has_value();
  if (!t->IsIntegral()) return false;
  // A value outside its type's range (an unsigned -1) means what the script's
  // encoding makes of it, which need not be its number.
  auto v = ast::expressionToBigInt(ast::Ref<ast::Literal>::FromNode(const_cast<ast::Literal*>(&l)));
  return !v.err && v.value && !mathutil::SimulateOverflow(*v.value, static_cast<int>(t->Size), !t->Unsigned).overflow;
}

std::optional<mathutil::BigInt> IntegralValue(const ast::Ref<ast::Literal>& l) {
  if (!l || !l->Type || !l->Type->IsIntegral()) return std::nullopt;
  auto v = ast::expressionToBigInt(l);
  if (v.err || !v.value) return std::nullopt;
  return *v.value;
}

// `value` as a literal of the integral type `type`; none when it lies outside the
// type's range.
ast::Ref<ast::Literal> IntegralLiteral(const mathutil::BigInt& value, const ast::Ref<ast::TypePrimitive>& type) {
  if (!type || !type->IsIntegral() || type->Size <= 0) return nullptr;
  if (mathutil::SimulateOverflow(value, static_cast<int>(type->Size), !type->Unsigned).overflow) return nullptr;
  auto [l, err] = ast::bigIntToLiteral(value, type, {});
  return !err && l && IsFoldable(*l) ? l : nullptr;
}

// The primitive type an expression has, aliases unwrapped; none for any other type.
ast::Ref<ast::TypePrimitive> PrimitiveTypeOf(Path& path, const ast::Ref<ast::Type>& type) {
  if (!type) return nullptr;
  auto [resolved, err] = ast::resolve(path.scope, type, kUnderlying);
  return err ? nullptr : ast::As<ast::TypePrimitive>(resolved);
}

ast::Ref<ast::Type> ResolvedTypeOf(Path& path, const ast::Ref<ast::Node>& x) {
  auto [declared, derr] = ast::ResolveExpressionType(path.scope, x);
  if (derr || !declared) return nullptr;
  auto [type, err] = ast::ResolveAllReferences(path.scope, declared);
  return err ? nullptr : type;
}

// Whether `value` is of the type the expression `x` has in the script.
bool OfTypeOf(Path& path, const ast::Ref<ast::Node>& x, const ast::Ref<ast::Literal>& value) {
  auto [declared, derr] = ast::ResolveExpressionType(path.scope, x);
  if (derr || !declared || !value) return false;
  auto [type, err] = ast::resolve(path.scope, declared, kUnderlying);
  return !err && type && ast::CompareNodes(type.raw(), value->Type.raw()) == 0;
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

ast::Ref<ast::Literal> Fold(Path& path, const ast::Ref<ast::Node>& x, int depth);

// The length of a string that folds (its code units, as the script's str.len counts
// them) or of an array the path made, through the versions its element writes made.
ast::Ref<ast::Literal> FoldLength(Path& path, const ast::ExpressionUnary& u, int depth) {
  auto type = ResolvedTypeOf(path, u.X);
  if (auto p = ast::As<ast::TypePrimitive>(type)) {
    if (p->Kind != "string") return nullptr;
    auto text = Fold(path, u.X, depth + 1);
    auto units = text ? CodeUnits(*text) : std::nullopt;
    if (!units) return nullptr;
    auto [size, err] = p->StringSize();
    if (err) return nullptr;
    return IntegralLiteral(mathutil::BigInt(static_cast<int64_t>(units->size())), size);
  }
  auto array = ast::As<ast::TypeArray>(type);
  if (!array) return nullptr;
  auto indexType = PrimitiveTypeOf(path, array->IndexType);
  if (!indexType) return nullptr;
  if (array->Size > 0) return IntegralLiteral(mathutil::BigInt(static_cast<int64_t>(array->Size)), indexType);
  // The length it was made with, kept by the writes to it.
  auto length = Fold(path, DeclaredArrayLength(path, u.X), depth + 1);
  return length && ast::CompareNodes(length->Type.raw(), indexType.raw()) == 0 ? length : nullptr;
}

// An element of an array the path built, written at an index that folds to the one
// read; an element it never wrote (a made array's zero) is the solver's.
ast::Ref<ast::Literal> FoldElement(Path& path, const ast::ExpressionIndex& x, int depth) {
  if (!ast::As<ast::TypeArray>(ResolvedTypeOf(path, x.Element))) return nullptr;
  auto index = Fold(path, x.Index, depth + 1);
  auto at = IntegralValue(index);
  if (!at) return nullptr;
  for (auto address = DeclaredAddress(path, x.Element); address && depth <= kMaxDepth; ++depth) {
    auto store = ast::As<ArrayStore>(address->X);
    if (!store) return nullptr;
    auto written = Fold(path, store->Index, depth + 1);
    auto where = IntegralValue(written);
    if (!where || ast::CompareNodes(written->Type.raw(), index->Type.raw()) != 0) return nullptr;
    if (*where == *at) {
      auto value = Fold(path, store->Value, depth + 1);
      auto self = ast::Ref<ast::Node>::FromNode(const_cast<ast::ExpressionIndex*>(&x));
      return value && OfTypeOf(path, self, value) ? value : nullptr;
    }
    address = DeclaredAddress(path, store->Array);
  }
  return nullptr;
}

// A cast of an integral value to an integral type that holds it, and Java's char of a
// string at an index (charAt), the code unit there.
ast::Ref<ast::Literal> FoldCast(Path& path, const ast::ExpressionCast& c, int depth) {
  auto to = PrimitiveTypeOf(path, c.Type);
  if (!to || !to->IsIntegral()) return nullptr;
  if (auto index = ast::As<ast::ExpressionIndex>(c.X); index && detail::IsJavaChar(*to)) {
    if (auto p = ast::As<ast::TypePrimitive>(ResolvedTypeOf(path, index->Element)); p && p->Kind == "string") {
      auto text = Fold(path, index->Element, depth + 1);
      auto units = text ? CodeUnits(*text) : std::nullopt;
      auto at = units ? IntegralValue(Fold(path, index->Index, depth + 1)) : std::nullopt;
      // A position past the end reads no character at all.
      if (!at || *at < mathutil::BigInt(0) || *at >= mathutil::BigInt(static_cast<int64_t>(units->size()))) {
        return nullptr;
      }
      return IntegralLiteral(mathutil::BigInt(static_cast<int64_t>((*units)[at->Int64()])), to);
    }
  }
  auto value = IntegralValue(Fold(path, c.X, depth + 1));
  return value ? IntegralLiteral(*value, to) : nullptr;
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
  if (auto r = ast::As<VariableReference>(x)) {
    // The version a reference names (the engine's own loop index).
    auto value = Fold(path, path.DeclaredValue(r->Reference), depth + 1);
    if (!value || !r->Type) return nullptr;
    auto [type, err] = ast::resolve(path.scope, r->Type, kUnderlying);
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
    // Operands of two types are the solver's business (and the verifier's), and so are
    // texts.
    if (!r || ast::CompareNodes(l->Type.raw(), r->Type.raw()) != 0 || l->Type->Kind == "string") return nullptr;
    if (guard) return FoldRangeGuard(*guard, *l, *r);
    if (b->Operator == "rem") return FoldRemainder(*l, *r);
    // A product or quotient out of range (or a zero divisor) is a problem of the
    // evaluation, and so no literal.
    return Literal(ast::MakeNode<ast::ExpressionBinary>(b->Operator, l, r)->Evaluate(&path.scope));
  }
  if (auto u = ast::As<ast::ExpressionUnary>(x)) {
    // The address of an object the path built is never nil.
    if (u->Operator == "is_nil") return HoldsAddress(path, u->X) ? ast::DefaultConstantFalse() : nullptr;
    if (u->Operator == "len") return FoldLength(path, *u, depth);
    if (u->Operator != "!") return nullptr;
    auto operand = Fold(path, u->X, depth + 1);
    if (!operand || operand->Type->Kind != "bool") return nullptr;
    return Literal(ast::MakeNode<ast::ExpressionUnary>(u->Operator, operand)->Evaluate(&path.scope));
  }
  if (auto c = ast::As<ast::ExpressionCast>(x)) return FoldCast(path, *c, depth);
  if (auto i = ast::As<ast::ExpressionIndex>(x)) return FoldElement(path, *i, depth);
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

ast::Ref<ast::Literal> ConstantValue(Path& path, const ast::Ref<ast::Node>& expression) {
  return Fold(path, expression, 0);
}

bool DeclaresConstant(Path& path, const ast::Ref<ast::Node>& constraint) {
  auto d = ast::As<ast::StatementDeclaration>(constraint);
  if (!d || !d->Name || d->Name->size() != 1 || !d->Value || d->Value->size() != 1 || !d->Type ||
      d->Type->size() != 1 || !(*d->Type)[0]) {
    return false;
  }
  if (path.DeclaredValue((*d->Name)[0])) return false;
  auto value = Fold(path, (*d->Value)[0], 0);
  // The script bounds a string it declares (its length), which a literal may exceed.
  if (!value || value->Type->Kind == "string") return false;
  auto [type, err] = ast::resolve(path.scope, (*d->Type)[0], kUnderlying);
  return !err && type && ast::CompareNodes(type.raw(), value->Type.raw()) == 0;
}

bool DeclaresElementWrite(Path& path, const ast::Ref<ast::Node>& constraint) {
  auto d = ast::As<ast::StatementDeclaration>(constraint);
  if (!d || !d->Name || d->Name->size() != 1 || !d->Value || d->Value->size() != 1) return false;
  if (path.DeclaredValue((*d->Name)[0])) return false;
  auto address = ast::As<ast::ExpressionUnary>((*d->Value)[0]);
  auto store = address && address->Operator == "&" ? ast::As<ArrayStore>(address->X) : nullptr;
  if (!store || !DeclaredAddress(path, store->Array)) return false;
  auto array = ast::As<ast::TypeArray>(ResolvedTypeOf(path, store->Array));
  if (!array) return false;
  // The written array keeps the length and so the constraints of its type; the element
  // is a value of the element's type at a position inside it.
  auto length = IntegralValue(Fold(path, ast::MakeNode<ast::ExpressionUnary>("len", store->Array), 0));
  auto index = IntegralValue(Fold(path, store->Index, 0));
  if (!length || !index || *index < mathutil::BigInt(0) || *index >= *length) return false;
  auto value = Fold(path, store->Value, 0);
  auto element = PrimitiveTypeOf(path, array->Type);
  return value && element && ast::CompareNodes(element.raw(), value->Type.raw()) == 0;
}

bool DeclaresMadeArray(Path& path, const ast::Ref<ast::Node>& constraint) {
  auto d = ast::As<ast::StatementDeclaration>(constraint);
  if (!d || !d->Name || d->Name->size() != 1 || !d->Value || d->Value->size() != 1) return false;
  if (path.DeclaredValue((*d->Name)[0])) return false;
  auto address = ast::As<ast::ExpressionUnary>((*d->Value)[0]);
  auto made = address && address->Operator == "&" ? ast::As<ast::Make>(address->X) : nullptr;
  if (!made || !made->Type) return false;
  auto [type, err] = ast::ResolveAllReferences(path.scope, made->Type);
  auto array = err ? nullptr : ast::As<ast::TypeArray>(type);
  if (!array || array->Size > 0) return false;
  // Numbers are all the script's zero array holds: no constraints of their own.
  auto element = PrimitiveTypeOf(path, array->Type);
  auto indexType = PrimitiveTypeOf(path, array->IndexType);
  if (!element || !(element->IsNumeric() || element->Kind == "bool") || !indexType) return false;
  auto length = Fold(path, made->Length, 0);
  auto n = IntegralValue(length);
  if (!n || ast::CompareNodes(length->Type.raw(), indexType.raw()) != 0) return false;
  // The length within what the type's constraints allow of an array.
  const uint64_t limit = smtLibv2ArrayLengthLimit(*indexType);
  return *n >= mathutil::BigInt(0) && *n <= mathutil::BigInt::FromUint64(limit);
}

void AddConstraintKeepingAnswer(Path& path, const ast::Ref<ast::Node>& constraint, bool keepsSatisfiable) {
  // Known by the condition itself: no script is written to see it.
  const bool stillSatisfiable = keepsSatisfiable && ExecutionSolverShortcuts.load() && path.SatisfiableAsRecorded();
  path.AddConstraint(constraint);
  if (stillSatisfiable) path.RecordSatisfiable(nullptr, path.satisfiableScriptAddressCount);
}

namespace {

// The declaration with a value the path fixed written as its literal, and so the
// element an array write stores: the script then holds the constant itself, which the
// solver need not work out again (a char of a constant string is a string theory
// query); none when nothing folds.
ast::Ref<ast::StatementDeclaration> WithFoldedValue(Path& path, const ast::Ref<ast::StatementDeclaration>& d) {
  if (!d->Name || d->Name->size() != 1 || !d->Value || d->Value->size() != 1 || !d->Type || d->Type->size() != 1) {
    return nullptr;
  }
  const ast::Ref<ast::Expression>& value = (*d->Value)[0];
  if (!value || ast::As<ast::Literal>(value)) return nullptr;
  ast::Ref<ast::Expression> folded;
  if (DeclaresConstant(path, d)) {
    folded = Fold(path, value, 0);
  } else if (DeclaresElementWrite(path, d)) {
    auto store = ast::As<ArrayStore>(ast::As<ast::ExpressionUnary>(value)->X);
    if (ast::As<ast::Literal>(store->Value)) return nullptr;
    auto element = Fold(path, store->Value, 0);
    folded = ast::MakeNode<ast::ExpressionUnary>("&", ast::MakeNode<ArrayStore>(store->Array, store->Index, element));
  }
  if (!folded) return nullptr;
  auto out = ast::MakeNode<ast::StatementDeclaration>();
  out->Name = d->Name;
  out->NameLocation = d->NameLocation;
  out->Type = d->Type;
  out->Value = std::vector<ast::Ref<ast::Expression>>{folded};
  out->Modifier = d->Modifier;
  out->Location = d->Location;
  return out;
}

}  // namespace

void AddDeclaration(Path& path, const ast::Ref<ast::StatementDeclaration>& given) {
  ast::Ref<ast::StatementDeclaration> folded =
      ExecutionSolverShortcuts.load() ? WithFoldedValue(path, given) : nullptr;
  const ast::Ref<ast::StatementDeclaration>& declaration = folded ? folded : given;
  if (!ExecutionSolverShortcuts.load() || !path.SatisfiableAsRecorded()) {
    path.AddConstraint(declaration);
    return;
  }
  if (DeclaresConstant(path, declaration) || DeclaresElementWrite(path, declaration) ||
      DeclaresMadeArray(path, declaration)) {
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
