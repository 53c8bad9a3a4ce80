// Go selector expressions: fields and methods of values, with members promoted
// from embedded fields spelled out as chains of selections, and members of
// imported packages.

#include <deque>
#include <set>

#include "language/golang/symbol/transpiler.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

// The inner selections of a promotion chain pass an empty range here, and the outermost one passes
// the range of the whole Go expression.
Ref<mast::ExpressionSelect> select(const Ref<mast::Expression>& element, const std::string& selector,
                                   const mast::location::CompactFileRange& range) {
  auto s = MakeNode<mast::ExpressionSelect>();
  s->Element = element;
  s->Selector = selector;
  s->SetCompactFileRange(range);
  return s;
}

}  // namespace

// Null means there are no type tables, no facts on the node, or no object behind it, so callers
// must check. A negative index in the facts means no entry: without a type the object in Use is
// taken, and without that the one in Def.
const goast::TypeRecord* Transpiler::typeOf(const goast::Node& expr) const {
  const goast::TypeTables* tables = types();
  if (tables == nullptr || !expr.Facts) return nullptr;
  if (expr.Facts->Type >= 0) return tables->Type(expr.Facts->Type);
  // Identifiers outside expressions (package names) have their object's type.
  const goast::ObjectRecord* object = tables->Object(expr.Facts->Use >= 0 ? expr.Facts->Use : expr.Facts->Def);
  return object ? tables->Type(object->Type) : nullptr;
}

// Answers true as well when type tables or facts are absent, so true does not prove that Go
// predeclares the name. With facts, an object without a package counts as predeclared.
bool Transpiler::isPredeclared(const goast::Node& ident) const {
  const goast::TypeTables* tables = types();
  if (tables == nullptr || !ident.Facts) return true;
  const goast::ObjectRecord* object = tables->Object(ident.Facts->Use >= 0 ? ident.Facts->Use : ident.Facts->Def);
  return object == nullptr || object->Pkg.empty();
}

// The result must match the key under which the scope holds the type, such as "se/Ints". A type
// with an Origin is named after that origin, so its instances share one key, and the package path
// "." is replaced by the package name.
std::string Transpiler::qualifiedTypeName(const goast::TypeRecord& named) const {
  const goast::TypeTables* tables = types();
  const goast::TypeRecord* origin = named.Origin >= 0 && tables ? tables->Type(named.Origin) : nullptr;
  const goast::TypeRecord& t = origin ? *origin : named;
  std::string path = t.Pkg == "." ? t.PkgName : t.Pkg;
  return path.empty() ? t.Name : path + "/" + t.Name;
}

Handled<Ref<mast::Expression>> Transpiler::handleSelectorExpression(const goast::Node& expr) {
  const goast::Node* x = expr.Child(Field::SelectorExpr_X);
  const goast::Node* sel = expr.Child(Field::SelectorExpr_Sel);
  if (x == nullptr || sel == nullptr) return {nullptr, nodeError(ErrUnknownNodeType, expr)};
  if (x->Is(NodeKind::Ident)) {
    // This lookup comes before the operand is translated, so a selection on a name known to be
    // unsupported becomes a placeholder instead of an error. The placeholder carries the range of
    // the operand, not of the whole selector.
    auto known = Scope().Get(x->Text(Field::Ident_Name));
    if (known && (mast::IsA<mast::TypeUnsupported>(*known) || mast::IsA<mast::Unsupported>(*known))) {
      auto u = MakeNode<mast::Unsupported>();
      u->SetCompactFileRange(location(x));
      return {u, nullptr};
    }
  }
  auto operand = handleExpression(x);
  if (operand.Err) return operand;
  // A null type without an error is a normal answer here and leads to the plain selection at the
  // end, as does a named type that is not a structure.
  auto type = lookupTypeForSelectExpression(*x);
  if (type.Err) return {nullptr, type.Err};
  if (auto s = mast::As<mast::TypeStruct>(type.Node)) {
    if (s->Modifier.Has(mast::ModifierInterface)) {
      return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(Ref<mast::Node>(s)))};
    }
    return desugarStructMemberAccess(s, operand.Node, expr);
  }
  return {select(operand.Node, std::string(sel->Text(Field::Ident_Name)), location(&expr)), nullptr};
}

