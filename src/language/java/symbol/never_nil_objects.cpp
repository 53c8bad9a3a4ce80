#include "language/java/symbol/never_nil_objects.h"

namespace kelvatrix::language::java::symbol {

// Spring Boot controllers are recognised with the Java test writer; until then no
// handler parameter is assumed to be present.
NeverNilObjectsResult NeverNilObjects(model::ast::Scope&, const model::ast::Ref<model::ast::TypeNamed>&,
                                      const model::ast::Ref<model::ast::Function>&) {
  return {};
}

}  // namespace kelvatrix::language::java::symbol
