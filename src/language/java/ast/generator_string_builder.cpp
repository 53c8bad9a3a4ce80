// Values of the model library's StringBuilder. The model keeps the text in a private
// field of its own, which the JDK's class does not have: a value is written as the
// constructor that starts the builder with that text.
#include "language/java/ast/generator.h"
#include "language/java/ast/generator_string_escape.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

GeneratedValue Generator::modelStringBuilderLiteral(const m::Ref<m::TypeStruct>& cls,
                                                    const m::Ref<m::LiteralComposite>& value) {
  auto malformed = [&](reflect::Any data) -> GeneratedValue {
    return {{}, nullptr, {}, NewInternalError(ErrMalformedData, std::move(data))};
  };
  if (!value) return malformed(cls);
  m::Ref<m::Literal> text;
  if (value->Values) {
    for (const auto& v : *value->Values) {
      auto field = m::As<m::ExpressionFieldValue>(v);
      if (field && field->Field == "value") text = m::As<m::Literal>(field->Value);
    }
  }
  // Only a text the solver fixed is a value a test can write.
  if (!text || !text->Type || text->Type->Kind != "string") return malformed(value);
  auto creation = MakeNode<ObjectCreationExpr>();
  creation->Type = MakeNode<ClassOrInterfaceType>();
  creation->Type->Name = MakeNode<SimpleName>(ConvertToJavaFQN(cls->Name));
  creation->Arguments.emplace();
  if (!text->Value.empty()) {
    creation->Arguments->push_back(MakeNode<StringLiteralExpr>(StringLiteralEscape(text->Value).first));
  }
  GeneratedValue out;
  out.Expr = creation;
  return out;
}

}  // namespace kelvatrix::language::java::ast
