// Go expressions as model expressions: the dispatch, basic literals, identifiers,
// binary and unary expressions, index, slice and star expressions. Composite and
// function literals are in literals.cpp, calls in calls.cpp, selectors in
// selectors.cpp; other kinds are reported, so their function is left out.

#include "language/golang/ast/predeclared.h"
#include "language/golang/symbol/binary_operators.h"
#include "language/golang/symbol/transpiler.h"
#include "model/ast/type_relations.h"
#include "mathutil/floats.h"
#include "mathutil/go_int.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

// go/types.BasicInfo flags.
constexpr Int kBasicIsInteger = 1 << 1;
// A type can carry several flags: uint8 has both the integer and the unsigned one, so the handling
// of >> tests integer first and then unsigned.
constexpr Int kBasicIsUnsigned = 1 << 2;
// The bit positions must stay those of go/types, because the Info of a type record is masked with
// them directly.
constexpr Int kBasicIsString = 1 << 5;

// Changes the given node and hands the same one back, which lets a literal be built and placed
// within one return. Use it on fresh nodes only, since a shared node would change its range for
// every holder.
template <class T>
Ref<T> withRange(Ref<T> n, const mast::location::CompactFileRange& r) {
  n->SetCompactFileRange(r);
  return n;
}

// The value is stored unchecked and no range is set; callers bring it into the model's spelling
// first.
Ref<mast::Literal> literal(const Ref<mast::TypePrimitive>& type, std::string value) {
  auto l = MakeNode<mast::Literal>();
  l->Type = type;
  l->Value = std::move(value);
  return l;
}

/// The width in bits of a basic integer type of Go; 0 for others.
int basicIntegerWidth(const std::string& name) {
  if (name == "int8" || name == "uint8" || name == "byte") return 8;
  if (name == "int16" || name == "uint16") return 16;
  if (name == "int32" || name == "uint32" || name == "rune") return 32;
  // The platform-sized types count as 64 bits, so widenNarrowShift leaves them alone.
  if (name == "int" || name == "uint" || name == "int64" || name == "uint64" || name == "uintptr") return 64;
  return 0;
}

}  // namespace

// Entry point for nested expressions: the handlers recurse through here and not through
// dispatchExpression, so the depth check runs before each level is translated. The nesting object
// is a local and therefore lives until the dispatch below has returned.
Handled<Ref<mast::Expression>> Transpiler::handleExpression(const goast::Node* expr) {
  if (expr == nullptr) return {nullptr, NewInternalError(ErrUnknownNodeType, reflect::Any(std::string("<nil>")))};
  Nesting nesting(*this);
  if (Error e = nesting.TooDeep(*expr)) return {nullptr, e};
  return dispatchExpression(*expr);
}

Handled<Ref<mast::Expression>> Transpiler::dispatchExpression(const goast::Node& node) {
  const goast::Node* expr = &node;
  switch (expr->Kind) {
    case NodeKind::BasicLit: return handleBasicLiteral(*expr);
    case NodeKind::Ident: return handleIdentifier(*expr);
    case NodeKind::BinaryExpr: return handleBinaryExpression(*expr);
    case NodeKind::CallExpr: return handleCallExpression(*expr);
    case NodeKind::CompositeLit: return handleCompositeLiteral(*expr);
    // The literal's result has another node type, so node and error are repacked one by one.
    case NodeKind::FuncLit: {
      auto f = handleFunctionLiteral(*expr);
      return {f.Node, f.Err};
    }
    case NodeKind::IndexExpr: return handleIndexExpression(*expr);
    case NodeKind::KeyValueExpr: return handleKeyValueExpression(*expr);
    // Parentheses leave no node of their own; the shape of the tree already keeps the grouping, as
    // in (a+b)*c.
    case NodeKind::ParenExpr: return handleExpression(expr->Child(Field::ParenExpr_X));
    case NodeKind::SelectorExpr: return handleSelectorExpression(*expr);
    case NodeKind::SliceExpr: return handleSliceExpression(*expr);
    case NodeKind::StarExpr: {
      auto x = handleExpression(expr->Child(Field::StarExpr_X));
      // The operand's error is wrapped with the whole star expression, so the message shows both.
      if (x.Err) return {nullptr, NewInternalError(x.Err, reflect::Any(readable(*expr)))};
      return {unary("*", x.Node, location(expr)), nullptr};
    }
    case NodeKind::UnaryExpr: return handleUnaryExpression(*expr);
    // A type assertion such as err.(*E) ends here.
    default: return {nullptr, nodeError(ErrUnknownNodeType, *expr)};
  }
}

