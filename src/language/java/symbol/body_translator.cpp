/*
 * Adapts the transpiler's own block and expression translation to the `BodyTranslator` interface:
 * both overrides hand their arguments unchanged to the `Transpiler` passed in and return its
 * result, errors included, so the shared object from the factory keeps no state between calls.
 */
#include "language/java/symbol/body_translator.h"

namespace kelvatrix::language::java::symbol {

namespace {

// The translator's own statement and expression frames.
class StatementTranslator final : public BodyTranslator {
 public:
  Handled<mast::Ref<mast::StatementBlock>> Block(Transpiler& t, language::Context& ctx,
                                                 const jast::Ref<jast::BlockStmt>& block) override {
    return t.translateBlock(ctx, block);
  }
  Handled<mast::Ref<mast::Expression>> Expression(Transpiler& t, language::Context& ctx,
                                                  const jast::Ref<jast::Expression>& expression) override {
    return t.translateExpression(ctx, expression);
  }
};

}  // namespace

std::shared_ptr<BodyTranslator> NewBodyTranslator() { return std::make_shared<StatementTranslator>(); }

}  // namespace kelvatrix::language::java::symbol
