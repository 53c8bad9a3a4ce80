// Go range loops as counting loops: the collection in a temporary, an index from 0
// below its length, and the key and value assigned from the collection at the top
// of each iteration. Maps are counted through the list of their keys.

#include "language/golang/ast/predeclared.h"
#include "language/golang/symbol/transpiler.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

// No Go identifier contains "@", so these names cannot clash with the program's own. Nested loops
// reuse them, each loop declaring them in its own block.
constexpr const char* kIndexName = "@@kvx_index";
constexpr const char* kCollectionName = "@@kvx_collection";
// Holds the list of a map's keys and is declared for map loops only.
constexpr const char* kSubcollectionName = "@@kvx_subcollection";
/// The index of a map loop is 8 bits wide: a map literal with more entries than it
/// counts to would never be iterated to its end.
constexpr std::size_t kMaxRangeMapLiteral = 127;

Ref<mast::Identifier> identifier(const std::string& name) {
  auto id = MakeNode<mast::Identifier>();
  id->Name = name;
  return id;
}

Ref<mast::ExpressionIndex> index(const Ref<mast::Expression>& element, const Ref<mast::Expression>& at) {
  auto i = MakeNode<mast::ExpressionIndex>();
  i->Element = element;
  i->Index = at;
  return i;
}

/// go/types' BasicInfo bit of string types.
constexpr Int kBasicIsString = 1 << 5;

Ref<mast::ExpressionBinary> binary(const std::string& op, const Ref<mast::Expression>& x, const Ref<mast::Expression>& y) {
  auto b = MakeNode<mast::ExpressionBinary>();
  b->Operator = op;
  b->X = x;
  b->Y = y;
  return b;
}

// Lets the size check on map literals also see a literal in parentheses.
const goast::Node* unparenthesised(const goast::Node* n) {
  while (n != nullptr && n->Is(NodeKind::ParenExpr)) n = n->Child(Field::ParenExpr_X);
  return n;
}

}  // namespace

Handled<Ref<mast::Expression>> Transpiler::definedOrHandled(const goast::Node* node, std::string_view tok) {
  // A name that `:=` defines is new: it is not the package-level variable it hides.
  if (tok == ":=" && node->Is(NodeKind::Ident)) {
    auto id = identifier(std::string(node->Text(Field::Ident_Name)));
    id->SetCompactFileRange(location(node));
    return {id, nullptr};
  }
  // With `=` the name already exists and is translated like any other use, so a package-level
  // variable comes back under its qualified name, such as rg/total.
  return handleExpression(node);
}

// Makes the statement that gives a loop variable its value: an assignment for `=`, a declaration
// for `:=`, and an error with no statement for other tokens.
std::pair<Ref<mast::Statement>, Error> assignOrDefineIdentifier(std::string_view tok, const std::string& name,
                                                                const Ref<mast::Expression>& value) {
  if (tok == "=") return {Transpiler::assignment(identifier(name), value), nullptr};
  if (tok == ":=") {
    auto d = MakeNode<mast::StatementDeclaration>();
    d->Name = std::vector<std::string>{name};
    // One null entry for the one name: the variable's type is left to inference.
    d->Type = mast::List<Ref<mast::Type>>{std::vector<Ref<mast::Type>>{nullptr}};
    d->Value = std::vector<Ref<mast::Expression>>{value};
    return {d, nullptr};
  }
  return {nullptr, NewInternalError(ErrUnknownKind, reflect::Any(Ref<mast::Node>(value)))};
}

