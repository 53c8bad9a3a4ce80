#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

Error Node::AddRedundantType(Scope& scope, const Ref<Type>& t) {
  return NewInternalError(ErrUnsupportedNode, Ref<Node>::FromNode(this));
}

Error Node::RemoveRedundantType(Scope& scope, const Ref<Type>& t) {
  return NewInternalError(ErrUnsupportedNode, Ref<Node>::FromNode(this));
}

}  // namespace kelvatrix::model::ast
