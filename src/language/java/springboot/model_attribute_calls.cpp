/*
 * Builds the calls to a controller's ModelAttribute methods that run before a request handler, as
 * Spring would make them. The handler's path variables are mapped to its Java parameters, and each
 * method's arguments are then looked up by path variable name. The result is all or nothing: if
 * one argument cannot be determined, it holds no statements, just the name of the method
 * concerned.
 */
#include "language/java/springboot/model_attribute_calls.h"

#include <map>

#include "model/ast/annotation.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"

namespace kelvatrix::language::java::springboot {

namespace {

namespace m = model::ast;

const std::map<std::string, bool>& modelAttributeAnnotation() {
  static const auto* names =
      new std::map<std::string, bool>{{"org/springframework/web/bind/annotation/ModelAttribute", true}};
  return *names;
}

const std::map<std::string, bool>& pathVariableAnnotation() {
  static const auto* names =
      new std::map<std::string, bool>{{"org/springframework/web/bind/annotation/PathVariable", true}};
  return *names;
}

// A mapping annotation counts only when it lists at least one HTTP method.
bool handlesRequest(const m::Function& f) {
  if (!f.Annotations) return false;
  for (const auto& a : *f.Annotations) {
    auto mapping = m::As<m::AnnotationRequestHandler>(a);
    if (mapping && mapping->Methods && !mapping->Methods->empty()) return true;
  }
  return false;
}

bool isControllerClass(const m::TypeStruct& cls) {
  if (!cls.Annotations) return false;
  for (const auto& a : *cls.Annotations) {
    auto e = m::As<m::AnnotationExpression>(a);
    auto named = e ? m::As<m::TypeNamed>(e->Type) : nullptr;
    if (!named) continue;
    const std::string name = named->TypeName();
    if (name == "org/springframework/stereotype/Controller" ||
        name == "org/springframework/web/bind/annotation/RestController") {
      return true;
    }
  }
  return false;
}

// Gives an empty string both for a missing attribute and for a value that is no literal;
// pathVariableName then falls back to the parameter's own name.
std::string literalAttribute(const m::Ref<m::AnnotationExpression>& annotation, const std::vector<std::string>& names) {
  auto literal = m::As<m::Literal>(m::GetAnnotationAttributeValue(annotation, names));
  return literal ? literal->Value : "";
}

bool isFalse(const m::Ref<m::AnnotationExpression>& annotation, const std::string& member) {
  auto literal = m::As<m::Literal>(m::GetAnnotationAttributeValue(annotation, {member}));
  return literal && literal->Value == "false";
}

/// The path variable's name of a parameter, empty when it is none.
std::string pathVariableName(const m::Variable& parameter, m::Ref<m::AnnotationExpression>* annotation) {
  // With PathVariable(name = "id") on a parameter itemId the result is "id"; without a name it is
  // "itemId". The out parameter is set only when the annotation is found, so read it only after a
  // non-empty result.
  auto [found, is] = m::ContainsAnnotation(parameter.Annotations, pathVariableAnnotation());
  if (!is) return "";
  if (annotation) *annotation = found;
  std::string name = literalAttribute(found, {"", "name", "value"});
  return name.empty() ? parameter.Name : name;
}

std::vector<m::Ref<m::Function>> modelAttributeMethods(m::Scope& scope, const m::TypeStruct& cls) {
  std::vector<m::Ref<m::Function>> out;
  if (!cls.Declarations) return out;
  for (const auto& d : *cls.Declarations) {
    auto method = m::As<m::Function>(d);
    if (!method || method->Modifier.Has(m::ModifierStatic) || method->Modifier.IsConstructor()) continue;
    // On a request handler, ModelAttribute describes the returned value; Spring does not call such
    // a method ahead of other handlers.
    if (handlesRequest(*method)) continue;
    if (m::ContainsAnnotation(method->Annotations, modelAttributeAnnotation()).second) out.push_back(method);
  }
  return out;
}

}  // namespace

// True does not promise statements: ModelAttributeCallsBefore may still report unknown arguments
// for the same class.
bool HasModelAttributeMethods(m::Scope& scope, const m::TypeStruct& controller) {
  return isControllerClass(controller) && !modelAttributeMethods(scope, controller).empty();
}

ModelAttributeCalls ModelAttributeCallsBefore(m::Scope& scope, const m::Ref<m::TypeStruct>& parent,
                                              const m::Function& handler) {
  ModelAttributeCalls out;
  const auto& cls = parent;
  if (!cls || !isControllerClass(*cls) || !handlesRequest(handler)) return out;
  // The handler's path variables by name.
  std::map<std::string, std::string> pathVariables;
  if (handler.Parameters) {
    for (const auto& p : *handler.Parameters) {
      if (!p) continue;
      std::string name = pathVariableName(*p, nullptr);
      // Keyed by the request's name, holding the Java name: name "id" on parameter itemId stores
      // id -> itemId.
      if (!name.empty()) pathVariables[name] = p->Name;
    }
  }
  for (const auto& method : modelAttributeMethods(scope, *cls)) {
    std::string name = m::FunctionName(method->Name);
    // Keeps the part before the first '!'; a name without one stays whole, since find then returns
    // npos.
    name = name.substr(0, name.find('!'));
    std::vector<ast::Ref<ast::Expression>> arguments;
    bool known = true;
    if (method->Parameters) {
      for (const auto& p : *method->Parameters) {
        m::Ref<m::AnnotationExpression> annotation;
        std::string variable = p ? pathVariableName(*p, &annotation) : "";
        if (variable.empty()) {
          known = false;
          break;
        }
        // Passes the handler's parameter under its Java name: a method asking for "id" is called
        // with itemId, whatever its own parameter is called.
        if (auto it = pathVariables.find(variable); it != pathVariables.end()) {
          arguments.push_back(ast::MakeNode<ast::NameExpr>(ast::MakeNode<ast::SimpleName>(it->second)));
          continue;
        }
        // A path variable the request lacks is null, if it may be.
        auto [nilable, err] = m::IsNilable(scope, p->Type);
        // Null is passed only if the type admits it and the annotation says required = false.
        // Spring's default is required, so a missing attribute rules null out.
        if (err || !nilable || !isFalse(annotation, "required")) {
          known = false;
          break;
        }
        arguments.push_back(ast::MakeNode<ast::NullLiteralExpr>());
      }
    }
    // Drops the calls already built too, because running only some of the methods would leave the
    // handler with a partly prepared state.
    if (!known) {
      out.statements.clear();
      out.unknownArguments = name;
      return out;
    }
    auto call = ast::MakeNode<ast::MethodCallExpr>();
    call->Scope = ast::MakeNode<ast::ThisExpr>();
    call->Name = ast::MakeNode<ast::SimpleName>(name);
    call->Arguments = std::move(arguments);
    out.statements.push_back(ast::MakeNode<ast::ExpressionStmt>(call));
  }
  return out;
}

}  // namespace kelvatrix::language::java::springboot