// The parts are built in this order: the statements before the loop, the assignments that open
// each iteration, the body, then condition and post statement. For `for i, v := range xs` the
// result is a block that declares the collection as xs and i as 0, followed by a loop with the
// condition i < len(collection), whose body starts with v := collection[i] and whose post
// statement is i++.
Handled<Ref<mast::Statement>> Transpiler::handleStatementRange(const goast::Node& stmt) {
  LocalBlock names(*this);
  std::string tok(stmt.Text(Field::RangeStmt_Tok));
  const goast::Node* keyNode = stmt.Child(Field::RangeStmt_Key);
  Ref<mast::Expression> key;
  if (keyNode != nullptr) {
    auto k = definedOrHandled(keyNode, tok);
    if (k.Err) return {nullptr, k.Err};
    key = k.Node;
  }
  const goast::Node* xNode = stmt.Child(Field::RangeStmt_X);
  // Translated before the loop's own names are declared below: in `for x := range x` the second x
  // is still the outer one.
  auto x = handleExpression(xNode);
  if (x.Err) return {nullptr, x.Err};

  const goast::TypeTables* tables = types();
  // Stays null without type facts; the loop is then built like one over a slice.
  const goast::TypeRecord* xType = tables && xNode->Facts ? tables->Type(xNode->Facts->Type) : nullptr;
  const bool isMap = xType && xType->Kind == "map";
  // A string is ranged over by runes: UTF-8 decoded, U+FFFD of width 1 for bytes that
  // encode none.
  const goast::TypeRecord* xUnderlying =
      xType && xType->Kind == "named" && tables ? tables->Type(xType->Underlying) : xType;
  // A flag test on the underlying type, so that `type S string` counts as a string too.
  const bool isString = xUnderlying && xUnderlying->Kind == "basic" && (xUnderlying->Info & kBasicIsString) != 0;
  // With 127 entries the index runs from 0 to 126 and the loop stops at 127, the largest signed
  // 8-bit value. With 128 the index could never reach the length. Only a literal shows its number
  // of entries here.
  if (const goast::Node* literal = unparenthesised(xNode);
      isMap && literal->Is(NodeKind::CompositeLit) && literal->Children(Field::CompositeLit_Elts).size() > kMaxRangeMapLiteral) {
    return {nullptr, nodeError(ErrUnsupportedNode, stmt)};
  }

  std::string indexName = kIndexName, keyName;
  auto keyIdentifier = mast::As<mast::Identifier>(key);
  // A blank or absent key leaves the counter under its internal name. A named key is the counter
  // itself, except for maps, where it receives an entry of the key list in each iteration.
  if (keyIdentifier && keyIdentifier->Name != "_") {
    if (isMap) {
      keyName = keyIdentifier->Name;
    } else {
      indexName = keyIdentifier->Name;
    }
  }
  const bool keyCounts = indexName != kIndexName;
  auto indexId = identifier(indexName);
  auto collection = identifier(kCollectionName);
  auto subcollection = identifier(kSubcollectionName);
  Ref<mast::Literal> start = mast::NewLiteralInteger(isMap ? mast::TypeInteger8 : mast::TypeInteger64, "0");
  Ref<mast::Type> indexType = isMap ? mast::TypeInteger8 : Ref<mast::Type>(goast::IndexType());

  std::vector<Ref<mast::Statement>> out;
  auto declaration = MakeNode<mast::StatementDeclaration>();
  // Name, Type and Value are parallel lists: whatever is added to one below is added to all three.
  declaration->Name = std::vector<std::string>{kCollectionName};
  declaration->Type = mast::List<Ref<mast::Type>>{std::vector<Ref<mast::Type>>{nullptr}};
  declaration->Value = std::vector<Ref<mast::Expression>>{x.Node};
  if (isMap) {
    declaration->Name->push_back(kSubcollectionName);
    declaration->Type->push_back(nullptr);
    declaration->Value->push_back(unary("keys", x.Node, {}));
  }
  // "ILLEGAL" is Go's token for a range clause without variables, as in `for range xs`.
  if (tok != ":=" && tok != "=" && tok != "ILLEGAL") return {nullptr, nodeError(ErrUnknownKind, stmt)};
  // With `=` the key variable exists outside the loop, and a declaration would hide it, so it is
  // set to 0 by a separate assignment. In the other cases the counter joins the declaration.
  if (tok != ":=" && keyCounts) {
    out.push_back(assignment(indexId, start));
  } else {
    declaration->Name->push_back(indexName);
    declaration->Type->push_back(indexType);
    declaration->Value->push_back(start);
  }
  // Behind the counter's assignment if there is one, else as the first statement.
  out.insert(out.begin() + (out.empty() ? 0 : 1), declaration);

  std::vector<Ref<mast::Statement>> iteration;
  Ref<mast::Expression> indexOperand = indexId, keyExpression = indexId;
  if (isMap) {
    // Only the comparison with the length uses the widened counter; indexing and counting stay
    // with the 8-bit one.
    auto wide = MakeNode<mast::ExpressionCast>();
    wide->X = indexId;
    wide->Type = mast::TypeInteger32;
    indexOperand = wide;
    keyExpression = index(subcollection, indexId);
    if (!keyName.empty()) {
      auto [assign, err] = assignOrDefineIdentifier(tok, keyName, keyExpression);
      if (err) return {nullptr, err};
      iteration.push_back(assign);
      // The value is then read through the key variable just set: `for k, v` gives k =
      // keys[index], then v = collection[k]. This is why the key's statement has to come first.
      keyExpression = identifier(keyName);
    }
  }
  if (const goast::Node* valueNode = stmt.Child(Field::RangeStmt_Value)) {
    auto v = definedOrHandled(valueNode, tok);
    if (v.Err) return {nullptr, v.Err};
    auto value = mast::As<mast::Identifier>(v.Node);
    // Only plain names can receive the value; a target such as t.f is refused.
    if (!value) return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(Ref<mast::Node>(v.Node)))};
    if (value->Name != "_") {
      Ref<mast::Expression> element = index(collection, keyExpression);
      if (isString) element = binary("rune-at", collection, indexId);
      auto [assign, err] = assignOrDefineIdentifier(tok, value->Name, element);
      if (err) return {nullptr, err};
      iteration.push_back(assign);
      if (tok == ":=") declareLocal(value->Name);
    }
  }
  // Declared after the collection's translation and before the body's, so that these names hide
  // outer ones in the body alone.
  if (tok == ":=") {
    declareLocal(indexName);
    declareLocal(keyName);
  }

  const goast::Node* bodyNode = stmt.Child(Field::RangeStmt_Body);
  if (bodyNode == nullptr) return {nullptr, nodeError(ErrUnknownNodeType, stmt)};
  auto body = handleStatementBlock(*bodyNode);
  if (body.Err) return {nullptr, body.Err};
  // The key and value must be set before the body's own statements run.
  if (!iteration.empty()) {
    if (body.Node->List) iteration.insert(iteration.end(), body.Node->List->begin(), body.Node->List->end());
    body.Node->List = std::move(iteration);
  }

  auto condition = MakeNode<mast::ExpressionBinary>();
  condition->Operator = "<";
  condition->X = indexOperand;
  condition->Y = unary("len", collection, {});
  auto post = MakeNode<mast::StatementBlock>();
  post->List = std::vector<Ref<mast::Statement>>{unary("x++", indexId, {})};
  // The index of a string loop is a byte offset, so it moves by the width of the rune it stands
  // on. In "aéb" it takes the values 0, 1 and 3, and the loop ends at 4, the length in bytes.
  if (isString) {
    post->List = std::vector<Ref<mast::Statement>>{
        assignment(indexId, binary("+", indexId, binary("rune-width", collection, indexId)))};
  }
  auto loop = MakeNode<mast::StatementLoop>();
  loop->SetCompactFileRange(location(&stmt));
  loop->PreCondition = condition;
  loop->Body = body.Node;
  loop->Post = post;
  out.push_back(loop);
  // The outer block keeps the temporaries and a counter defined by `:=` local to this loop, so
  // that the next loop can declare the same names again.
  auto wrapper = MakeNode<mast::StatementBlock>();
  wrapper->List = std::move(out);
  return {wrapper, nullptr};
}

}  // namespace kelvatrix::language::golang::symbol
