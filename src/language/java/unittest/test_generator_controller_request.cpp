// What a MockMvc test's request carries besides the path: its parameters, its body and
// content type, and whether the test expects a bad request.
#include <algorithm>

#include "language/java/ast/boxed_types.h"
#include "language/java/unittest/node_builders.h"
#include "language/java/unittest/spring_tables.h"
#include "language/java/unittest/test_generator_controller.h"
#include "model/ast/annotation.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

/// Deep enough for any analysed value, short of a hostile one.
constexpr int kMaxValueDepth = 100;

ValueText valueText(const m::Ref<m::Expression>& value, int depth) {
  if (!value || depth > kMaxValueDepth) return {};
  if (auto call = m::As<m::Call>(value)) {
    auto fn = m::As<m::Identifier>(call->Function);
    if (fn && JavaBoxedTypeToPrimitiveType().contains(m::PathToSymbol(fn->Name)) && call->Arguments &&
        call->Arguments->size() == 1) {
      return valueText((*call->Arguments)[0], depth + 1);
    }
    return {};
  }
  if (auto field = m::As<m::ExpressionFieldValue>(value)) return valueText(field->Value, depth + 1);
  if (auto unary = m::As<m::ExpressionUnary>(value)) return valueText(unary->X, depth + 1);
  if (auto literal = m::As<m::Literal>(value)) {
    std::string text = literal->Value;
    if (literal->Type && literal->Type->Kind == "char") std::erase(text, '\'');
    return {text, false, true};
  }
  if (auto composite = m::As<m::LiteralComposite>(value)) {
    auto reference = m::As<m::TypeReference>(composite->Type);
    if (reference && JavaBoxedTypeToPrimitiveType().contains(reference->Name) && composite->Values &&
        composite->Values->size() == 2) {
      return valueText((*composite->Values)[1], depth + 1);
    }
    return {};
  }
  if (m::As<m::Nil>(value)) return {"", true, true};
  return {};
}

std::string defaultText(const m::Ref<m::Type>& type, int depth) {
  if (!type || depth > kMaxValueDepth) return "<value>";
  if (auto e = m::As<m::TypeEnum>(type)) {
    if (!e->Enumerators || e->Enumerators->empty()) return "<value>";
    return e->Enumerators->begin()->first;
  }
  if (auto instance = m::As<m::TypeGenericInstance>(type)) return defaultText(instance->Type, depth + 1);
  if (auto pointer = m::As<m::TypePointer>(type)) return defaultText(pointer->Type, depth + 1);
  if (auto p = m::As<m::TypePrimitive>(type)) {
    if (p->Kind == "int") return "123";
    if (p->Kind == "bool") return "false";
    if (p->Kind == "char") return "a";
    if (p->Kind == "float") return "123.4";
    if (p->Kind == "string") return "abc";
  }
  std::string name;
  if (auto r = m::As<m::TypeReference>(type)) name = r->Name;
  if (auto u = m::As<m::TypeUnsupported>(type)) name = u->Name;
  const auto& values = springBootSimpleValueFQNsAndDefaultValues();
  if (auto it = values.find(name); !name.empty() && it != values.end()) return it->second;
  return "<value>";
}

bool literalMemberIs(const m::Ref<m::AnnotationExpression>& annotation, const std::string& member, const std::string& text) {
  auto literal = m::As<m::Literal>(m::GetAnnotationAttributeValue(annotation, {member}));
  return literal && literal->Value == text;
}

struct RequestParameter {
  std::string Name, Text;
  bool Required = true;
  bool Null = false;
};

RequestParameter handleRequestParameterAnnotation(const m::Variable& parameter, const m::Ref<m::Expression>& value,
                                                  const m::Ref<m::AnnotationExpression>& annotation, const m::Scope& scope) {
  RequestParameter out;
  out.Required = !literalMemberIs(annotation, "required", "false");
  auto [text, null] = springBootRequestParamValueAsString(parameter.Type, value, &scope);
  if (null) {
    out.Null = true;
    return out;
  }
  out.Text = text;
  // Spring takes the default only for a parameter the request lacks: a value the path
  // had is sent as it is, else the handler would see the default instead.
  if (auto d = m::As<m::Literal>(m::GetAnnotationAttributeValue(annotation, {"defaultValue"})); d && !value) out.Text = d->Value;
  out.Name = literalMember(annotation, {"", "name", "value"});
  if (out.Name.empty()) out.Name = parameter.Name;
  return out;
}