Handled<Ref<mast::Type>> Transpiler::lookupTypeForSelectExpression(const goast::Node& expr) {
  const goast::TypeTables* tables = types();
  if (expr.Is(NodeKind::Ident) && tables && expr.Facts) {
    // Package names are sorted out before their type is asked for, since a member of a package
    // needs no structure to search.
    const goast::ObjectRecord* object = tables->Object(expr.Facts->Use);
    if (object && object->Kind == "package") return {nullptr, nullptr};
  }
  const goast::TypeRecord* type = typeOf(expr);
  if (type == nullptr) return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(readable(expr)))};
  // Pointers and other unnamed types end here with no type and no error. For p of type *S, p.n
  // therefore becomes select(p, n) without a search for promoted members.
  if (type->Kind != "named") return {nullptr, nullptr};
  std::string name = qualifiedTypeName(*type);
  auto found = Scope().Get(name);
  if (!found || !found->IsFamily(mast::Family::Type)) {
    return {nullptr, NewInternalError(ErrNotAType, reflect::Any(name))};
  }
  return {mast::As<mast::Type>(found), nullptr};
}

// Searches breadth first, so the shallowest declaration wins, as in Go. For s.Deep the queue holds
// S, then Base, then B, and the answer is select(select(select(s, Base), B), Deep).
Handled<Ref<mast::Expression>> Transpiler::desugarStructMemberAccess(const Ref<mast::TypeStruct>& s,
                                                                     const Ref<mast::Expression>& operand,
                                                                     const goast::Node& selector) {
  if (s->Modifier.Has(mast::ModifierInterface)) {
    return {nullptr, NewInternalError(ErrUnexpectedInterface, reflect::Any(Ref<mast::Node>(s)))};
  }
  std::string name(selector.Child(Field::SelectorExpr_Sel)->Text(Field::Ident_Name));
  auto range = location(&selector);
  // Each entry pairs a structure with the finished selection to return if that structure declares
  // the name, so a hit needs no path rebuilt.
  std::deque<std::pair<Ref<mast::TypeStruct>, Ref<mast::ExpressionSelect>>> queue{{s, select(operand, name, range)}};
  // A structure that embeds itself through a pointer is searched once.
  std::set<const mast::Node*> searched;
  while (!queue.empty()) {
    auto [structure, selection] = queue.front();
    queue.pop_front();
    if (structure->DeclaresNameDirectly(name)) return {selection, nullptr};
    if (!searched.insert(structure.raw()).second) continue;
    const auto& embeddedFields = shared().EmbeddedFields;
    auto embedded = embeddedFields.find(structure);
    if (embedded == embeddedFields.end()) continue;
    for (const auto& field : embedded->second) {
      // An embedded type that is not a named structure ends the whole search with an error, even
      // if another embedded field could supply the name. Its members cannot be looked up, as with
      // N embedding the string type Name.
      if (!field->Type || !field->Type->IsFamily(mast::Family::TypeNamed)) {
        return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(Ref<mast::Node>(field->Type)))};
      }
      auto inner = mast::As<mast::TypeStruct>(Scope().Get(field->Type->TypeName()));
      if (!inner) return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(Ref<mast::Node>(field->Type)))};
      // The Element of the current selection is the path without the searched name. The embedded
      // field is appended to it and the name is put back on the outside: select(s, X) becomes
      // select(select(s, Base), X).
      queue.emplace_back(inner, select(select(selection->Element, field->Name, {}), name, range));
    }
  }
  std::vector<std::string> data{operand->String(), name};
  return {nullptr, NewInternalError(ErrUnknownFieldOrMethod, reflect::Any(data))};
}

}  // namespace kelvatrix::language::golang::symbol
