/*
 * Works out from a class's modelled annotations and constructors which of its fields Spring fills.
 * Annotations are matched by simple name, types by full name. The field search first gathers the
 * parameter types of all constructors, then tests each field against that set and the injection
 * annotations.
 */
#include "language/java/springboot/injected_dependencies.h"

#include <set>
#include <string>

#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"

namespace kelvatrix::language::java::springboot {

namespace {

namespace m = model::ast;

std::string simpleName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Ignores the package, so jakarta/inject/Inject and javax/inject/Inject both match "Inject". A
// missing list counts as no annotations.
bool hasAnnotationNamed(const m::List<m::Ref<m::Annotation>>& annotations, const std::set<std::string>& names) {
  if (!annotations) return false;
  for (const auto& a : *annotations) {
    auto e = m::As<m::AnnotationExpression>(a);
    auto named = e ? m::As<m::TypeNamed>(e->Type) : nullptr;
    if (named && names.contains(simpleName(named->TypeName()))) return true;
  }
  return false;
}

/// The name that identifies a field's or parameter's class: the referenced type's
/// name, the base name of a generic instance; empty for any other type.
std::string className(const m::Ref<m::Type>& type) {
  // The pointer must be resolved before the generic test, which looks at the type behind it. Type
  // arguments are dropped, so two instances of one generic class share a name.
  m::Ref<m::Type> t = m::ResolvePointer(type);
  if (auto instance = m::As<m::TypeGenericInstance>(t)) t = instance->Type;
  auto named = m::As<m::TypeNamed>(t);
  return named ? named->TypeName() : "";
}

}  // namespace

bool hasSpringStereotype(const m::TypeStruct& cls) {
  static const std::set<std::string> stereotypes{"Component", "Service", "Repository", "Controller", "RestController"};
  return hasAnnotationNamed(cls.Annotations, stereotypes);
}

std::vector<m::Ref<m::Variable>> InjectedDependencyFields(const m::Scope& scope, const m::TypeStruct& cls) {
  // A persistence context is Spring's to fill as much as a bean (the shared EntityManager).
  static const std::set<std::string> injection{"Autowired", "Inject", "Resource", "PersistenceContext"};
  std::set<std::string> constructorTypes;
  if (!cls.Declarations) return {};
  // Needs its own pass, since a constructor may be declared after the fields it fills.
  for (const auto& d : *cls.Declarations) {
    auto f = m::As<m::Function>(d);
    if (!f || !f->Modifier.IsConstructor() || !f->Parameters) continue;
    for (const auto& p : *f->Parameters) {
      if (p) constructorTypes.insert(className(p->Type));
    }
  }
  std::vector<m::Ref<m::Variable>> out;
  if (!cls.Declarations) return out;
  for (const auto& d : *cls.Declarations) {
    auto field = m::As<m::Variable>(d);
    if (!field || field->IsStatic()) continue;
    std::string name = className(field->Type);
    // Primitive parameters put an empty name into the set; this test keeps primitive fields from
    // matching it.
    if (name.empty() || name.starts_with("java/")) continue;
    if (hasAnnotationNamed(field->Annotations, injection) || constructorTypes.contains(name)) out.push_back(field);
  }
  return out;
}

}  // namespace kelvatrix::language::java::springboot
