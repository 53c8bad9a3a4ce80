#include "language/java/symbol/body_translator.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::language::java::symbol {

namespace {

// Statements and expressions are not translated yet: every body is refused with the
// construct named, so its function is reported and analysed as unsupported.
class PendingBodyTranslator final : public BodyTranslator {
 public:
  Handled<mast::Ref<mast::StatementBlock>> Block(Transpiler&, language::Context&,
                                                 const jast::Ref<jast::BlockStmt>& block) override {
    if (!block) return {};
    return {nullptr, nodeError(ErrUnsupportedASTNode, block.get())};
  }
  Handled<mast::Ref<mast::Expression>> Expression(Transpiler&, language::Context&,
                                                  const jast::Ref<jast::Expression>& expression) override {
    return {nullptr, nodeError(ErrUnsupportedASTNode, expression.raw())};
  }
};

}  // namespace

std::shared_ptr<BodyTranslator> NewBodyTranslator() { return std::make_shared<PendingBodyTranslator>(); }

}  // namespace kelvatrix::language::java::symbol
