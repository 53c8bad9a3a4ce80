// The comparisons that do not follow the default of nodes.def.

#include "model/ast/node_support.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

int TypeStruct::CompareFields(const Node& other) const {
  const auto& o = static_cast<const TypeStruct&>(other);
  if (int c = CompareText(Name, o.Name)) return c;
  std::size_t na = Declarations ? Declarations->size() : 0, nb = o.Declarations ? o.Declarations->size() : 0;
  if (na != nb) return na < nb ? -1 : 1;
  for (std::size_t i = 0; i < na; ++i) {
    const Node* l = (*Declarations)[i].raw();
    const Node* r = (*o.Declarations)[i].raw();
    if (l == nullptr ||
        !(l->IsFamily(Family::Type) || IsA<StatementDeclaration>(*l) || IsA<Variable>(*l))) {
      PanicWithError(NewInternalError(ErrUnknownNodeType, Ref<Node>::FromNode(const_cast<TypeStruct*>(this))));
    }
    // Declarations of different kinds order by node order and kind, in either
    // direction, so that the order of classes stays a strict total order.
    if (int c = l->Compare(r)) return c;
  }
  if (int c = CompareValueLists(Paddings, o.Paddings)) return c;
  if (int c = CompareSlicesNode(Inherits, o.Inherits)) return c;
  return CompareSlicesNode(Implements, o.Implements);
}

int TypeGenericInstance::CompareFields(const Node& other) const {
  const auto& o = static_cast<const TypeGenericInstance&>(other);
  if (int c = CompareNodes(Type.raw(), o.Type.raw())) return c;
  std::size_t na = TypeArguments ? TypeArguments->size() : 0;
  std::size_t nb = o.TypeArguments ? o.TypeArguments->size() : 0;
  for (std::size_t i = 0; i < na; ++i) {
    if (i >= nb) return 1;
    if (int c = CompareNodes((*TypeArguments)[i].raw(), (*o.TypeArguments)[i].raw())) return c;
  }
  return na == nb ? 0 : -1;
}

namespace {
// The types of a list of parameters or results, in order; their count first.
int CompareVariableTypes(const List<Ref<Variable>>& a, const List<Ref<Variable>>& b) {
  std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return na < nb ? -1 : 1;
  for (std::size_t i = 0; i < na; ++i) {
    const Variable* va = (*a)[i].get();
    const Variable* vb = (*b)[i].get();
    if (int c = CompareNodes(va ? va->Type.raw() : nullptr, vb ? vb->Type.raw() : nullptr)) return c;
  }
  return 0;
}
}  // namespace

int Function::CompareFields(const Node& other) const {
  const auto& o = static_cast<const Function&>(other);
  if (int c = CompareText(Name, o.Name)) return c;
  if (int c = CompareVariableTypes(Parameters, o.Parameters)) return c;
  return CompareVariableTypes(Returns, o.Returns);
}

int64_t TypeVariadicParameter::NodeOrder() const {
  // The order of the array type that holds the variadic arguments.
  return Type ? Type->NodeOrder() : NodeOrderTypeArray;
}

}  // namespace kelvatrix::model::ast