Ref<Expression> param(Ref<Expression> chain, const std::string& name, const std::string& text) {
  return chainedOnNewLine(std::move(chain), "param", {stringLiteral(name), stringLiteral(text)}, "\t\t");
}

const m::Ref<m::Expression> argumentAt(const model::AnalyzeTest& test, std::size_t i) {
  if (!test.Test || !test.Test->Data.Arguments || i >= test.Test->Data.Arguments->size()) return nullptr;
  return (*test.Test->Data.Arguments)[i];
}

bool isContentTypeHeader(const m::Variable& parameter) {
  auto [header, found] = m::ContainsAnnotation(parameter.Annotations, springBootRequestHeaderAnnotationFQNs());
  if (!found) return false;
  auto literal = m::As<m::Literal>(m::GetAnnotationAttributeValue(header, {""}));
  return literal && literal->Type && literal->Type->Kind == "string" && literal->Value == "Content-Type";
}

/// Field name to text of an object value's fields that have one.
void extractValuesForPOJOFields(m::Scope& scope, const m::Ref<m::Type>& type, const m::Ref<m::Expression>& value,
                                std::map<std::string, std::string>& out, std::vector<Error>& problems, int depth) {
  if (!value || depth > kMaxValueDepth) return;
  if (m::As<m::Call>(value)) {
    auto [cls, err] = m::ResolveStruct(scope, type);
    if (err) {
      problems.push_back(err);
      return;
    }
    if (!cls) return;
    auto [fields, fieldsErr] = m::FieldsIncludingInheritedFields(scope, cls);
    if (fieldsErr) {
      problems.push_back(fieldsErr);
      return;
    }
    for (const auto& f : fields) {
      if (f && !f->Name.starts_with("@")) out[f->Name] = "<value>";
    }
    return;
  }
  if (auto unary = m::As<m::ExpressionUnary>(value)) return extractValuesForPOJOFields(scope, type, unary->X, out, problems, depth + 1);
  if (auto composite = m::As<m::LiteralComposite>(value)) {
    if (!composite->Values) return;
    for (const auto& v : *composite->Values) extractValuesForPOJOFields(scope, type, v, out, problems, depth + 1);
    return;
  }
  if (auto field = m::As<m::ExpressionFieldValue>(value)) {
    if (field->Field.starts_with("@")) return;
    ValueText t = valueText(field->Value, 0);
    if (t.Supported && !t.Null) out[field->Field] = t.Text;
  }
}

}  // namespace

ValueText extractValueFromExpressionAsString(const m::Ref<m::Expression>& value) { return valueText(value, 0); }

std::string springBootRequestParamDefaultValueAsString(const m::Ref<m::Type>& type) { return defaultText(type, 0); }

std::pair<std::string, bool> springBootRequestParamValueAsString(const m::Ref<m::Type>& type, const m::Ref<m::Expression>& value,
                                                                 const m::Scope* scope) {
  ValueText t = valueText(value, 0);
  if (t.Supported && !t.Null) return {t.Text, false};
  // Spring reads an enum constant by its name; the analysis holds it as a composite of
  // that name.
  if (scope) {
    m::Ref<m::Type> declared = type;
    if (auto pointer = m::As<m::TypePointer>(declared)) declared = pointer->Type;
    auto [resolved, err] = m::resolveNested(*scope, declared, m::resolveOptionNone);
    if (!err && m::As<m::TypeEnum>(resolved)) {
      m::Ref<m::Expression> held = value;
      if (auto unary = m::As<m::ExpressionUnary>(held)) held = unary->X;
      auto composite = m::As<m::LiteralComposite>(held);
      auto name = composite && composite->Values && composite->Values->size() == 1
                      ? m::As<m::Literal>((*composite->Values)[0])
                      : nullptr;
      if (name && name->Type && name->Type->Kind == "string") return {name->Value, false};
      return {defaultText(resolved, 0), false};
    }
  }
  auto pointer = m::As<m::TypePointer>(type);
  auto reference = pointer ? m::As<m::TypeReference>(pointer->Type) : nullptr;
  if (t.Supported && t.Null && reference && JavaBoxedTypeToPrimitiveType().contains(reference->Name)) return {"", true};
  return {springBootRequestParamDefaultValueAsString(type), false};
}

