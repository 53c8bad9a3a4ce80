#pragma once
// The model's declaration modifiers as Java modifier keywords.

#include "language/java/ast/nodes.h"
#include "model/ast/modifier.h"

namespace kelvatrix::language::java::ast {

/// One `Modifier` node per Java keyword the set asks for, always in the order public,
/// protected, private, abstract, static, final, native; other flags give none. The
/// nodes carry only their keyword.
List<Ref<Modifier>> ConvertToJavaModifier(model::ast::Modifier modifier);

}  // namespace kelvatrix::language::java::ast
