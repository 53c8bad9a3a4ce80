// Values of the model library's Optional. The model keeps the value in a field, as the
// JDK's class does, but the JDK's constructor is private and its module closed to
// reflection: a value is written through the public factories, Optional.empty() when
// it holds nothing and Optional.of(...) when it holds a value.
#include "language/java/ast/generator.h"
#include "language/java/ast/model_classes.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

GeneratedValue Generator::modelOptionalLiteral(const m::Ref<m::TypeGenericInstance>& instance,
                                               const m::Ref<m::TypeStruct>& cls,
                                               const m::Ref<m::LiteralComposite>& value) {
  auto failed = [](Error err) -> GeneratedValue { return {{}, nullptr, {}, std::move(err)}; };
  if (!value || !value->Values) return failed(NewInternalError(ErrMalformedData, cls));
  m::Ref<m::Expression> held;
  bool listed = false;
  for (const auto& v : *value->Values) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    if (field && field->Field == "value") {
      held = field->Value;
      listed = true;
    }
  }
  if (!listed) return failed(NewInternalError(ErrMalformedData, value));
  auto factory = MakeNode<MethodCallExpr>();
  factory->Scope = MakeNode<NameExpr>(MakeNode<SimpleName>(ConvertToJavaFQN(cls->Name)));
  factory->Arguments.emplace();
  GeneratedValue out;
  out.Expr = factory;
  if (!held || m::As<m::Nil>(held)) {
    factory->Name = MakeNode<SimpleName>("empty");
    return out;
  }
  // The held value's type is the instance's argument; a raw Optional holds an object.
  m::Ref<m::Type> type = m::MakeNode<m::TypePointer>(m::MakeNode<m::TypeReference>("java/lang/Object"));
  if (instance && instance->TypeArguments && instance->TypeArguments->size() == 1) {
    auto [t, err] = m::resolveNested(*Scope, instance->TypeArguments->front(), m::kNestedAsReferences);
    if (err) return failed(err);
    type = t;
  }
  factory->Name = MakeNode<SimpleName>("of");
  if (m::As<m::Literal>(held)) {
    GeneratedValue element = LiteralAsArgument(type, held);
    if (element.Err) return element;
    out.Setup = std::move(element.Setup);
    factory->Arguments->push_back(element.Expr);
    return out;
  }
  // An object is built in a variable of its own first: its setters need something to
  // be called on.
  const std::string name = UniqueName("value");
  StatementsResult declared = VariableDeclarationWithAssignment(type, name, held, "");
  if (declared.Err) return failed(declared.Err);
  out.Setup = std::move(declared.Statements);
  factory->Arguments->push_back(MakeNode<NameExpr>(MakeNode<SimpleName>(name)));
  return out;
}

}  // namespace kelvatrix::language::java::ast