Handled<Ref<mast::Expression>> Transpiler::handleIndexExpression(const goast::Node& expr) {
  // An instantiation of a generic function (f[int]) is no element access.
  const goast::Node* at = expr.Child(Field::IndexExpr_Index);
  // Mode is a set of bits, hence the mask. Without facts the question cannot be answered and the
  // expression is taken as an element access.
  if (at != nullptr && at->Facts && (at->Facts->Mode & goast::ModeType) != 0) {
    return {nullptr, nodeError(ErrUnknownNodeType, expr)};
  }
  auto x = handleExpression(expr.Child(Field::IndexExpr_X));
  if (x.Err) return x;
  auto i = handleExpression(at);
  if (i.Err) return i;
  // Arrays, slices and maps share this node: xs[0] and m["a"] both become index(...).
  auto index = MakeNode<mast::ExpressionIndex>();
  index->Element = x.Node;
  index->Index = i.Node;
  index->SetCompactFileRange(location(&expr));
  return {index, nullptr};
}

// The key is translated like any other expression, so "a": 1 gives keyvalue("a", 1). An error on
// either side is wrapped with the text of the whole pair.
Handled<Ref<mast::Expression>> Transpiler::handleKeyValueExpression(const goast::Node& expr) {
  auto key = handleExpression(expr.Child(Field::KeyValueExpr_Key));
  if (key.Err) return {nullptr, NewInternalError(key.Err, reflect::Any(readable(expr)))};
  auto value = handleExpression(expr.Child(Field::KeyValueExpr_Value));
  if (value.Err) return {nullptr, NewInternalError(value.Err, reflect::Any(readable(expr)))};
  auto kv = MakeNode<mast::ExpressionKeyValue>();
  kv->Key = key.Node;
  kv->Value = value.Node;
  kv->SetCompactFileRange(location(&expr));
  return {kv, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleSliceExpression(const goast::Node& expr) {
  // Only strings are sliced: slices of arrays and slices would share their backing
  // array, which the model does not express.
  const goast::Node* xNode = expr.Child(Field::SliceExpr_X);
  const goast::TypeTables* tables = types();
  const goast::TypeRecord* xType = tables && xNode && xNode->Facts ? tables->Type(xNode->Facts->Type) : nullptr;
  // An operand without type facts is refused as well, and the error then names its source text
  // instead of its type. Go has no three-index slice of a string, so low and high are the only
  // bounds to read.
  if (!xType || xType->Kind != "basic" || (xType->Info & kBasicIsString) == 0) {
    return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(xType ? xType->String : readable(expr)))};
  }
  auto x = handleExpression(xNode);
  if (x.Err) return x;
  auto slice = MakeNode<mast::ExpressionSlice>();
  slice->Element = x.Node;
  if (const goast::Node* low = expr.Child(Field::SliceExpr_Low)) {
    auto l = handleExpression(low);
    if (l.Err) return l;
    slice->Begin = l.Node;
  } else {
    // The model gets both bounds spelled out: s[:2] becomes slice(s, 0, 2).
    slice->Begin = literal(mast::TypeInteger64, "0");
  }
  if (const goast::Node* high = expr.Child(Field::SliceExpr_High)) {
    auto h = handleExpression(high);
    if (h.Err) return h;
    slice->End = h.Node;
  } else {
    // A missing upper bound becomes the length, so s[1:] is slice(s, 1, len(s)). The operand is
    // not translated again: len is given the node that Element already holds.
    slice->End = unary("len", x.Node, {});
  }
  slice->SetCompactFileRange(location(&expr));
  return {slice, nullptr};
}

