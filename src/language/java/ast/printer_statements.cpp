/*
 * Prints Java statements, from blocks and loops to switch entries and catch clauses.
 * FormatStatementKind is the entry point: it sends blocks and switch statements to their own
 * formatters, and for the other kinds consumes the whitespace before the node and then lets
 * FormatStatementSequence write the tokens. Nested statements and expressions mostly return to the
 * Formatter through FormatNode, which makes the printing recursive. Each kind writes its own
 * semicolon where Java needs one.
 */
#include "language/java/ast/printer_formats.h"
#include "model/errors/catalogue.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast {

namespace {

bool IsBlock(const Ref<Statement>& s) { return s && s->KindOf() == NodeKind::BlockStmt; }
// The cast is unchecked, so IsBlock must have returned true for the same statement.
BlockStmt* AsBlock(const Ref<Statement>& s) { return static_cast<BlockStmt*>(s.get()); }

// The body of a for or for-each loop.
Error FormatLoopBody(Formatter& f, const Ref<Statement>& body) {
  Node* b = Required(body, "body of loop");
  if (IsBlock(body)) {
    f.Write(" ");
    return f.FormatNode(b);
  }
  return f.IndentStatementInNewLine(b);
}

Error FormatDo(Formatter& f, DoStmt& d) {
  f.Write("do ");
  Node* body = Required(d.Body, "body of do statement");
  if (body->KindOf() == NodeKind::BlockStmt) {
    KVX_JAVA_TRY(f.FormatBlock(static_cast<BlockStmt*>(body), false));
  } else if (body->KindOf() == NodeKind::ExpressionStmt) {
    KVX_JAVA_TRY(f.FormatNode(Required(static_cast<ExpressionStmt*>(body)->Expression, "expression of statement")));
    f.Write(";");
  } else {
    KVX_JAVA_TRY(f.FormatNode(body));
  }
  f.Write(" while (");
  KVX_JAVA_TRY(f.FormatNode(Required(d.Condition, "condition of do statement")));
  f.Write(");");
  return nullptr;
}

Error FormatFor(Formatter& f, ForStmt& s) {
  f.Write("for (");
  KVX_JAVA_TRY(FormatSeparated(f, s.Initialization, ", ", false));
  f.Write("; ");
  // Without a condition both semicolons still stand, as in `for (int i = 0; ; i++)`, because Java
  // requires them.
  if (s.Compare) KVX_JAVA_TRY(f.FormatNode(s.Compare));
  f.Write("; ");
  KVX_JAVA_TRY(FormatSeparated(f, s.Update, ", ", false));
  f.Write(")");
  return FormatLoopBody(f, s.Body);
}

// The layout depends on the then branch. After a block, `else` follows the closing brace on the
// same line; after a single statement it starts a line of its own.
Error FormatIf(Formatter& f, IfStmt& s) {
  f.Write("if (");
  KVX_JAVA_TRY(f.FormatNode(Required(s.Condition, "condition of if statement")));
  f.Write(")");
  Node* then = Required(s.ThenStmt, "then statement of if statement");
  if (IsBlock(s.ThenStmt)) {
    f.Space();
    KVX_JAVA_TRY(f.FormatBlock(AsBlock(s.ThenStmt), false));
    // With no else branch the if statement ends here, so the newline after the block is requested
    // here. With one, the newline must not come between the brace and `else`.
    if (!s.ElseStmt) {
      f.Newline();
      return nullptr;
    }
    f.Write(" else");
  } else {
    KVX_JAVA_TRY(f.IndentStatementInNewLine(then));
    // From here on an else branch is known to exist, so it can be dereferenced below without
    // another check.
    if (!s.ElseStmt) return nullptr;
    f.WriteNewline();
    f.Write("else");
  }
  Node* otherwise = s.ElseStmt.get();
  if (otherwise->KindOf() == NodeKind::BlockStmt) {
    f.Space();
    return f.FormatNode(otherwise);
  }
  // A nested if goes straight to FormatKind instead of FormatNode, so a chain reads `else if (b)`
  // and is not indented one level deeper for each link.
  if (otherwise->KindOf() == NodeKind::IfStmt) {
    f.Space();
    return FormatKind(f, *otherwise);
  }
  return f.IndentStatementInNewLine(otherwise);
}

Error FormatTry(Formatter& f, TryStmt& t) {
  f.Write("try ");
  // An empty resource list is treated like an absent one, because Java does not accept `try ()`.
  if (t.Resources && !t.Resources->empty()) {
    f.Write("(");
    std::vector<Ref<Expression>> resources = *t.Resources;
    for (std::size_t i = 0; i < resources.size(); ++i) {
      // The semicolon separates resources and is not written after the last: two resources a and b
      // give `(a;`, a line break, then `b)`.
      if (i > 0) {
        f.Write(";");
        f.Newline();
      }
      KVX_JAVA_TRY(f.FormatNode(resources[i]));
    }
    f.Write(")");
    f.Space();
  }
  KVX_JAVA_TRY(f.FormatBlock(Required(t.TryBlock, "block of try statement"), true));
  if (t.CatchClauses) {
    std::vector<Ref<CatchClause>> clauses = *t.CatchClauses;
    for (const auto& c : clauses) {
      f.Space();
      KVX_JAVA_TRY(f.FormatNode(c));
    }
  }
  if (t.FinallyBlock) {
    f.Write(" finally");
    f.Space();
    KVX_JAVA_TRY(f.FormatBlock(t.FinallyBlock.get(), true));
  }
  return nullptr;
}

// The entry type selects between two forms: `case 1 ->` for a block, expression or throw, and
// `case 1:` for a statement group. Any other type panics before anything is written.
Error FormatSwitchEntry(Formatter& f, SwitchEntry& e) {
  bool arrow = false;
  if (e.Type == SwitchEntryTypeBlock || e.Type == SwitchEntryTypeExpression ||
      e.Type == SwitchEntryTypeThrowsStatement) {
    arrow = true;
  } else if (e.Type != SwitchEntryTypeStatementGroup) {
    PanicWithError(ErrUnknownTypeKind);
  }
  // An entry without labels is the default entry. Several labels share one `case`, separated by
  // commas.
  if (e.Labels && !e.Labels->empty()) {
    f.Write("case ");
    KVX_JAVA_TRY(FormatExpressions(f, e.Labels));
  } else {
    f.Write("default");
  }
  if (arrow) {
    f.Write(" ->");
    f.Space();
  } else {
    f.Write(":");
  }
  if (!e.Statements || e.Statements->empty()) return nullptr;
  std::vector<Ref<Statement>> statements = *e.Statements;
  std::size_t next = 0;
  // A leading block stays on the line of its label. Setting next to 1 keeps the loop below from
  // printing it a second time; for a block followed by `break`, only the `break` is left.
  if (IsBlock(statements[0])) {
    f.Write(" ");
    KVX_JAVA_TRY(f.FormatNode(statements[0]));
    next = 1;
  } else if (!arrow) {
    f.Newline();
  }
  // Only the colon form raises the level for its statements. The condition has to match the one at
  // the Outdent below, or the level would drift for the rest of the output.
  if (!arrow) f.Indent();
  for (; next < statements.size(); ++next) KVX_JAVA_TRY(f.FormatNode(statements[next]));
  if (!arrow) f.Outdent();
  return nullptr;
}

// Gives `return;` without an expression and `return x;` with one. The space belongs to the
// expression, so the bare form has none before the semicolon.
Error FormatWithOptionalExpression(Formatter& f, std::string_view keyword, const Ref<Expression>& e) {
  f.Write(keyword);
  if (e) {
    f.Write(" ");
    KVX_JAVA_TRY(f.FormatNode(e));
  }
  f.Write(";");
  return nullptr;
}

Error FormatWithLabel(Formatter& f, std::string_view keyword, const Ref<SimpleName>& label) {
  f.Write(keyword);
  if (label) {
    f.Write(" ");
    KVX_JAVA_TRY(f.FormatNode(label));
  }
  f.Write(";");
  return nullptr;
}

// Expects the whitespace before the node to have been consumed already. Blocks and switch
// statements have no case here, because FormatStatementKind handles them first.
Error FormatStatementSequence(Formatter& f, Node& n) {
  switch (n.KindOf()) {
    case NodeKind::AssertStmt: {
      auto& a = static_cast<AssertStmt&>(n);
      f.Write("assert ");
      KVX_JAVA_TRY(f.FormatNode(Required(a.Check, "check of assert statement")));
      if (a.Message) {
        f.Write(" : ");
        KVX_JAVA_TRY(f.FormatNode(a.Message));
      }
      f.Write(";");
      return nullptr;
    }
    case NodeKind::BreakStmt:
      return FormatWithLabel(f, "break", static_cast<BreakStmt&>(n).Label);
    case NodeKind::ContinueStmt:
      return FormatWithLabel(f, "continue", static_cast<ContinueStmt&>(n).Label);
    case NodeKind::DoStmt:
      return FormatDo(f, static_cast<DoStmt&>(n));
    case NodeKind::EmptyStmt:
      f.Write(";");
      return nullptr;
    case NodeKind::ExplicitConstructorInvocationStmt: {
      auto& e = static_cast<ExplicitConstructorInvocationStmt&>(n);
      // An outer instance comes before the type arguments and the keyword, as in
      // `outer.<T>super(a);`.
      if (e.Expression) {
        KVX_JAVA_TRY(f.FormatNode(e.Expression));
        f.Write(".");
      }
      // The check for an empty list matters, since FormatTypeArguments would otherwise write `<>`,
      // which is not valid in a constructor call.
      if (e.TypeArguments && !e.TypeArguments->empty()) KVX_JAVA_TRY(FormatTypeArguments(f, e.TypeArguments));
      f.Write(e.IsThis ? "this" : "super");
      f.Write("(");
      KVX_JAVA_TRY(FormatExpressions(f, e.Arguments));
      f.Write(");");
      return nullptr;
    }
    case NodeKind::ExpressionStmt: {
      Node* e = Required(static_cast<ExpressionStmt&>(n).Expression, "expression of statement");
      KVX_JAVA_TRY(f.FormatNode(e));
      // A NewLine node stands in expression position but is no real expression, so a semicolon
      // after it would add an empty statement.
      if (e->KindOf() != NodeKind::NewLine) f.Write(";");
      return nullptr;
    }
    case NodeKind::ForEachStmt: {
      auto& s = static_cast<ForEachStmt&>(n);
      f.Write("for (");
      KVX_JAVA_TRY(f.FormatNode(Required(s.Variable, "variable of for-each statement")));
      f.Write(" : ");
      KVX_JAVA_TRY(f.FormatNode(Required(s.Iterable, "iterable of for-each statement")));
      f.Write(")");
      return FormatLoopBody(f, s.Body);
    }
    case NodeKind::ForStmt:
      return FormatFor(f, static_cast<ForStmt&>(n));
    case NodeKind::IfStmt:
      return FormatIf(f, static_cast<IfStmt&>(n));
    case NodeKind::LabeledStmt: {
      auto& s = static_cast<LabeledStmt&>(n);
      // The label is printed one level to the left of its statement: inside level 2 it gets level
      // 1. The level is restored before the labelled statement is printed.
      f.Outdent();
      KVX_JAVA_TRY(f.FormatNode(Required(s.Label, "label of labeled statement")));
      f.Writeln(":");
      f.Indent();
      return f.FormatNode(Required(s.Statement, "statement of labeled statement"));
    }
    case NodeKind::LocalClassDeclarationStmt:
      // No semicolon follows, because a local class or record ends with the brace of its body.
      return f.FormatNode(Required(static_cast<LocalClassDeclarationStmt&>(n).ClassDeclaration, "local class"));
    case NodeKind::LocalRecordDeclarationStmt:
      return f.FormatNode(Required(static_cast<LocalRecordDeclarationStmt&>(n).RecordDeclaration, "local record"));
    case NodeKind::ReturnStmt:
      return FormatWithOptionalExpression(f, "return", static_cast<ReturnStmt&>(n).Expression);
    case NodeKind::SwitchEntry:
      return FormatSwitchEntry(f, static_cast<SwitchEntry&>(n));
    case NodeKind::SynchronizedStmt: {
      auto& s = static_cast<SynchronizedStmt&>(n);
      f.Write("synchronized (");
      KVX_JAVA_TRY(f.FormatNode(Required(s.Expression, "expression of synchronized statement")));
      f.Write(") ");
      return f.FormatNode(Required(s.Body, "body of synchronized statement"));
    }
    case NodeKind::ThrowStmt:
      f.Write("throw ");
      KVX_JAVA_TRY(f.FormatNode(Required(static_cast<ThrowStmt&>(n).Expression, "expression of throw statement")));
      f.Write(";");
      return nullptr;
    case NodeKind::TryStmt:
      return FormatTry(f, static_cast<TryStmt&>(n));
    case NodeKind::CatchClause: {
      auto& c = static_cast<CatchClause&>(n);
      f.Write("catch (");
      KVX_JAVA_TRY(f.FormatNode(Required(c.Parameter, "parameter of catch clause")));
      f.Write(")");
      f.Space();
      return f.FormatBlock(Required(c.Body, "body of catch clause"), true);
    }
    case NodeKind::WhileStmt: {
      auto& s = static_cast<WhileStmt&>(n);
      f.Write("while (");
      KVX_JAVA_TRY(f.FormatNode(Required(s.Condition, "condition of while statement")));
      f.Write(")");
      Node* body = Required(s.Body, "body of while statement");
      if (IsBlock(s.Body)) {
        f.Write(" ");
        return f.FormatNode(body);
      }
      f.Indent();
      KVX_JAVA_TRY(f.FormatNode(body));
      f.Outdent();
      return nullptr;
    }
    case NodeKind::YieldStmt:
      f.Write("yield ");
      KVX_JAVA_TRY(f.FormatNode(Required(static_cast<YieldStmt&>(n).Expression, "expression of yield statement")));
      f.Write(";");
      return nullptr;
    default:
      PanicWith("not a statement kind: " + std::string(NodeKindName(n.KindOf())));
  }
}

}  // namespace

// The node must derive from CommonNode, since its range is read through an unchecked cast.
Error FormatStatementKind(Formatter& f, Node& n) {
  auto& c = static_cast<CommonNode&>(n);
  switch (n.KindOf()) {
    case NodeKind::BlockStmt:
      return f.FormatBlock(static_cast<BlockStmt*>(&n), false);
    case NodeKind::SwitchStmt: {
      auto& s = static_cast<SwitchStmt&>(n);
      // FormatSwitch consumes the whitespace itself, so this case returns before the call in the
      // default branch, which would do it twice.
      return FormatSwitch(f, s.Range, s.Selector, s.Entries);
    }
    default:
      KVX_JAVA_TRY(f.ConsumeWhitespace(c.Range));
      return FormatStatementSequence(f, n);
  }
}

}  // namespace kelvatrix::language::java::ast
