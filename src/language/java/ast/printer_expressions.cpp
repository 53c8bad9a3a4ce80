/*
 * Turns Java expressions into source text written to a Formatter. FormatExpressionKind is the way
 * in: NewLine, the annotation forms and SwitchExpr are dealt with there, while the other kinds
 * first have their leading whitespace settled from their range and then go on to
 * FormatExpressionSequence. Operands are printed recursively, through f.FormatNode or, in some
 * positions, through Direct, which calls the format of the child's kind at once. The longer
 * formats, such as calls, lambdas and text blocks, have functions of their own.
 */
#include <algorithm>

#include "language/java/ast/printer_formats.h"
#include "model/errors/catalogue.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast {

namespace {

// A child printed by its own format: no attached comment, no line accounting.
Error Direct(Formatter& f, Node* child, std::string_view what) {
  if (child == nullptr) RequiredMissing(what);
  // Keeps the child alive during the call, since the raw pointer passed in owns nothing and
  // printing may change the tree.
  Ref<Node> held = Ref<Node>::FromNode(child);
  return FormatKind(f, *child);
}

bool IsCast(const Ref<Expression>& e) { return e && e->KindOf() == NodeKind::CastExpr; }

// A scope in front of ".": casts are enclosed, so that the member belongs to the cast.
Error FormatScope(Formatter& f, const Ref<Expression>& scope) {
  // For a cast of o to String the output is ((String) o).length(); without the outer pair, the
  // cast would apply to the result of length(). A cast already wrapped in an EnclosedExpr is of
  // another kind here and gets no second pair.
  const bool cast = IsCast(scope);
  if (cast) f.Write("(");
  KVX_JAVA_TRY(f.FormatNode(scope));
  if (cast) f.Write(")");
  return nullptr;
}

Error FormatMethodCall(Formatter& f, MethodCallExpr& m) {
  SimpleName* name = Required(m.Name, "name of method call");
  if (m.Scope) {
    KVX_JAVA_TRY(FormatScope(f, m.Scope));
    // Without a valid range there is no position to compare with, so the line break before the dot
    // can come only from the decorations of the name.
    if (!f.IsValidRange(name->Range)) {
      f.HandleDecorationsBefore(name->Decorations());
    } else {
      // Works on a copy, because moving the column in the name's own range would misplace the name
      // when it is printed later. The dot is taken to stand one column before the name: a name at
      // column 9 gives a dot at column 8.
      auto dot = std::make_shared<Range>(*name->Range);
      dot->BeginColumn -= 1;
      // A comment behind the scope stays before the line break that the dot starts.
      if (f.line != 0 && f.column != 0) KVX_JAVA_TRY(f.WriteCommentsUntilPosition(dot->BeginLine, dot->BeginColumn));
      f.HandlePotentialNewLineIndentation(dot);
    }
    f.Write(".");
  }
  // Explicit type arguments stand between the dot and the name, as in Stream.<String>of(), so they
  // must come before the name is printed.
  if (m.TypeArguments && !m.TypeArguments->empty()) KVX_JAVA_TRY(FormatTypeArguments(f, m.TypeArguments));
  KVX_JAVA_TRY(f.FormatNode(name));
  f.Write("(");
  KVX_JAVA_TRY(FormatExpressions(f, m.Arguments));
  f.Write(")");
  return nullptr;
}

Error FormatObjectCreation(Formatter& f, ObjectCreationExpr& o) {
  if (o.Scope) {
    KVX_JAVA_TRY(f.FormatNode(o.Scope));
    f.Write(".");
  }
  f.Write("new");
  if (o.TypeArguments && !o.TypeArguments->empty()) KVX_JAVA_TRY(FormatTypeArguments(f, o.TypeArguments));
  f.Write(" ");
  ClassOrInterfaceType* type = Required(o.Type, "type of object creation");
  if (o.Scope && type->Name) {
    // A qualified creation names the inner class alone: outer.new Inner().
    std::string& id = type->Name->Identifier;
    // "Outer.Inner" has its last dot at index 5 and becomes "Inner"; a name without a dot is left
    // alone. The text is changed through a reference, so the node keeps the short name after
    // printing.
    std::size_t dot = id.rfind('.');
    if (dot != std::string::npos) id = id.substr(dot + 1);
  }
  KVX_JAVA_TRY(f.FormatNode(type));
  f.Write("(");
  KVX_JAVA_TRY(FormatExpressions(f, o.Arguments));
  f.Write(")");
  // Asks whether a body exists, not whether it has members: new Base() {} creates an anonymous
  // subclass, and dropping the empty braces would turn it into a plain creation.
  if (o.AnonymousClassBody) {
    f.Write(" {");
    f.Indent();
    std::vector<Ref<BodyDeclaration>> members = *o.AnonymousClassBody;
    for (const auto& m : members) KVX_JAVA_TRY(f.FormatNode(m));
    f.Outdent();
    KVX_JAVA_TRY(f.WriteClosingBracket(o.Range));
  }
  return nullptr;
}

Error FormatLambda(Formatter& f, LambdaExpr& l) {
  // The flag decides, not the number of parameters. Java allows a single untyped parameter to
  // stand bare, so whoever builds a lambda with none, several or typed parameters has to set it.
  if (l.IsEnclosingParameters) f.Write("(");
  KVX_JAVA_TRY(FormatParameters(f, l.Parameters));
  if (l.IsEnclosingParameters) f.Write(")");
  f.Write(" -> ");
  Node* body = l.Body.get();
  if (body != nullptr && body->KindOf() == NodeKind::ExpressionStmt) {
    // The expression is taken out of its statement because the body of a lambda such as x -> x + 1
    // carries no semicolon.
    return f.FormatNode(Required(static_cast<ExpressionStmt*>(body)->Expression, "expression of lambda body"));
  }
  if (body != nullptr && body->KindOf() == NodeKind::BlockStmt) return f.FormatNode(body);
  // A null body ends here as well as a body of some other statement kind. This is a panic, so
  // callers do not receive it as an Error.
  PanicWithError(ErrFormatterMalformedLambdaBody);
}

Error FormatTextBlock(Formatter& f, TextBlockLiteralExpr& t) {
  f.Write("\"\"\"");
  // Java wants a line break behind the opening quotes; the value never holds it.
  if (f.IsValidRange(t.Range)) {
    const int64_t feeds = std::count(t.Value.begin(), t.Value.end(), '\n');
    if (feeds < t.Range->EndLine - t.Range->BeginLine) f.Write("\n");
  } else {
    f.Write("\n");
  }
  f.Write(t.Value);
  f.Write("\"\"\"");
  return nullptr;
}

Error FormatUnary(Formatter& f, UnaryExpr& u) {
  std::string_view op = u.Operator.String();
  // The operator's text tells the side: a text such as "post++" loses its first four characters
  // and follows the operand, "pre++" loses three and goes in front. One with neither prefix is
  // written in front unchanged.
  const bool post = op.starts_with("post");
  if (post) {
    op.remove_prefix(4);
  } else if (op.starts_with("pre")) {
    op.remove_prefix(3);
  }
  Node* e = Required(u.Expression, "operand of unary expression");
  if (post) {
    KVX_JAVA_TRY(f.FormatNode(e));
    f.Write(op);
  } else {
    f.Write(op);
    KVX_JAVA_TRY(f.FormatNode(e));
  }
  return nullptr;
}

Error FormatVariableDeclarationExpr(Formatter& f, VariableDeclarationExpr& v) {
  KVX_JAVA_TRY(FormatAnnotations(f, v.Annotations, true));
  KVX_JAVA_TRY(FormatModifiers(f, v.Modifiers));
  if (!v.Variables || v.Variables->empty()) return nullptr;
  std::vector<Ref<VariableDeclarator>> variables = *v.Variables;
  VariableDeclarator* first = Required(variables[0], "variable declarator");
  // The first declarator is printed as a full node and so brings the type along. The others add
  // just their names, brackets and initializers, as in int i = 0, j = 10.
  KVX_JAVA_TRY(f.FormatNode(first));
  const Ref<Type> base = SplitDeclaratorType(first->Type).base;
  for (std::size_t i = 1; i < variables.size(); ++i) {
    VariableDeclarator* d = Required(variables[i], "variable declarator");
    f.Write(", ");
    // Printed without its type and comment, with the line accounting of a child.
    const int64_t startOffset = f.lineOffset, startLine = f.line;
    KVX_JAVA_TRY(FormatDeclaratorTail(f, *d, BracketsAround(d->Type, base)));
    // A declarator without a range was not placed by source lines, so the lines it took are added
    // to the offset for whatever follows: an offset of 2 and 3 printed lines give 5. The offset
    // from before the call is the base, which discards changes made inside it.
    if (d->Range == nullptr) f.lineOffset = startOffset + (f.line - startLine);
  }
  return nullptr;
}

Error FormatExpressionSequence(Formatter& f, Node& n) {
  switch (n.KindOf()) {
    case NodeKind::ArrayAccessExpr: {
      auto& a = static_cast<ArrayAccessExpr&>(n);
      KVX_JAVA_TRY(f.FormatNode(Required(a.Name, "array of array access")));
      f.Write("[");
      KVX_JAVA_TRY(f.FormatNode(Required(a.Index, "index of array access")));
      f.Write("]");
      return nullptr;
    }
    case NodeKind::ArrayCreationExpr: {
      auto& a = static_cast<ArrayCreationExpr&>(n);
      f.Write("new ");
      KVX_JAVA_TRY(f.FormatNode(Required(a.ElementType, "element type of array creation")));
      // The levels carry their own brackets and are joined by nothing: new int[3][]. A level
      // without a dimension prints as an empty pair.
      KVX_JAVA_TRY(FormatSeparated(f, a.Levels, "", false));
      if (a.Initializer) KVX_JAVA_TRY(f.FormatNode(a.Initializer));
      return nullptr;
    }
    case NodeKind::ArrayCreationLevel: {
      auto& l = static_cast<ArrayCreationLevel&>(n);
      f.Write("[");
      if (l.Dimension) KVX_JAVA_TRY(f.FormatNode(l.Dimension));
      f.Write("]");
      return nullptr;
    }
    case NodeKind::ArrayInitializerExpr: {
      auto& a = static_cast<ArrayInitializerExpr&>(n);
      if (!a.Values || a.Values->empty()) {
        f.Write("{}");
        return nullptr;
      }
      f.Write("{ ");
      KVX_JAVA_TRY(FormatSeparated(f, a.Values, ", ", false));
      // A brace read on a line below the last value stays there, as a block's does:
      // moved up, it would change the indentation a later printing guesses.
      if (f.IsValidRange(a.Range) && f.line != 0 && f.line < a.Range->EndLine + f.lineOffset) {
        return f.WriteClosingBracket(a.Range);
      }
      f.Write(" }");
      return nullptr;
    }
    case NodeKind::AssignExpr: {
      auto& a = static_cast<AssignExpr&>(n);
      KVX_JAVA_TRY(f.FormatNode(Required(a.Target, "target of assignment")));
      f.Write(" ");
      f.Write(a.Operator.String());
      f.Write(" ");
      return Direct(f, a.Value.raw(), "value of assignment");
    }
    // No parentheses are added for precedence. A sum used as the left operand of a product must be
    // wrapped in an EnclosedExpr by whoever builds the tree, or it prints as a + b * c.
    case NodeKind::BinaryExpr: {
      auto& b = static_cast<BinaryExpr&>(n);
      KVX_JAVA_TRY(f.FormatNode(Required(b.Left, "left operand")));
      f.Write(" ");
      f.Write(b.Operator.String());
      f.Write(" ");
      return Direct(f, b.Right.raw(), "right operand");
    }
    case NodeKind::BooleanLiteralExpr:
      f.Write(static_cast<BooleanLiteralExpr&>(n).Value ? "true" : "false");
      return nullptr;
    case NodeKind::CastExpr: {
      auto& c = static_cast<CastExpr&>(n);
      f.Write("(");
      KVX_JAVA_TRY(f.FormatNode(Required(c.Type, "type of cast")));
      f.Write(")");
      f.Space();
      return f.FormatNode(Required(c.Expression, "operand of cast"));
    }
    case NodeKind::CharLiteralExpr:
      f.Write("'");
      f.Write(static_cast<CharLiteralExpr&>(n).Value);
      f.Write("'");
      return nullptr;
    case NodeKind::ClassExpr:
      KVX_JAVA_TRY(f.FormatNode(Required(static_cast<ClassExpr&>(n).Type, "type of class expression")));
      f.Write(".class");
      return nullptr;
    case NodeKind::ConditionalExpr: {
      auto& c = static_cast<ConditionalExpr&>(n);
      KVX_JAVA_TRY(f.FormatNode(Required(c.Condition, "condition")));
      f.Write(" ? ");
      KVX_JAVA_TRY(f.FormatNode(Required(c.ThenExpr, "then expression")));
      f.Write(" : ");
      return f.FormatNode(Required(c.ElseExpr, "else expression"));
    }
    case NodeKind::DoubleLiteralExpr:
      f.Write(static_cast<DoubleLiteralExpr&>(n).Value);
      return nullptr;
    case NodeKind::IntegerLiteralExpr:
      f.Write(static_cast<IntegerLiteralExpr&>(n).Value);
      return nullptr;
    // Number literals are stored as text and written as they stand, which keeps forms such as 0x1F
    // or 1_000. Nothing is appended here, so the L of a long literal must be part of the value.
    case NodeKind::LongLiteralExpr:
      f.Write(static_cast<LongLiteralExpr&>(n).Value);
      return nullptr;
    case NodeKind::EnclosedExpr:
      f.Write("(");
      KVX_JAVA_TRY(f.FormatNode(Required(static_cast<EnclosedExpr&>(n).Inner, "inner expression")));
      f.Write(")");
      return nullptr;
    case NodeKind::FieldAccessExpr: {
      auto& a = static_cast<FieldAccessExpr&>(n);
      if (a.Scope) {
        KVX_JAVA_TRY(FormatScope(f, a.Scope));
        f.Write(".");
      }
      return Direct(f, a.Name.raw(), "name of field access");
    }
    case NodeKind::InstanceOfExpr: {
      auto& i = static_cast<InstanceOfExpr&>(n);
      KVX_JAVA_TRY(f.FormatNode(Required(i.Expression, "operand of instanceof")));
      f.Write(" instanceof ");
      // A pattern takes precedence and prints its own type, as in o instanceof String s, so the
      // Type field is not consulted when one is present.
      if (i.Pattern) return f.FormatNode(i.Pattern);
      return Direct(f, i.Type.raw(), "type of instanceof");
    }
    case NodeKind::LambdaExpr:
      return FormatLambda(f, static_cast<LambdaExpr&>(n));
    case NodeKind::MemberValuePair: {
      auto& p = static_cast<MemberValuePair&>(n);
      KVX_JAVA_TRY(f.FormatNode(Required(p.Name, "name of member value pair")));
      f.Write(" = ");
      return Direct(f, p.Value.raw(), "value of member value pair");
    }
    case NodeKind::MethodCallExpr:
      return FormatMethodCall(f, static_cast<MethodCallExpr&>(n));
    case NodeKind::MethodReferenceExpr: {
      auto& m = static_cast<MethodReferenceExpr&>(n);
      if (m.Scope) KVX_JAVA_TRY(f.FormatNode(m.Scope));
      f.Write("::");
      if (m.TypeArguments && !m.TypeArguments->empty()) KVX_JAVA_TRY(FormatTypeArguments(f, m.TypeArguments));
      f.Write(m.Identifier);
      return nullptr;
    }
    case NodeKind::NameExpr:
      return Direct(f, static_cast<NameExpr&>(n).Name.raw(), "name of name expression");
    case NodeKind::NullLiteralExpr:
      f.Write("null");
      return nullptr;
    case NodeKind::ObjectCreationExpr:
      return FormatObjectCreation(f, static_cast<ObjectCreationExpr&>(n));
    case NodeKind::PatternExpr: {
      auto& p = static_cast<PatternExpr&>(n);
      KVX_JAVA_TRY(f.FormatNode(Required(p.Type, "type of pattern")));
      f.Write(" ");
      return f.FormatNode(Required(p.Name, "name of pattern"));
    }
    case NodeKind::StringLiteralExpr:
      f.Write("\"");
      // Written as stored, with no escaping: a quote or backslash inside the value must already be
      // escaped. The same goes for character literals.
      f.Write(static_cast<StringLiteralExpr&>(n).Value);
      f.Write("\"");
      return nullptr;
    case NodeKind::SuperExpr:
    case NodeKind::ThisExpr: {
      const bool isThis = n.KindOf() == NodeKind::ThisExpr;
      // The two classes each have a TypeName of their own, so the cast has to follow the kind. The
      // name gives the qualified form, Outer.this or Outer.super.
      const Ref<Name>& typeName = isThis ? static_cast<ThisExpr&>(n).TypeName : static_cast<SuperExpr&>(n).TypeName;
      if (typeName) {
        KVX_JAVA_TRY(f.FormatNode(typeName));
        f.Write(".");
      }
      f.Write(isThis ? "this" : "super");
      return nullptr;
    }
    case NodeKind::TextBlockLiteralExpr:
      return FormatTextBlock(f, static_cast<TextBlockLiteralExpr&>(n));
    case NodeKind::TypeExpr:
      return f.FormatNode(Required(static_cast<TypeExpr&>(n).Type, "type of type expression"));
    case NodeKind::UnaryExpr:
      return FormatUnary(f, static_cast<UnaryExpr&>(n));
    case NodeKind::VariableDeclarationExpr:
      return FormatVariableDeclarationExpr(f, static_cast<VariableDeclarationExpr&>(n));
    default:
      PanicWith("not an expression kind: " + std::string(NodeKindName(n.KindOf())));
  }
}

}  // namespace

