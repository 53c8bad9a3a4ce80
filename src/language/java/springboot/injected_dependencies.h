#pragma once
// The fields of a Spring component that Spring fills with beans: those a constructor
// takes (constructor injection) and those marked for injection (Autowired, Inject,
// Resource, PersistenceContext). Spring never leaves them null, so the translated
// methods assume so, and the test writers give each one a mock bean.

#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::springboot {

/// Whether the class carries a Spring stereotype (Component, Service, Repository,
/// Controller, RestController), by the simple name of the annotation's type.
bool hasSpringStereotype(const model::ast::TypeStruct& cls);

/// The class's own instance fields that Spring injects, in declaration order: a field
/// marked for injection, or one whose type a constructor of the class takes as a
/// parameter. Fields of Java's own types (java/...) and of primitive types are left
/// out: Spring binds no bean to them without a qualifier this model does not read.
std::vector<model::ast::Ref<model::ast::Variable>> InjectedDependencyFields(const model::ast::Scope& scope,
                                                                           const model::ast::TypeStruct& cls);

}  // namespace kelvatrix::language::java::springboot
