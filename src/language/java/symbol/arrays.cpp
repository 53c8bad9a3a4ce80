// Array initializers and array creation, with the inline function that builds nested
// arrays of several given sizes.

#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Turns Java array initializers and array creations into model expressions. An initializer becomes
// an untyped composite literal, which a creation then types from the outside in; a creation with
// sizes becomes a single Make for one level, or a call of an inline function for several. That
// function allocates each level in a loop nested in the one above, and its parameters, counters
// and result are tied together only by "@@kvx_" names that two methods spell out separately. Apart
// from this path, makeRawArrayAsTarget retypes an already built Make in place.
Ref<mast::Identifier> id(const std::string& name) { return MakeNode<mast::Identifier>(name); }

}  // namespace

Handled<Ref<mast::Expression>> Transpiler::handleExpressionArrayInitializer(
    language::Context& ctx, const jast::Ref<jast::ArrayInitializerExpr>& e) {
  std::vector<Ref<mast::Expression>> values;
  for (const auto& value : e->Values.value_or(std::vector<jast::Ref<jast::Expression>>{})) {
    auto translated = handleExpression(ctx, value);
    if (translated.Err) return {nullptr, NewCompoundError(translated.Err, reflect::Any(describe(value.raw())), nullptr)};
    values.push_back(translated.Node);
  }
  // An empty initializer leaves Values unset rather than holding an empty list, so readers must
  // test Values before walking it.
  auto out = MakeNode<mast::LiteralComposite>(nullptr, values.empty() ? mast::List<Ref<mast::Expression>>()
                                                                       : mast::List<Ref<mast::Expression>>(values));
  out->SetCompactFileRange(location(ctx, e->Range));
  return {out, nullptr};
}

