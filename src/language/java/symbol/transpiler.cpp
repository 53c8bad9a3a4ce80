#include "language/java/symbol/transpiler.h"

#include "language/java/symbol/body_translator.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

std::string describe(const jast::Node* node) {
  if (node == nullptr) return "<nil>";
  std::string out(jast::NodeKindName(node->KindOf()));
  if (const auto& range = node->NodeRange()) {
    out += " at " + std::to_string(range->BeginLine) + ":" + std::to_string(range->BeginColumn);
  }
  return out;
}

Error nodeError(const Error& named, const jast::Node* node) {
  return NewInternalError(named, reflect::Any(describe(node)));
}

reflect::Any typeData(const mast::Ref<mast::Type>& type) {
  if (mast::As<mast::TypeNamed>(type) && !mast::As<mast::TypeReference>(type)) {
    return reflect::Any(mast::Ref<mast::Node>(mast::MakeNode<mast::TypeReference>(type->TypeName())));
  }
  return reflect::Any(mast::Ref<mast::Node>(type));
}

namespace {
// Larger nodes print to pages (a block, a class with its members); a problem's data
// only has to say which node it is.
constexpr int kMaxDataNodes = 64;

bool exceeds(const mast::Ref<mast::Node>& node, int limit) {
  int count = 0;
  (void)node->Walk(nullptr, false, [&](mast::Scope*, mast::Node&) -> mast::WalkAnswer {
    return {++count <= limit, nullptr};
  });
  return count > limit;
}
}  // namespace

reflect::Any nodeData(const mast::Ref<mast::Node>& node) {
  if (!node) return reflect::Any(node);
  if (node->IsFamily(mast::Family::TypeNamed)) return typeData(mast::As<mast::Type>(node));
  if (!exceeds(node, kMaxDataNodes)) return reflect::Any(node);
  std::string out(mast::NodeKindName(node->KindOf()));
  if (node->IsFamily(mast::Family::Declaration)) out += " " + node->DeclarationName();
  if (auto start = node->Range().Start; start.IsValid()) out += " at " + start.String();
  return reflect::Any(out);
}

Handled<mast::Ref<mast::StatementBlock>> Transpiler::handleBlock(language::Context& ctx,
                                                                  const jast::Ref<jast::BlockStmt>& block) {
  if (!block) return {};
  return Bodies->Block(*this, ctx, block);
}

Handled<mast::Ref<mast::Expression>> Transpiler::handleExpression(language::Context& ctx,
                                                                  const jast::Ref<jast::Expression>& expression) {
  auto handled = Bodies->Expression(*this, ctx, expression);
  if (!handled.Err) return handled;
  // A call argument whose lambda waits for the outer call's parameter type goes back
  // to `handleArguments` unreported.
  if (lambdaNeedsTarget_ && expression && expression.raw() == deferrableArgument_) return handled;
  // A value that cannot be translated is the file's problem; it stands as unsupported.
  if (!ContainsError(handled.Err, ErrEncounteredTypeUnsupportedNode)) addProblem(ctx, handled.Err);
  auto unsupported = mast::MakeNode<mast::Unsupported>();
  if (expression) unsupported->SetCompactFileRange(location(ctx, expression->NodeRange()));
  return {unsupported, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