// Asks whether a key is present instead of reading its element: X is the container, Y the key. The
// node is an ordinary IndexExpr, which dispatchExpression sends to handleIndexExpression, so the
// caller has to choose this method itself.
Handled<Ref<mast::Expression>> Transpiler::handleExistsIndexExpression(const goast::Node& index) {
  auto x = handleExpression(index.Child(Field::IndexExpr_X));
  if (x.Err) return x;
  auto key = handleExpression(index.Child(Field::IndexExpr_Index));
  if (key.Err) return key;
  auto exists = MakeNode<mast::ExpressionBinary>();
  exists->Operator = "exists-key";
  exists->X = x.Node;
  exists->Y = key.Node;
  exists->SetCompactFileRange(location(&index));
  return {exists, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleBasicLiteral(const goast::Node& lit) {
  std::string_view kind = lit.Text(Field::BasicLit_Kind);
  // The text is the source spelling, with quotes, prefixes and separators still in it.
  std::string text = File ? File->SourceValue(lit) : std::string();
  auto range = location(&lit);
  if (kind == "INT") {
    // The model reads integer values as decimal digits: hexadecimal, octal, binary and
    // separated forms are written as the exact value the type checker computed.
    std::string value = text;
    // The recorded value wins. Without it, base 0 lets the prefix decide, so 0x10 becomes 16; text
    // that does not parse into 64 bits stays as written.
    if (lit.Facts && lit.Facts->Value) {
      value = *lit.Facts->Value;
    } else if (auto parsed = mathutil::ParseGoUint(text, 0, 64); !parsed.err) {
      value = std::to_string(parsed.value);
    }
    return {withRange(literal(mast::TypeInteger, value), range), nullptr};
  }
  if (kind == "FLOAT") {
    auto parsed = mathutil::ParseFloat(text);
    if (parsed.err) return {nullptr, NewInternalError(parsed.err, reflect::Any(text))};
    return {withRange(literal(mast::TypeFloat, parsed.value), range), nullptr};
  }
  if (kind == "CHAR") {
    auto value = strconv::Unquote(text);
    if (!value) return {nullptr, NewError("cannot unquote character literal: invalid syntax")};
    // A character literal must hold exactly one rune; otherwise its decoded characters are listed
    // in the error.
    if (strconv::RuneCount(*value) != 1) {
      std::vector<std::string> characters;
      for (std::size_t i = 0; i < value->size();) {
        auto r = strconv::DecodeRune(std::string_view(*value).substr(i));
        std::string c;
        strconv::AppendRune(c, r.rune);
        characters.push_back(c);
        // A width of 0 still advances by one byte, so the loop always ends.
        i += r.width == 0 ? 1 : r.width;
      }
      return {nullptr, NewInternalError(ErrInvalidEncodingForData, reflect::Any(characters))};
    }
    // The rune is quoted again, which gives different escapes of one character the same spelling.
    // handleUnaryExpression relies on the leading quote to tell such a value from digits.
    return {withRange(literal(mast::TypeCharacter, strconv::QuoteRune(strconv::DecodeRune(*value).rune)), range),
            nullptr};
  }
  if (kind == "STRING") {
    // Unlike a character, a string is stored without quotes and with its escapes resolved.
    auto value = strconv::Unquote(text);
    if (!value) return {nullptr, NewError("cannot unquote string literal: invalid syntax")};
    return {withRange(literal(mast::TypeString64WithUTF8, *value), range), nullptr};
  }
  // Imaginary literals such as 2i end here.
  return {nullptr, nodeError(ErrUnsupportedTypeKind, lit)};
}

Handled<Ref<mast::Expression>> Transpiler::handleIdentifier(const goast::Node& ident) {
  std::string name(ident.Text(Field::Ident_Name));
  auto range = location(&ident);
  // A declaration may shadow these names (a parameter `true`): then it is the one meant.
  const bool predeclared = isPredeclared(ident);
  if (name == "nil" && predeclared) return {withRange(MakeNode<mast::Nil>(), range), nullptr};
  if ((name == "true" || name == "false") && predeclared) {
    // Without a valid range the default constants serve; a literal of its own is built only when
    // there is a position to record.
    if (!range.IsValid()) return {name == "true" ? mast::DefaultConstantTrue() : mast::DefaultConstantFalse(), nullptr};
    return {withRange(literal(mast::TypeBoolean, name), range), nullptr};
  }
  auto id = MakeNode<mast::Identifier>();
  id->Name = name;
  id->SetCompactFileRange(range);
  // Locals and names in scope come first: X is spelled ex/X in package ex, but stays X after a
  // local X := 3. A name found nowhere also stays as written and is no error here.
  if (!isLocal(name) && !Scope().Get(name) && Package && Package->Declarations) {
    // Package-level variables are spelled as they are declared.
    std::string qualifiedName = Package->Path.empty() ? name : Package->Path + "/" + name;
    for (const auto& d : *Package->Declarations) {
      auto v = mast::As<mast::Variable>(d);
      // The static modifier is required along with the name, so a variable without it does not
      // match.
      if (v && v->Modifier.Has(mast::ModifierStatic) && v->Name == qualifiedName) {
        id->Name = qualifiedName;
        break;
      }
    }
  }
  return {id, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleBinaryExpression(const goast::Node& expr) {
  std::string_view token = expr.Text(Field::BinaryExpr_Op);
  // This comes before the operands are translated, so 1<<3 becomes the literal 8 and no shift node
  // is built.
  if ((token == "<<" || token == ">>") && expr.Facts && expr.Facts->Value) {
    // A shift of constants is the constant the type checker computed; as an untyped
    // literal it takes the type of its context, as Go gives it.
    const goast::TypeRecord* type = typeOf(expr);
    if (type && type->Kind == "basic" && (type->Info & kBasicIsInteger) != 0) {
      return {withRange(literal(mast::TypeInteger, *expr.Facts->Value), location(&expr)), nullptr};
    }
  }
  auto x = handleExpression(expr.Child(Field::BinaryExpr_X));
  if (x.Err) return x;
  auto y = handleExpression(expr.Child(Field::BinaryExpr_Y));
  if (y.Err) return y;
  std::string op(expr.Text(Field::BinaryExpr_Op));
  // Maps the Go token to the model's operator. The token is kept in op because the steps below
  // still ask for &^, << and >>.
  const auto& table = expressionBinaryOperators();
  auto it = table.find(op);
  if (it == table.end()) return {nullptr, nodeError(ErrUnknownOperator, expr)};
  auto b = MakeNode<mast::ExpressionBinary>();
  b->Operator = it->second;
  b->X = x.Node;
  b->Y = y.Node;
  b->SetCompactFileRange(location(&expr));
  // Go defines x &^ y as x & (^y), so the right operand is wrapped in a complement: 12 &^ 10 is
  // 1100 & 0101, which is 4.
  if (op == "&^") {
    auto complement = MakeNode<mast::ExpressionUnary>();
    complement->Operator = "~";
    complement->X = b->Y;
    complement->SetCompactFileRange(b->EmbeddedCompactFileRange());
    b->Y = complement;
  }
  if (op != "<<" && op != ">>") return {b, nullptr};

  const goast::TypeTables* tables = types();
  const goast::Node* left = expr.Child(Field::BinaryExpr_X);
  const goast::TypeRecord* leftType = tables && left->Facts ? tables->Type(left->Facts->Type) : nullptr;
  // An untyped constant shifted by a variable count takes the type its context gives
  // it (uint64 in x&(1<<i) for a uint64 x), which the type checker records.
  if (auto constant = mast::As<mast::Literal>(b->X); constant && left->Facts && left->Facts->Value && leftType &&
                                                      leftType->Kind == "basic" && !leftType->Untyped) {
    const auto& table = goast::GoPrimitiveTypeToSymbolicType();
    // Must happen before widenNarrowShift, which moves the literal into a cast. A type name
    // without an entry leaves the literal as it is.
    if (auto typed = table.find(leftType->Name); typed != table.end()) {
      if (Error e = mast::SetLiteralTypes(Scope(), b->X, typed->second)) return {nullptr, nodeError(e, expr)};
    }
  }
  bool integer = leftType && leftType->Kind == "basic" && (leftType->Info & kBasicIsInteger) != 0;
  if (op == ">>") {
    // A right shift depends on the sign, so an unknown or non-integer left type is refused, while
    // << goes on without one. Unsigned operands need the shift that fills with zeros: the uint8
    // 200 >> 1 is 100, but the same bits read as the signed -56 would give -28.
    if (!integer) return {nullptr, nodeError(ErrUnsupportedType, expr)};
    if ((leftType->Info & kBasicIsUnsigned) != 0) b->Operator = ">>>";
  }
  return {widenNarrowShift(expr, b, leftType), nullptr};
}

// Returns the given shift untouched, or changes its left operand in place and returns a cast
// around it. A widened shift has the form narrow(wide(x) << n), so callers must use the returned
// node.
Ref<mast::Expression> Transpiler::widenNarrowShift(const goast::Node& expr, const Ref<mast::ExpressionBinary>& shift,
                                                   const goast::TypeRecord* leftType) {
  // A count wider than the left operand would be cut to the operand's width (x << 256
  // of an int8 would shift by 0), so such a shift runs on 64 bits and is cast back.
  if (leftType == nullptr || leftType->Kind != "basic" || leftType->Untyped) return shift;
  int width = basicIntegerWidth(leftType->Name);
  if (width == 0 || width == 64) return shift;
  const goast::TypeTables* tables = types();
  const goast::Node* count = expr.Child(Field::BinaryExpr_Y);
  // The tables need no null check: the caller has a left type only when types() gave it tables.
  const goast::TypeRecord* countType = count->Facts ? tables->Type(count->Facts->Type) : nullptr;
  bool wide = false;
  if (count->Facts && count->Facts->Value) {
    auto value = mathutil::ParseGoUint(*count->Facts->Value, 10, 64);
    // For 8 bits, a constant count of 7 stays narrow and 8 is wide. A count that does not parse
    // into 64 bits is wide too.
    wide = value.err != nullptr || value.value >= static_cast<uint64_t>(width);
  } else if (countType && countType->Kind == "basic") {
    // A variable count is judged by its type, as its value is unknown: a uint8 shifted by an int
    // is widened, an int32 shifted by a uint8 is not.
    wide = basicIntegerWidth(countType->Name) > width;
  }
  const auto& table = goast::GoPrimitiveTypeToSymbolicType();
  auto narrow = table.find(leftType->Name);
  if (!wide || narrow == table.end()) return shift;
  bool isUnsigned = (leftType->Info & kBasicIsUnsigned) != 0;
  auto widened = MakeNode<mast::ExpressionCast>();
  widened->X = shift->X;
  // The wide type keeps the signedness, so an int8 of -1 stays -1 and a uint8 of 200 stays 200.
  widened->Type = isUnsigned ? mast::TypeIntegerUnsigned64 : mast::TypeInteger64;
  shift->X = widened;
  // Casting back restores the operand's type: a uint8 1 << 8 is 256 on 64 bits, whose low eight
  // bits are 0, as in Go.
  auto back = MakeNode<mast::ExpressionCast>();
  back->X = shift;
  back->Type = narrow->second;
  return back;
}

Handled<Ref<mast::Expression>> Transpiler::handleUnaryExpression(const goast::Node& expr) {
  auto x = handleExpression(expr.Child(Field::UnaryExpr_X));
  if (x.Err) return x;
  std::string op(expr.Text(Field::UnaryExpr_Op));
  if (op == "+") return x;
  if (op == "-") {
    auto l = mast::As<mast::Literal>(x.Node);
    // The minus is folded into the literal in place, so 5 becomes "-5". A value that is already
    // negative or begins with a quote cannot take the prefix and gets a unary node below.
    if (l && l->Type && l->Type->IsNumeric() && !l->Value.empty() && l->Value[0] != '-' && l->Value[0] != '\'') {
      l->Value = "-" + l->Value;
      return {l, nullptr};
    }
  } else if (op == "&" || op == "!") {
  } else if (op == "^") {
    // Go writes the complement as ^x, the model as ~.
    op = "~";
  } else {
    // The channel receive <-c is a unary expression too and ends here once its operand has
    // translated.
    return {nullptr, nodeError(ErrUnknownOperator, expr)};
  }
  auto u = MakeNode<mast::ExpressionUnary>();
  u->Operator = op;
  u->X = x.Node;
  u->SetCompactFileRange(location(&expr));
  return {u, nullptr};
}

}  // namespace kelvatrix::language::golang::symbol
