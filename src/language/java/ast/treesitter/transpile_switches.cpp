// Switch blocks, switch expressions, their entries and labels, and case-label patterns.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

// Converts a switch and what is inside it into jast nodes. HandleSwitchExpression converts the
// block into a list of entries, one for each group in the "case 1:" form or rule in the "case 1
// ->" form. Both entry handlers gather labels through HandleSwitchLabel, which sends patterns to
// HandlePattern and other labels to HandleExpression. Unsuitable nodes are reported as errors, and
// in the entry and label lists a null takes their place.
template <class T>
JRef<T> WithRange(const Node& n) {
  auto out = jast::MakeNode<T>();
  out->Range = RangeOf(n);
  return out;
}

}  // namespace

JRef<jast::SwitchExpr> Transpiler::HandleSwitchExpression(SwitchExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::SwitchExpr>(*n);
  out->Entries = HandleSwitchBlock(n->Body.get());
  // The selector's parentheses leave no node of their own.
  if (auto enclosed = HandleParenthesizedExpression(n->Condition.get())) out->Selector = enclosed->Inner;
  return out;
}

JList<jast::SwitchEntry> Transpiler::HandleSwitchBlock(SwitchBlock* n) {
  JList<jast::SwitchEntry> out;
  // The list exists even for a null or empty block, so "switch (x) {}" has an empty Entries list.
  out.emplace();
  if (n == nullptr) return out;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* group = As<SwitchBlockStatementGroup>(c)) {
      out->push_back(HandleSwitchBlockStatementGroup(group));
    } else if (auto* rule = As<SwitchRule>(c)) {
      out->push_back(HandleSwitchRule(rule));
    } else {
      UnknownNode(c);
      out->push_back(nullptr);
    }
  }
  return out;
}

JRef<jast::SwitchEntry> Transpiler::HandleSwitchBlockStatementGroup(SwitchBlockStatementGroup* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::SwitchEntry>(*n);
  out->Labels.emplace();
  out->Statements.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* label = As<SwitchLabel>(c)) {
      JList<jast::Expression> labels = HandleSwitchLabel(label);
      // Reading labels without a check relies on HandleSwitchLabel returning a created list.
      // "default" adds nothing, so an entry with empty Labels is the default one.
      out->Labels->insert(out->Labels->end(), labels->begin(), labels->end());
    } else if (c != nullptr && IsStatement(*c)) {
      out->Statements->push_back(HandleStatement(c));
    } else {
      UnknownNode(c);
    }
  }
  // Set whatever the group holds: in "case 1: case 2: a();" the first entry has this type and no
  // statements.
  out->Type = "statement_group";
  return out;
}

JRef<jast::SwitchEntry> Transpiler::HandleSwitchRule(SwitchRule* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::SwitchEntry>(*n);
  out->Labels.emplace();
  out->Statements.emplace();
  // The kind of body after the arrow decides Type: a block, an expression or a throw.
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* label = As<SwitchLabel>(c)) {
      JList<jast::Expression> labels = HandleSwitchLabel(label);
      out->Labels->insert(out->Labels->end(), labels->begin(), labels->end());
    } else if (auto* block = As<Block>(c)) {
      out->Statements->push_back(HandleBlock(block));
      out->Type = "block";
    } else if (auto* expr = As<ExpressionStatement>(c)) {
      auto stmt = HandleExpressionStatement(expr);
      // The statement ends before its ";".
      auto r = std::make_shared<jast::Range>(*stmt->Range);
      r->EndColumn -= 1;
      stmt->Range = r;
      out->Statements->push_back(stmt);
      out->Type = "expression";
    } else if (auto* thr = As<ThrowStatement>(c)) {
      out->Statements->push_back(HandleThrowStatement(thr));
      out->Type = "throws_statement";
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

JList<jast::Expression> Transpiler::HandleSwitchLabel(SwitchLabel* n) {
  JList<jast::Expression> out;
  out.emplace();
  if (n == nullptr) return out;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* pattern = As<Pattern>(c)) {
      out->push_back(HandlePattern(pattern));
    } else if (c != nullptr && IsExpression(*c)) {
      out->push_back(HandleExpression(c));
    } else {
      AddError(ErrUnknownNodeType, static_cast<const Node*>(c));
      out->push_back(nullptr);
    }
  }
  return out;
}

JRef<jast::PatternExpr> Transpiler::HandlePattern(Pattern* n) {
  if (n == nullptr) return nullptr;
  Node* c = n->Children.get();
  if (auto* type = As<TypePattern>(c)) return HandleTypePattern(type);
  // A record pattern is a known kind that is not supported, so it gets its own error. The null
  // result leaves an empty place among the labels.
  if (c != nullptr && c->Kind() == NodeKind::RecordPattern) {
    AddError(NewInternalError(ErrUnsupportedNodeType, DescribeTypedNode(*c)), static_cast<const Node*>(c));
    return nullptr;
  }
  // With no child there is nothing to locate, so the pattern itself is reported.
  if (c == nullptr) {
    UnknownNode(n);
  } else {
    UnknownNode(c);
  }
  return nullptr;
}

JRef<jast::PatternExpr> Transpiler::HandleTypePattern(TypePattern* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::PatternExpr>(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* id = As<Identifier>(c)) {
      out->Name = HandleIdentifier(id);
    } else if (c != nullptr && IsUnannotatedType(*c)) {
      JRef<jast::Type> type = HandleUnannotatedType(c);
      // PatternExpr takes a reference type. For "case int i" the type is primitive, so the error
      // points at "int" and Type stays unset.
      if (auto ref = jast::As<jast::ReferenceType>(type)) {
        out->Type = ref;
      } else if (type) {
        AddError(ErrUnsupportedNodeType, type.raw());
      }
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
