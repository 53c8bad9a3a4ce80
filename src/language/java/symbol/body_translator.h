#pragma once
// `BodyTranslator`: the translation of Java blocks and expressions into model
// statements and expressions, which the declaration handlers call for every body,
// field initializer and annotation value. The run's record holds one; tests hand in
// their own to give declarations fixed bodies.

#include <memory>

#include "language/java/symbol/transpiler.h"

namespace kelvatrix::language::java::symbol {

class BodyTranslator {
 public:
  virtual ~BodyTranslator() = default;
  /// The model block of a Java block, its statements in a fresh scope level; no
  /// block for an absent one.
  virtual Handled<mast::Ref<mast::StatementBlock>> Block(Transpiler& t, language::Context& ctx,
                                                         const jast::Ref<jast::BlockStmt>& block) = 0;
  /// The model expression of a Java expression, with Java's implicit conversions made
  /// explicit.
  virtual Handled<mast::Ref<mast::Expression>> Expression(Transpiler& t, language::Context& ctx,
                                                          const jast::Ref<jast::Expression>& expression) = 0;
};

/// The statement and expression translator of the run.
std::shared_ptr<BodyTranslator> NewBodyTranslator();

}  // namespace kelvatrix::language::java::symbol