std::pair<Ref<Expression>, int> TestGeneratorSpringBootController::requestParametersAssertionCallIfNeeded(
    const model::AnalyzeTest& test, Ref<Expression> chain, const std::string& controllerPath) {
  auto& scope = *TestGeneratorJUnit->Generator->Scope;
  auto [type, err] = scope.GetType(controllerPath);
  auto cls = m::As<m::TypeStruct>(type);
  if (err || !cls) {
    addProblem(err ? err : NewInternalError(ErrNotATypeStruct, type));
    return {chain, SpringBootControllerStatusCodeOk};
  }
  std::map<std::string, std::string> table;
  std::set<std::string> modelAttributeNames;
  for (const auto& method : cls->Methods(scope)) {
    auto [attribute, found] = m::ContainsAnnotation(method->Annotations, springBootModelAttributeAnnotationFQNs());
    if (!found) continue;
    if (std::string name = literalMember(attribute, {"", "name", "value"}); !name.empty()) modelAttributeNames.insert(name);
    if (!method->Parameters) continue;
    for (const auto& p : *method->Parameters) {
      auto [requestParam, isParam] = m::ContainsAnnotation(p->Annotations, springBootRequestParamAnnotationFQNs());
      if (!isParam) continue;
      RequestParameter r = handleRequestParameterAnnotation(*p, nullptr, requestParam, scope);
      if (!r.Name.empty()) table.emplace(r.Name, r.Text);
    }
  }
  int status = SpringBootControllerStatusCodeOk;
  const auto& f = *test.Symbol->Function;
  if (f.Parameters) {
    for (std::size_t i = 0; i < f.Parameters->size(); ++i) {
      const auto& p = (*f.Parameters)[i];
      auto argument = argumentAt(test, i);
      auto [requestParam, isParam] = m::ContainsAnnotation(p->Annotations, springBootRequestParamAnnotationFQNs());
      if (isParam) {
        RequestParameter r = handleRequestParameterAnnotation(*p, argument, requestParam, scope);
        if (r.Null && r.Required) {
          status = SpringBootControllerStatusCodeBadRequest;
        } else if (!r.Name.empty()) {
          table.emplace(r.Name, r.Text);
        }
      } else if (!m::ContainsAnnotation(p->Annotations, springBootMethodArgumentAnnotationsFQNs()).second) {
        Error paramErr;
        chain = addAssertionForParameter(chain, *p, argument, modelAttributeNames, paramErr);
        if (paramErr) addProblem(paramErr);
      }
    }
  }
  for (const auto& [name, text] : table) chain = param(chain, name, text);
  return {chain, status};
}

Ref<Expression> TestGeneratorSpringBootController::addAssertionForParameter(Ref<Expression> chain, const m::Variable& parameter,
                                                                            const m::Ref<m::Expression>& argument,
                                                                            const std::set<std::string>& modelAttributeNames,
                                                                            Error& err) {
  auto& scope = *TestGeneratorJUnit->Generator->Scope;
  auto withText = [&]() {
    auto [text, null] = springBootRequestParamValueAsString(parameter.Type, argument, &scope);
    return null ? chain : param(chain, parameter.Name, text);
  };
  if (IsPrimitiveType(parameter.Type)) return withText();
  auto [base, baseErr] = m::UnderlyingBaseType(parameter.Type);
  if (baseErr) {
    addProblem(baseErr);
    return chain;
  }
  if (springBootMethodArgumentsFQNs().contains(base)) return chain;
  if (springBootSimpleValueFQNsAndDefaultValues().contains(base)) return withText();
  auto [type, lookupErr] = scope.GetType(base);
  if (lookupErr) {
    err = lookupErr;
    return chain;
  }
  if (m::As<m::TypeEnum>(type)) return withText();
  bool validated = m::ContainsAnnotation(parameter.Annotations, springBootValidAnnotationFQNs()).second;
  if (!validated && modelAttributeNames.contains(parameter.Name)) return chain;
  if (!argument || m::As<m::Nil>(argument)) return chain;
  std::map<std::string, std::string> fields;
  std::vector<Error> problems;
  extractValuesForPOJOFields(scope, parameter.Type, argument, fields, problems, 0);
  for (const auto& p : problems) addProblem(p);
  for (const auto& [name, text] : fields) chain = param(chain, name, text);
  return chain;
}

