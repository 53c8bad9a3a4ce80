/*
 * Turns expression and type trees into short strings by recursive descent. humanReadable picks a
 * format by node kind and spends one level of its depth budget per node, which bounds the nesting
 * of the output. The local helpers receive the already lowered budget and pass it on unchanged.
 * humanReadableTestdata starts the descent with humanReadableMaxDepth for each part of the test
 * data.
 */
#include "symbolicexecution/trace_log_text.h"

#include "fmt/type_string.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/engine_nodes.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;

namespace {

// A null list gives an empty string, just as an empty one does. The elements get depth as it is,
// since the caller has already counted the level of the enclosing node.
template <class T>
std::string joined(const ast::List<ast::Ref<T>>& list, int depth) {
  std::string s;
  if (!list) return s;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (i > 0) s += ", ";
    s += humanReadable((*list)[i].raw(), depth);
  }
  return s;
}

// The operators len and is_nil are rewritten as a call and a comparison; others become a prefix,
// so "!" on a gives "(!a)".
std::string unary(const ast::ExpressionUnary& u, int d) {
  std::string x = humanReadable(u.X.raw(), d);
  if (u.Operator == "len") return "len(" + x + ")";
  if (u.Operator == "is_nil") return "(" + x + " == nil)";
  return "(" + u.Operator + x + ")";
}

std::string declaration(const ast::StatementDeclaration& s, int d) {
  std::string out;
  if (!s.Name) return out;
  for (std::size_t i = 0; i < s.Name->size(); ++i) {
    if (i > 0) out += ", ";
    // Value may be null or shorter than Name; a name without a value gets a blank. Names a and b
    // with the single value 1 give "a := 1;, b :=  ;".
    std::string value = s.Value && i < s.Value->size() ? humanReadable((*s.Value)[i].raw(), d) : " ";
    out += (*s.Name)[i] + " := " + value + ";";
  }
  return out;
}

}  // namespace

std::string humanReadable(const ast::Node* node, int depth) {
  // The limit is tested before null, so an absent child at the limit prints as "…" and not as
  // "<nil>". The null test must stay ahead of the KindOf call below.
  if (depth <= 0) return "…";
  if (node == nullptr) return "<nil>";
  const int d = depth - 1;
  auto h = [d](const ast::Node* n) { return humanReadable(n, d); };
  switch (node->KindOf()) {
    case ast::NodeKind::Variable: return static_cast<const ast::Variable*>(node)->Name;
    case ast::NodeKind::Identifier: return static_cast<const ast::Identifier*>(node)->Name;
    case ast::NodeKind::VariableReference: return static_cast<const VariableReference*>(node)->Name;
    case ast::NodeKind::ExpressionBinary: {
      auto b = static_cast<const ast::ExpressionBinary*>(node);
      // The parentheses keep nested operators unambiguous. At depth 2 the sum of a and b prints as
      // "(a + b)"; at depth 1 the operands get 0 and it prints as "(… + …)".
      return "(" + h(b->X.raw()) + " " + b->Operator + " " + h(b->Y.raw()) + ")";
    }
    case ast::NodeKind::ExpressionUnary: return unary(*static_cast<const ast::ExpressionUnary*>(node), d);
    case ast::NodeKind::ExpressionCast: {
      auto c = static_cast<const ast::ExpressionCast*>(node);
      return "(" + h(c->Type.raw()) + ")" + h(c->X.raw());
    }
    case ast::NodeKind::ExpressionFieldValue: {
      auto f = static_cast<const ast::ExpressionFieldValue*>(node);
      return "(" + h(f->Value.raw()) + "[" + f->Field + "])";
    }
    case ast::NodeKind::ExpressionIndex: {
      auto i = static_cast<const ast::ExpressionIndex*>(node);
      return "(" + h(i->Element.raw()) + "[" + h(i->Index.raw()) + "])";
    }
    case ast::NodeKind::ExpressionIndexOf: {
      auto i = static_cast<const ast::ExpressionIndexOf*>(node);
      return h(i->Element.raw()) + ".indexOf(" + h(i->Search.raw()) + ", " + h(i->Offset.raw()) + ")";
    }
    case ast::NodeKind::ExpressionInstanceOf: {
      auto i = static_cast<const ast::ExpressionInstanceOf*>(node);
      return h(i->X.raw()) + " instanceof " + h(i->Type.raw());
    }
    case ast::NodeKind::ExpressionReplace: {
      auto r = static_cast<const ast::ExpressionReplace*>(node);
      return h(r->Element.raw()) + ".replace(" + h(r->Old.raw()) + ", " + h(r->New.raw()) + ", " + h(r->Count.raw()) +
             ")";
    }
    case ast::NodeKind::ExpressionSelect: {
      auto s = static_cast<const ast::ExpressionSelect*>(node);
      return h(s->Element.raw()) + "." + s->Selector;
    }
    case ast::NodeKind::ExpressionSlice: {
      auto s = static_cast<const ast::ExpressionSlice*>(node);
      return "(" + h(s->Element.raw()) + "[" + h(s->Begin.raw()) + ":" + h(s->End.raw()) + "])";
    }
    case ast::NodeKind::Literal: {
      auto l = static_cast<const ast::Literal*>(node);
      return l->Type ? l->String() : l->Value;
    }
    case ast::NodeKind::LiteralComposite:
      return "[" + joined(static_cast<const ast::LiteralComposite*>(node)->Values, d) + "]";
    case ast::NodeKind::Nil: return "nil";
    case ast::NodeKind::StatementDeclaration:
      return declaration(*static_cast<const ast::StatementDeclaration*>(node), d);
    case ast::NodeKind::TypePrimitive: return node->String();
    case ast::NodeKind::ArrayStore: {
      auto a = static_cast<const ArrayStore*>(node);
      return "(" + h(a->Array.raw()) + "[" + h(a->Index.raw()) + "] := " + h(a->Value.raw()) + ")";
    }
    // Named types are matched by family, not by kind, so they land here. Another kind without a
    // case yields a marker with its dynamic type, which keeps the rest of the text readable.
    default:
      if (node->IsFamily(ast::Family::TypeNamed)) return node->TypeName();
      return "UNSUPPORTED TYPE " + fmt::TypeString(node->DynamicType());
  }
}

std::string humanReadableTestdata(const model::ProjectTestData& data) {
  std::string out;
  if (data.Receiver) out += "Receiver = " + humanReadable(data.Receiver.raw(), humanReadableMaxDepth) + "\n";
  // An empty list counts as absent, so no bare label is printed; data without any part gives an
  // empty string.
  if (data.TypeArguments && !data.TypeArguments->empty()) out += "Type arguments = " + joined(data.TypeArguments, humanReadableMaxDepth) + "\n";
  if (data.Arguments && !data.Arguments->empty()) out += "Arguments = " + joined(data.Arguments, humanReadableMaxDepth) + "\n";
  if (data.ReturnArguments && !data.ReturnArguments->empty()) out += "Returns = " + joined(data.ReturnArguments, humanReadableMaxDepth) + "\n";
  return out;
}

}  // namespace kelvatrix::symbolicexecution