Error FormatExpressionKind(Formatter& f, Node& n) {
  switch (n.KindOf()) {
    case NodeKind::NewLine: {
      // Pending line breaks go out now; pending spaces stay for what follows.
      const int64_t spaces = f.pendingSpaces;
      const int64_t newlines = f.pendingNewlines;
      // Counts with the saved number, so the loop does not depend on what WriteNewline does to the
      // pending fields. With 2 breaks pending, both are written and one is left pending for this
      // node; with none pending, nothing is written yet.
      for (int64_t i = 0; i < newlines; ++i) f.WriteNewline();
      f.pendingSpaces = spaces;
      f.pendingNewlines = 1;
      return nullptr;
    }
    case NodeKind::MarkerAnnotationExpr: {
      auto& a = static_cast<MarkerAnnotationExpr&>(n);
      // The annotation's range goes to the helper along with the name, as these kinds do not pass
      // through the ConsumeWhitespace of the default case.
      return FormatAnnotationExpressionName(f, a.Range, a.Name);
    }
    case NodeKind::NormalAnnotationExpr: {
      auto& a = static_cast<NormalAnnotationExpr&>(n);
      KVX_JAVA_TRY(FormatAnnotationExpressionName(f, a.Range, a.Name));
      f.Write("(");
      KVX_JAVA_TRY(FormatSeparated(f, a.Pairs, ",", true));
      f.Write(")");
      return nullptr;
    }
    case NodeKind::SingleMemberAnnotationExpr: {
      auto& a = static_cast<SingleMemberAnnotationExpr&>(n);
      KVX_JAVA_TRY(FormatAnnotationExpressionName(f, a.Range, a.Name));
      f.Write("(");
      KVX_JAVA_TRY(f.FormatNode(Required(a.MemberValue, "value of annotation")));
      f.Write(")");
      return nullptr;
    }
    case NodeKind::SwitchExpr: {
      auto& s = static_cast<SwitchExpr&>(n);
      return FormatSwitch(f, s.Range, s.Selector, s.Entries);
    }
    default:
      // Must run before the expression writes its first character, which is why it stands here
      // once for the kinds handled by FormatExpressionSequence instead of in their cases.
      KVX_JAVA_TRY(f.ConsumeWhitespace(n.NodeRange()));
      return FormatExpressionSequence(f, n);
  }
}

}  // namespace kelvatrix::language::java::ast
