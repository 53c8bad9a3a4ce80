// Go composite literals (structs, arrays, slices, maps) and function literals.

#include "language/golang/symbol/transpiler.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

Handled<Ref<mast::Expression>> Transpiler::handleCompositeLiteral(const goast::Node& expr) {
  auto type = handleType(expr.Child(Field::CompositeLit_Type));
  if (type.Err) return {nullptr, type.Err};
  const auto& elements = expr.Children(Field::CompositeLit_Elts);
  std::vector<Ref<mast::Expression>> values;
  // One value per element, in source order: the loop over keys below relies on values[i] belonging
  // to elements[i].
  for (const goast::Node* e : elements) {
    auto v = handleExpression(e);
    if (v.Err) return v;
    values.push_back(v.Node);
  }
  // Set only if the type is itself an array or slice type. The treatment of keys goes by
  // `resolved` instead, which looks through references and aliases.
  auto array = mast::As<mast::TypeArray>(type.Node);
  Ref<mast::Type> resolved;
  if (type.Node) {
    auto [r, err] = mast::resolve(Scope(), type.Node,
                                  mast::resolveOptionUnwrapTypeAlias | mast::resolveOptionUnwrapTypeVariadicParameter);
    if (err) return {nullptr, err};
    resolved = r;
  }
  // For structs and arrays a key must be a field name. Maps skip this step and keep their
  // key-value pairs.
  if (resolved && (mast::IsA<mast::TypeStruct>(*resolved) || mast::IsA<mast::TypeArray>(*resolved))) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      auto kv = mast::As<mast::ExpressionKeyValue>(values[i]);
      if (!kv) continue;
      // Index keys of arrays and slices ([3]int{1: 5}) have no field to name.
      const goast::Node* key = elements[i]->Child(Field::KeyValueExpr_Key);
      // Both forms are tested: the key in the source must be a plain name, and its translation
      // must be an identifier too.
      if (key == nullptr || !key->Is(NodeKind::Ident) || !mast::IsA<mast::Identifier>(*kv->Key)) {
        return {nullptr, nodeError(ErrUnsupportedNode, expr)};
      }
      auto field = MakeNode<mast::ExpressionFieldValue>();
      // The key as written: a package-level variable of the field's name does not
      // rename the field.
      field->Field = std::string(key->Text(Field::Ident_Name));
      field->Value = kv->Value;
      field->SetCompactFileRange(kv->EmbeddedCompactFileRange());
      // Replaces the pair in its own place, so the values keep their order; positional values were
      // passed over above.
      values[i] = field;
    }
  }
  if (array && !values.empty()) {
    // Go lets the inner literals leave out the element type: [][]int{{1}, {2, 3}}.
    for (auto& v : values) {
      // The inner literal was translated before the outer type was applied, so its type is still
      // null. An element that spells out its type keeps it.
      if (auto inner = mast::As<mast::LiteralComposite>(v); inner && !inner->Type) inner->Type = array->Type;
    }
  }
  // [3]int{} lists no values but has three, so the zero value of the array is built for it. A
  // slice has Size 0 and goes on below: []int{} becomes a composite without values.
  if (array && values.empty() && array->Size > 0) {
    auto [zero, err] = mast::ZeroValue(Scope(), array);
    return {zero, err};
  }
  auto composite = MakeNode<mast::LiteralComposite>();
  composite->Type = type.Node;
  if (!values.empty()) composite->Values = std::move(values);
  composite->SetCompactFileRange(location(&expr));
  return {composite, nullptr};
}

// Parameters without names, as in func(int), add nothing, and a null list stands for a function
// without results.
void Transpiler::declareFieldNames(const goast::Node* fieldList) {
  if (fieldList == nullptr) return;
  for (const goast::Node* field : fieldList->Children(Field::FieldList_List)) {
    for (const goast::Node* name : field->Children(Field::Field_Names)) {
      declareLocal(std::string(name->Text(Field::Ident_Name)));
    }
  }
}

// The translated function type itself becomes the function value: it loses its type modifier and
// receives the body. A type that does not translate to a function, or a literal without a body, is
// an error.
Handled<Ref<mast::Function>> Transpiler::handleFunctionLiteral(const goast::Node& literal) {
  const goast::Node* funcType = literal.Child(Field::FuncLit_Type);
  auto type = handleType(funcType);
  if (type.Err) return {nullptr, type.Err};
  auto f = mast::As<mast::Function>(type.Node);
  if (!f) return {nullptr, nodeError(ErrUnknownType, literal)};
  // A function value, no longer a function type.
  f->Modifier = mast::Modifier(f->Modifier.value & ~mast::ModifierFunctionType.value);
  const goast::Node* body = literal.Child(Field::FuncLit_Body);
  if (body == nullptr) return {nullptr, nodeError(ErrUnknownNodeType, literal)};
  LocalBlock names(*this);
  // Parameters and named results are declared before the body is translated, because a name in the
  // body may be one of them instead of the package-level variable it hides.
  declareFieldNames(funcType->Child(Field::FuncType_Params));
  declareFieldNames(funcType->Child(Field::FuncType_Results));
  auto block = handleStatementBlock(*body);
  if (block.Err) return {nullptr, block.Err};
  f->Body = block.Node;
  return {f, nullptr};
}

}  // namespace kelvatrix::language::golang::symbol