// Types flow downwards: for int[][] and {{1}, {2, 3}}, the outer literal gets int[][] and both
// inner ones int[]. With keepLocation a literal shares the given type node, source range included;
// without it, it gets a new array node with no range. A literal that already has a type keeps it,
// but its nested literals are still visited.
void Transpiler::inferNestedElementTypes(const Ref<mast::LiteralComposite>& literal, const Ref<mast::TypeArray>& arrayType,
                                         bool keepLocation) {
  if (!literal->Type) {
    if (keepLocation) {
      literal->Type = arrayType;
    } else {
      literal->Type = MakeNode<mast::TypeArray>(arrayType->Type, arrayType->IndexType, arrayType->Size);
    }
  }
  auto element = mast::As<mast::TypeArray>(arrayType->Type);
  if (!element || !literal->Values) return;
  for (const auto& value : *literal->Values) {
    if (auto nested = mast::As<mast::LiteralComposite>(value)) inferNestedElementTypes(nested, element, keepLocation);
  }
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionArrayCreation(language::Context& ctx,
                                                                         const jast::Ref<jast::ArrayCreationExpr>& e) {
  const auto& levels = e->Levels.value_or(std::vector<jast::Ref<jast::ArrayCreationLevel>>{});
  const bool hasDimension = !levels.empty() && levels.front() && levels.front()->Dimension;
  // Exactly one of a size and an initializer must be given: new int[] has neither and new
  // int[2]{1, 2} has both, so the two flags are equal and both are refused. Looking at the first
  // level is enough, since Java lets sizes be left out only after the given ones.
  if (levels.empty() || hasDimension == static_cast<bool>(e->Initializer)) {
    return {nullptr, NewProblemWithErrorSeverity(ErrInvalidArrayCreationExpression, reflect::Any(describe(e.get())))};
  }
  std::vector<Ref<mast::TypeArray>> arrays;
  for (const auto& level : levels) {
    auto array = MakeNode<mast::TypeArray>(nullptr, indexType(), 0);
    if (e->ElementType && e->ElementType->NodeRange() && level && level->Range) {
      const auto& from = *e->ElementType->NodeRange();
      const auto& to = *level->Range;
      array->SetCompactFileRange(
          location(ctx, std::make_shared<jast::Range>(jast::Range{from.BeginLine, from.BeginColumn, to.EndLine, to.EndColumn})));
    }
    // Level 0 is the outermost array, and each later level becomes the element type of the one
    // before it. For new int[2][3] the first array holds the second, whose own element type stays
    // null until int is set below.
    if (!arrays.empty()) arrays.back()->Type = array;
    arrays.push_back(array);
  }
  std::vector<Ref<mast::Expression>> dimensions;
  for (const auto& level : levels) {
    // Levels without a size add nothing, so new int[2][] has two levels but one dimension.
    if (level && level->Dimension) dimensions.push_back(handleExpression(ctx, level->Dimension).Node);
  }
  auto element = handleType(ctx, e->ElementType);
  if (element.Err) return {nullptr, element.Err};
  arrays.back()->Type = element.Node;
  const Ref<mast::TypeArray>& outermost = arrays.front();
  if (e->Initializer) {
    auto initializer = handleExpressionArrayInitializer(ctx, e->Initializer);
    if (initializer.Err) return initializer;
    inferNestedElementTypes(mast::As<mast::LiteralComposite>(initializer.Node), outermost, true);
    return initializer;
  }
  // The test counts levels, not sizes: new int[2][] must take the function path too, where its
  // rows are set to nil. A size is certain to exist here, because a creation without one had an
  // initializer and has already returned.
  if (levels.size() == 1) {
    auto make = MakeNode<mast::Make>(outermost, dimensions.front());
    make->SetCompactFileRange(location(ctx, e->Range));
    return {make, nullptr};
  }
  return createMultidimensionalArrayMake(ctx, outermost, dimensions, e->Range);
}

// Lets new List[3] fill a List<String>[] slot by giving the Make the target's element type. It
// applies only when the made element is raw, the wanted one is not, and both name the same generic
// class; in other cases, a failed resolve among them, the value stays as it was.
void Transpiler::makeRawArrayAsTarget(const Ref<mast::Expression>& value, const Ref<mast::Type>& target) {
  auto make = mast::As<mast::Make>(value);
  auto made = make ? mast::As<mast::TypeArray>(make->Type) : nullptr;
  if (!made || !target) return;
  auto [resolved, err] = mast::resolve(Scope(), target, mast::kAliasesAndVariadic);
  auto wanted = err ? nullptr : mast::As<mast::TypeArray>(resolved);
  if (!wanted || wanted->Size != made->Size) return;
  auto instanceOf = [](const Ref<mast::Type>& t) {
    auto pointer = mast::As<mast::TypePointer>(t);
    return mast::As<mast::TypeGenericInstance>(pointer ? pointer->Type : t);
  };
  auto raw = instanceOf(made->Type);
  auto instance = instanceOf(wanted->Type);
  if (!raw || !raw->IsRaw || !instance || instance->IsRaw) return;
  if (mast::CompareNodes(raw->Type.raw(), instance->Type.raw()) != 0) return;
  // A new array node replaces the old one instead of being written into it, so other holders of
  // the old type see no change.
  make->Type = MakeNode<mast::TypeArray>(wanted->Type, made->IndexType, made->Size);
  make->Type->SetCompactFileRange(made->CompactFileRange);
}

// Sizes are passed as call arguments, so each size expression is evaluated once, before any
// allocation. In new int[f()][g()] the inner loop reads the parameter "@@kvx_n1" and does not call
// g() again for every row.
Handled<Ref<mast::Expression>> Transpiler::createMultidimensionalArrayMake(
    language::Context& ctx, const Ref<mast::TypeArray>& typ, const std::vector<Ref<mast::Expression>>& dimensions,
    const std::shared_ptr<jast::Range>& nodeRange) {
  auto result = id("@@kvx_out");
  auto declaration = MakeNode<mast::StatementDeclaration>();
  declaration->Name = std::vector<std::string>{"@@kvx_out"};
  declaration->Type = std::vector<Ref<mast::Type>>{typ};
  declaration->Value = std::vector<Ref<mast::Expression>>{mast::DefaultNil()};
  std::vector<Ref<mast::Statement>> body{declaration};
  auto fill = createMultidimensionalArrayMakeRecursive(result, 0, typ, dimensions);
  if (fill.Err) return {nullptr, fill.Err};
  for (const auto& s : fill.Node->List.value_or(std::vector<Ref<mast::Statement>>{})) body.push_back(s);
  body.push_back(MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{result}));
  std::vector<Ref<mast::Variable>> parameters;
  for (std::size_t i = 0; i < dimensions.size(); ++i) {
    auto p = MakeNode<mast::Variable>();
    // The number must be the depth that createMultidimensionalArrayMakeRecursive uses in its own
    // "@@kvx_n" names, or the body would read a size that no parameter supplies.
    p->Name = "@@kvx_n" + std::to_string(i);
    p->Type = indexType();
    parameters.push_back(p);
  }
  auto resultVariable = MakeNode<mast::Variable>();
  resultVariable->Type = typ;
  auto function = MakeNode<mast::Function>();
  function->Parameters = std::move(parameters);
  function->Returns = std::vector<Ref<mast::Variable>>{resultVariable};
  function->Body = MakeNode<mast::StatementBlock>(std::move(body));
  auto call = MakeNode<mast::Call>(function, std::nullopt, dimensions);
  call->SetCompactFileRange(location(ctx, nodeRange));
  return {call, nullptr};
}

