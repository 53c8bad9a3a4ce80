// Small queries of single node types.

#include "model/ast/declaration_names.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

bool ExpressionBinary::IsArithmetic() const { return IsArithmeticOperator(Operator); }
bool ExpressionBinary::IsComparison() const { return IsComparisonOperator(Operator); }
bool ExpressionBinary::IsLogical() const { return IsLogicalOperator(Operator); }
bool ExpressionBinary::IsShift() const { return IsShiftOperator(Operator); }

std::string TypePointer::TypeName() const {
  if (Type && Type->IsFamily(Family::TypeNamed)) return Type->TypeName();
  return "";
}

std::string StatementDeclaration::DeclarationName() const {
  PanicWith("a statement declaration can hold multiple names");
}

}  // namespace kelvatrix::model::ast

namespace kelvatrix::model::ast {

namespace {
// `owner`: the class or package whose list is indexed by identity (it drops its index
// when freed). A group of fields has no single name and never clashes.
Error AppendDeclaration(const Node* owner, List<Ref<ast::Declaration>>& list, const Ref<ast::Declaration>& d) {
  const std::string name = d->DeclarationName();
  if (DeclaresName(owner, list, name)) return NewInternalError(ErrNameAlreadyDefined, d);
  if (!list) list.emplace();
  list->push_back(d);
  NoteAppended(owner, list, name);
  return nullptr;
}

void Iterate(const List<Ref<ast::Declaration>>& list, const std::function<void(const Ref<ast::Declaration>&)>& f) {
  if (!list) return;
  for (const auto& d : *list) f(d);
}
}  // namespace

Error Node::AddDeclaration(const Ref<ast::Declaration>&) {
  PanicWithError(NewInternalError(ErrNotADeclaration, Ref<Node>::FromNode(this)));
}
void Node::IterateDeclarations(const std::function<void(const Ref<ast::Declaration>&)>&) const {
  PanicWithError(NewInternalError(ErrNotADeclaration, Ref<Node>::FromNode(const_cast<Node*>(this))));
}

Error Package::AddDeclaration(const Ref<ast::Declaration>& d) { return AppendDeclaration(this, Declarations, d); }
// The names' index is keyed by identity: a package freed must not leave one that a new
// package at the same address would find.
Package::~Package() { ForgetDeclarationNames(this); }
void Package::IterateDeclarations(const std::function<void(const Ref<ast::Declaration>&)>& f) const {
  Iterate(Declarations, f);
}

Error TypeStruct::AddDeclaration(const Ref<ast::Declaration>& d) {
  return AppendDeclaration(this, Declarations, d);
}
void TypeStruct::IterateDeclarations(const std::function<void(const Ref<ast::Declaration>&)>& f) const {
  Iterate(Declarations, f);
}

Error TypeAlias::AddDeclaration(const Ref<ast::Declaration>& d) {
  std::string name = IsA<StatementDeclaration>(*d) ? "" : d->DeclarationName();
  if (Functions) {
    for (const auto& fn : *Functions) {
      if (fn && fn->Name == name) return NewInternalError(ErrNameAlreadyDefined, d);
    }
  }
  auto fn = As<ast::Function>(d);
  if (!fn) return NewInternalError(ErrUnsupportedType, d);
  if (!Functions) Functions.emplace();
  Functions->push_back(fn);
  return nullptr;
}
void TypeAlias::IterateDeclarations(const std::function<void(const Ref<ast::Declaration>&)>& f) const {
  if (!Functions) return;
  for (const auto& fn : *Functions) f(fn);
}

}  // namespace kelvatrix::model::ast