TestGeneratorSpringBootController::RequestBody TestGeneratorSpringBootController::requestBodyAssertionCallIfNeeded(
    const model::AnalyzeTest& test, Ref<Expression> chain) {
  RequestBody out;
  out.Chain = std::move(chain);
  const auto& f = *test.Symbol->Function;
  std::optional<std::size_t> body;
  bool contentTypeHeader = false;
  if (f.Parameters) {
    for (std::size_t i = 0; i < f.Parameters->size(); ++i) {
      const auto& p = (*f.Parameters)[i];
      if (!body && m::ContainsAnnotation(p->Annotations, springBootRequestBodyAnnotationFQNs()).second) body = i;
      contentTypeHeader = contentTypeHeader || isContentTypeHeader(*p);
    }
  }
  if (body) {
    const auto& p = (*f.Parameters)[*body];
    auto annotation = m::ContainsAnnotation(p->Annotations, springBootRequestBodyAnnotationFQNs()).first;
    bool required = !literalMemberIs(annotation, "required", "false");
    auto argument = argumentAt(test, *body);
    bool object = isTypePOJO(p->Type) || isTypeJavaBean(p->Type);
    ValueText text = valueText(argument, 0);
    bool null = object ? (argument && m::As<m::Nil>(argument)) : (text.Supported && text.Null);
    if (null && required) {
      out.Status = SpringBootControllerStatusCodeBadRequest;
      return out;
    }
    if (!null) {
      Ref<Expression> content;
      if (object) {
        auto [statements, json] = setupStatementsForPOJORequestBody(test, *body);
        out.Statements = std::move(statements);
        content = json.empty() ? Ref<Expression>(stringLiteral("abc")) : Ref<Expression>(MakeNode<NameExpr>(MakeNode<SimpleName>(json)));
      } else {
        content = text.Supported ? stringLiteral(text.Text) : stringLiteral("abc");
      }
      out.Chain = callOf(out.Chain, "content", {content});
    }
  }
  auto mapping = findAnnotationRequestHandler(f);
  if (mapping && mapping->Consumes && !mapping->Consumes->empty()) {
    out.Chain = callOf(out.Chain, "contentType", {mediaTypeExpression((*mapping->Consumes)[0])});
  } else if (body) {
    out.Chain = callOf(out.Chain, "contentType", {mediaTypeExpression("APPLICATION_JSON_VALUE")});
  } else if (contentTypeHeader) {
    out.Chain = callOf(out.Chain, "contentType", {stringLiteral("")});
  }
  return out;
}

std::pair<std::vector<Ref<Statement>>, std::string> TestGeneratorSpringBootController::setupStatementsForPOJORequestBody(
    const model::AnalyzeTest& analyzed, std::size_t bodyParameter) {
  auto& g = *TestGeneratorJUnit->Generator;
  std::shared_ptr<model::ProjectTest> test = removeNondeterminism(analyzed.Test);
  const auto& f = *analyzed.Symbol->Function;
  bool enumCompanion = isEnumCompanionMethod(*g.Scope, f);
  std::vector<std::string> names;
  for (const auto& p : *f.Parameters) names.push_back(g.UniqueName(p->Name == "@@outer" ? "outerClass" : p->Name));
  std::vector<m::Ref<m::Expression>> arguments;
  if (test->Data.Arguments) arguments = *test->Data.Arguments;
  InitializedParameters initialized = InitializeParameters(g, *f.Parameters, names, arguments, enumCompanion, test->Data.Comments);
  if (initialized.Err) {
    addProblem(initialized.Err);
    return {};
  }
  std::vector<Ref<Statement>> statements = std::move(initialized.Statements);
  springCommons.TestFileHandler->AddImport(springCommons.Setup.ObjectMapperImport(), false, false);
  std::string mapper = g.UniqueName("objectMapper");
  std::string json = g.UniqueName("json");
  auto declare = [](Ref<ast::Type> type, const std::string& name, Ref<Expression> init) {
    auto declaration = MakeNode<VariableDeclarationExpr>();
    declaration->Variables = std::vector<Ref<VariableDeclarator>>{MakeNode<VariableDeclarator>(type, MakeNode<SimpleName>(name), init)};
    return MakeNode<ExpressionStmt>(declaration);
  };
  auto creation = MakeNode<ObjectCreationExpr>();
  creation->Type = classType("ObjectMapper");
  creation->Arguments.emplace();
  statements.push_back(declare(classType("ObjectMapper"), mapper, creation));
  // The request body is the variable of the body parameter itself.
  std::string bodyVariable = names[bodyParameter];
  statements.push_back(declare(classType("String"), json,
                               callOf(MakeNode<NameExpr>(MakeNode<SimpleName>(mapper)), "writeValueAsString",
                                      {MakeNode<NameExpr>(MakeNode<SimpleName>(bodyVariable))})));
  return {statements, json};
}

}  // namespace kelvatrix::language::java::unittest
