#include "language/java/register.h"

#include "language/common/adapter.h"
#include "language/java/ast/naming.h"
#include "language/registry.h"

namespace kelvatrix::language::java {

namespace {

class Adapter final : public common::Adapter {
 public:
  Adapter() : common::Adapter("Java", model::language::LanguageJava, ".java") {}
  std::string ReadableSymbolName(const std::string& name) override { return ast::ReadableSymbolName(name); }
};

}  // namespace

void Register() { language::RegisterAdapter(std::make_shared<Adapter>()); }

}  // namespace kelvatrix::language::java