// Each call uses up one size and one array layer. For new int[2][3] it yields out = make(n0), then
// a loop over i0 with out[i0] = make(n1), then a loop over i1 with out[i0][i1] = 0. Numbering by
// depth keeps an inner counter from hiding an outer one that the target expression still reads.
Handled<Ref<mast::StatementBlock>> Transpiler::createMultidimensionalArrayMakeRecursive(
    const Ref<mast::Expression>& target, std::size_t index, const Ref<mast::Type>& typ,
    const std::vector<Ref<mast::Expression>>& dims) {
  auto array = mast::As<mast::TypeArray>(typ);
  if (array && !dims.empty()) {
    auto size = id("@@kvx_n" + std::to_string(index));
    auto counter = id("@@kvx_i" + std::to_string(index));
    auto allocation = MakeNode<mast::ExpressionBinary>(std::string("="), target, MakeNode<mast::Make>(typ, size));
    auto declaration = MakeNode<mast::StatementDeclaration>();
    declaration->Name = std::vector<std::string>{counter->Name};
    declaration->Type = std::vector<Ref<mast::Type>>{indexType()};
    declaration->Value = std::vector<Ref<mast::Expression>>{mast::NewLiteralInteger(mast::TypeInteger32, "0")};
    auto inner = createMultidimensionalArrayMakeRecursive(MakeNode<mast::ExpressionIndex>(target, counter), index + 1,
                                                          array->Type,
                                                          std::vector<Ref<mast::Expression>>(dims.begin() + 1, dims.end()));
    if (inner.Err) return inner;
    auto loop = MakeNode<mast::StatementLoop>();
    loop->PreCondition = MakeNode<mast::ExpressionBinary>(std::string("<"), counter, size);
    loop->Body = inner.Node;
    loop->Post = MakeNode<mast::ExpressionBinary>(
        std::string("="), counter,
        MakeNode<mast::ExpressionBinary>(std::string("+"), counter, mast::NewLiteralInteger(mast::TypeInteger32, "1")));
    return {MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{allocation, declaration, loop}), nullptr};
  }
  // The sizes ran out while array layers remain, so the slot is nil: new int[2][] gives two null
  // rows.
  if (array) {
    return {MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{
                MakeNode<mast::ExpressionBinary>(std::string("="), target, mast::DefaultNil())}),
            nullptr};
  }
  // Past the last array layer the slot takes its element type's zero value; a failure here travels
  // up and ends the whole creation.
  auto zero = mast::ZeroValue(Scope(), typ);
  if (zero.second) return {nullptr, zero.second};
  return {MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{
              MakeNode<mast::ExpressionBinary>(std::string("="), target, zero.first)}),
          nullptr};
}

}  // namespace kelvatrix::language::java::symbol
