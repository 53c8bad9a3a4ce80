// Statements, blocks, try and catch, resources and local variable declarations.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

// Turns parsed Java statements into nodes of the jast tree. A handler makes its output node with
// the parse node's source range, then fills it by calling HandleStatement, HandleExpression or
// HandleBlock on the children, so nesting is followed by recursion. A null parse node gives a null
// result, except that a missing resource list gives an empty one. Children of an unexpected kind
// go to UnknownNode and the conversion carries on with the rest. Loop variables, catch parameters
// and local variables get their type from HandleTypeDimensions, which joins the written type with
// brackets placed after the name.
template <class T>
JRef<T> WithRange(const Node& n) {
  auto out = jast::MakeNode<T>();
  out->Range = RangeOf(n);
  return out;
}

template <class T, class U>
void Append(JList<T>& list, U item) {
  if (!list) list.emplace();
  list->push_back(std::move(item));
}

// Drops the parentheses around a condition: for "if (a)" the tree holds the NameExpr a and no
// EnclosedExpr. A null argument gives null, so callers can pass a handler's result straight in.
JRef<jast::Expression> Inner(const JRef<jast::EnclosedExpr>& e) { return e ? e->Inner : nullptr; }

}  // namespace

JRef<jast::BlockStmt> Transpiler::HandleBlock(Block* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::BlockStmt>(*n);
  // The list is created before the loop so that "{}" gets an empty Statements list and not an
  // absent one.
  out->Statements.emplace();
  for (NodeRef& s : n->Statements) out->Statements->push_back(HandleStatement(s.get()));
  return out;
}

JRef<jast::ExpressionStmt> Transpiler::HandleExpressionStatement(ExpressionStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ExpressionStmt>(*n);
  out->Expression = HandleExpression(n->Expression.get());
  return out;
}

JRef<jast::IfStmt> Transpiler::HandleIfStatement(IfStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::IfStmt>(*n);
  // The handlers run for the else branch first, then the condition, then the body, which is not
  // source order. An "if" without "else" ends up with no ElseStmt.
  out->ElseStmt = HandleStatement(n->Alternative.get());
  out->Condition = Inner(HandleCondition(n->Condition.get()));
  out->ThenStmt = HandleStatement(n->Consequence.get());
  return out;
}

JRef<jast::WhileStmt> Transpiler::HandleWhileStatement(WhileStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::WhileStmt>(*n);
  out->Body = HandleStatement(n->Body.get());
  out->Condition = Inner(HandleCondition(n->Condition.get()));
  return out;
}

JRef<jast::DoStmt> Transpiler::HandleDoStatement(DoStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::DoStmt>(*n);
  out->Body = HandleStatement(n->Body.get());
  out->Condition = Inner(HandleParenthesizedExpression(n->Condition.get()));
  return out;
}

JRef<jast::ForStmt> Transpiler::HandleForStatement(ForStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ForStmt>(*n);
  out->Body = HandleStatement(n->Body.get());
  out->Compare = HandleExpression(n->Condition.get());
  // Initialization and Update are created even when the header is empty: "for (;;)" has two empty
  // lists, while Compare stays unset.
  out->Initialization.emplace();
  for (NodeRef& init : n->Init) {
    Node* c = init.get();
    if (c != nullptr && IsExpression(*c)) {
      out->Initialization->push_back(HandleExpression(c));
    } else if (auto* decl = As<LocalVariableDeclaration>(c)) {
      // A declaration is one entry however many variables it declares: "int i = 0, j = 1" adds a
      // single expression with two declarators, while "i = 0, j = 1" adds two entries.
      out->Initialization->push_back(HandleLocalVariableDeclaration(decl));
    } else {
      UnknownNode(c);
      // The null entry keeps the list in step with the parsed initializers after the problem is
      // reported.
      out->Initialization->push_back(nullptr);
    }
  }
  out->Update.emplace();
  for (NodeRef& u : n->Update) out->Update->push_back(HandleExpression(u.get()));
  return out;
}

JRef<jast::ForEachStmt> Transpiler::HandleEnhancedForStatement(EnhancedForStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ForEachStmt>(*n);
  out->Body = HandleStatement(n->Body.get());
  auto levels = HandleDimensions(n->Dimensions.get());
  auto name = HandleIdentifier(n->Name.get());
  auto type = HandleUnannotatedType(n->Type.get());
  out->Iterable = HandleExpression(n->Value.get());
  auto mods = HandleModifiers(n->Modifiers.get());
  // Without a type, the range of the whole loop stands in, so the steps below still have a
  // location to work from.
  std::shared_ptr<jast::Range> typeRange = type ? type->NodeRange() : RangeOf(*n);
  auto declarator = jast::MakeNode<jast::VariableDeclarator>();
  // The declarator covers just the variable's name. The name's range is copied so that the two
  // nodes do not share one Range object.
  declarator->Range = name ? std::make_shared<jast::Range>(*name->Range) : RangeOf(*n);
  declarator->Type = HandleTypeDimensions(typeRange, type, levels, name.raw());
  declarator->Name = name;
  auto variable = jast::MakeNode<jast::VariableDeclarationExpr>();
  // A copy is needed because the start and end are moved below, and typeRange may be the type
  // node's own range. In "for (final int x : xs) ;" the type stays at 3:12-3:14 while the
  // declaration becomes 3:6-3:16, from "final" to "x".
  auto range = std::make_shared<jast::Range>(typeRange ? *typeRange : jast::Range{});
  // The start moves back for keyword modifiers, not for annotations. This must come before
  // mods.Modifiers is moved into the variable below, after which there would be nothing left to
  // read.
  if (mods.Modifiers && !mods.Modifiers->empty() && (*mods.Modifiers)[0]->Range) {
    range->BeginLine = (*mods.Modifiers)[0]->Range->BeginLine;
    range->BeginColumn = (*mods.Modifiers)[0]->Range->BeginColumn;
  }
  if (name) {
    range->EndLine = name->Range->EndLine;
    range->EndColumn = name->Range->EndColumn;
  }
  variable->Range = range;
  variable->Annotations = std::move(mods.Annotations);
  variable->Modifiers = std::move(mods.Modifiers);
  variable->Variables.emplace();
  variable->Variables->push_back(declarator);
  out->Variable = variable;
  return out;
}

JRef<jast::LabeledStmt> Transpiler::HandleLabeledStatement(LabeledStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::LabeledStmt>(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* id = As<Identifier>(c)) {
      out->Label = HandleIdentifier(id);
    } else if (c != nullptr && (IsStatement(*c) || c->Kind() == NodeKind::Token)) {
      out->Statement = HandleStatement(c);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

JRef<jast::BreakStmt> Transpiler::HandleBreakStatement(BreakStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::BreakStmt>(*n);
  out->Label = HandleIdentifier(n->Identifier.get());
  return out;
}

JRef<jast::ContinueStmt> Transpiler::HandleContinueStatement(ContinueStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ContinueStmt>(*n);
  // A plain "continue;" leaves Label unset, as a plain "break;" does.
  out->Label = HandleIdentifier(n->Identifier.get());
  return out;
}

JRef<jast::ReturnStmt> Transpiler::HandleReturnStatement(ReturnStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ReturnStmt>(*n);
  // For "return;" there is no expression node, and Expression stays unset.
  out->Expression = HandleExpression(n->Expression.get());
  return out;
}

JRef<jast::ThrowStmt> Transpiler::HandleThrowStatement(ThrowStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ThrowStmt>(*n);
  out->Expression = HandleExpression(n->Expression.get());
  return out;
}

JRef<jast::YieldStmt> Transpiler::HandleYieldStatement(YieldStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::YieldStmt>(*n);
  out->Expression = HandleExpression(n->Expression.get());
  return out;
}

JRef<jast::AssertStmt> Transpiler::HandleAssertStatement(AssertStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::AssertStmt>(*n);
  // The first expression is the check and the second the message. The size tests matter because
  // "assert c;" supplies one expression, so Message then stays unset.
  if (!n->Expressions.empty()) out->Check = HandleExpression(n->Expressions[0].get());
  if (n->Expressions.size() > 1) out->Message = HandleExpression(n->Expressions[1].get());
  return out;
}

JRef<jast::SynchronizedStmt> Transpiler::HandleSynchronizedStatement(SynchronizedStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::SynchronizedStmt>(*n);
  out->Body = HandleBlock(n->Body.get());
  out->Expression = Inner(HandleParenthesizedExpression(n->ParenthesizedExpression.get()));
  return out;
}

JRef<jast::TryStmt> Transpiler::HandleTryStatement(TryStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::TryStmt>(*n);
  out->TryBlock = HandleBlock(n->Body.get());
  // A "try" with just a "finally" still gets an empty CatchClauses list. Resources is left unset
  // here, which tells a plain "try" from one with resources.
  out->CatchClauses.emplace();
  // The body has its own field, so this loop expects catch and finally clauses. Catches keep their
  // source order.
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* cc = As<CatchClause>(c)) {
      out->CatchClauses->push_back(HandleCatchClause(cc));
    } else if (auto* f = As<FinallyClause>(c)) {
      out->FinallyBlock = HandleFinallyClause(f);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

// Gives the same TryStmt kind as HandleTryStatement, with Resources filled in as well. Changes to
// how catch and finally clauses are treated belong in both methods.
JRef<jast::TryStmt> Transpiler::HandleTryWithResourcesStatement(TryWithResourcesStatement* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::TryStmt>(*n);
  out->TryBlock = HandleBlock(n->Body.get());
  out->Resources = HandleResourceSpecification(n->Resources.get());
  out->CatchClauses.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* cc = As<CatchClause>(c)) {
      out->CatchClauses->push_back(HandleCatchClause(cc));
    } else if (auto* f = As<FinallyClause>(c)) {
      out->FinallyBlock = HandleFinallyClause(f);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

JRef<jast::BlockStmt> Transpiler::HandleFinallyClause(FinallyClause* n) {
  if (n == nullptr) return nullptr;
  // The clause leaves no node of its own, so FinallyBlock has the range of the braces and excludes
  // the "finally" keyword.
  return HandleBlock(n->Block.get());
}

JRef<jast::CatchClause> Transpiler::HandleCatchClause(CatchClause* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::CatchClause>(*n);
  out->Body = HandleBlock(n->Body.get());
  out->Parameter = HandleCatchFormalParameter(n->CatchFormalParameter.get());
  return out;
}

JRef<jast::Parameter> Transpiler::HandleCatchFormalParameter(CatchFormalParameter* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::Parameter>(*n);
  auto levels = HandleDimensions(n->Dimensions.get());
  out->Name = HandleIdentifier(n->Name.get());
  // The type is held back until the children have been read, then joined with the brackets and the
  // name converted above. It stays null when the catch type was refused, and the parameter then
  // has no Type.
  JRef<jast::Type> type;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* ct = As<CatchType>(c)) {
      type = HandleCatchType(ct);
    } else if (auto* m = As<Modifiers>(c)) {
      auto mods = HandleModifiers(m);
      out->Annotations = std::move(mods.Annotations);
      out->Modifiers = std::move(mods.Modifiers);
    } else {
      UnknownNode(c);
    }
  }
  if (type) out->Type = HandleTypeDimensions(type->NodeRange(), type, levels, out->Name.raw());
  // With a keyword modifier the parameter begins at the first one: in "try { } catch (final E e) {
  // }" it spans 3:16-3:24, and in the same source with "@A" in place of "final" it begins at E.
  if (out->Modifiers && !out->Modifiers->empty() && (*out->Modifiers)[0]->Range) {
    out->Range->BeginLine = (*out->Modifiers)[0]->Range->BeginLine;
    out->Range->BeginColumn = (*out->Modifiers)[0]->Range->BeginColumn;
  } else if (auto ct = jast::As<jast::ClassOrInterfaceType>(out->Type); ct && ct->Name && ct->Name->Range) {
    // Annotations before the type are not part of the parameter's start.
    out->Range->BeginColumn = ct->Name->Range->BeginColumn;
  }
  return out;
}

JRef<jast::Type> Transpiler::HandleCatchType(CatchType* n) {
  if (n == nullptr) return nullptr;
  std::vector<JRef<jast::ReferenceType>> entries;
  for (NodeRef& alt : n->UnannotatedTypes) {
    auto type = HandleUnannotatedType(alt.get());
    auto ref = jast::As<jast::ReferenceType>(type);
    // A type such as "int" converts well but is not a reference type, so the cast gives null. The
    // problem is reported at that alternative, and the null is still stored to keep its place.
    if (!ref) UnknownNode(alt.get());
    entries.push_back(ref);
  }
  // A single alternative is returned bare: "catch (E e)" has the class type E, while "IOException
  // | RuntimeException" gives a UnionType with two elements.
  if (entries.size() == 1) return entries[0];
  auto out = WithRange<jast::UnionType>(*n);
  out->Elements.emplace(std::move(entries));
  return out;
}

JList<jast::Expression> Transpiler::HandleResourceSpecification(ResourceSpecification* n) {
  JList<jast::Expression> out;
  // Created before the null check, so the caller gets a usable empty list even without a
  // specification.
  out.emplace();
  if (n == nullptr) return out;
  for (auto& r : n->Resources) out->push_back(HandleResource(r.get()));
  return out;
}

JRef<jast::Expression> Transpiler::HandleResource(Resource* n) {
  if (n == nullptr) return nullptr;
  auto name = HandleIdentifier(n->Name.get());
  auto type = HandleType(n->Type.get());
  auto value = HandleExpression(n->Value.get());
  ModifierLists mods;
  JRef<jast::Expression> expr;
  // A resource is either an existing variable or field, or a new declaration. The single child
  // tells which: a field access or identifier is the resource itself, while modifiers belong to a
  // declaration.
  if (Node* c = n->Children.get()) {
    if (As<FieldAccess>(c) != nullptr) {
      expr = HandleExpression(c);
    } else if (auto* id = As<Identifier>(c)) {
      // The name expression takes the range of the whole resource, while the identifier inside it
      // keeps its own.
      auto ne = WithRange<jast::NameExpr>(*n);
      ne->Name = HandleIdentifier(id);
      expr = ne;
    } else if (auto* m = As<Modifiers>(c)) {
      mods = HandleModifiers(m);
    } else {
      UnknownNode(c);
    }
  }
  if (expr) return expr;
  auto decl = WithRange<jast::VariableDeclarationExpr>(*n);
  decl->Annotations = std::move(mods.Annotations);
  decl->Modifiers = std::move(mods.Modifiers);
  auto declarator = jast::MakeNode<jast::VariableDeclarator>();
  // The declarator runs from the name to the end of the value, so in "final Res s = open" it
  // covers "s = open", and the declaration around it covers the whole resource. The name's range
  // is copied so that stretching the end leaves the name node unchanged.
  auto range = std::make_shared<jast::Range>(name ? *name->Range : *RangeOf(*n));
  if (value && value->NodeRange()) {
    range->EndLine = value->NodeRange()->EndLine;
    range->EndColumn = value->NodeRange()->EndColumn;
  }
  declarator->Range = range;
  declarator->Type = type;
  declarator->Name = name;
  declarator->Initializer = value;
  decl->Variables.emplace();
  decl->Variables->push_back(declarator);
  return decl;
}

JRef<jast::VariableDeclarationExpr> Transpiler::HandleLocalVariableDeclaration(LocalVariableDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::VariableDeclarationExpr>();
  // The written type is converted once and then used for each declarator, since "int a = 1, b[] =
  // {}" declares both from one "int".
  auto type = HandleUnannotatedType(n->Type.get());
  std::shared_ptr<jast::Range> typeRange = type ? type->NodeRange() : RangeOf(*n);
  out->Variables.emplace();
  for (auto& d : n->Declarator) {
    auto r = HandleVariableDeclarator(d.get());
    // Brackets after a name apply to that variable alone: in "int a = 1, b[] = {}" a is an int and
    // b an array of int. A null declarator is skipped here but still added, so positions in the
    // list hold.
    if (r.Declarator) r.Declarator->Type = HandleTypeDimensions(typeRange, type, r.Levels, r.Declarator->Name.raw());
    out->Variables->push_back(r.Declarator);
  }
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  auto range = RangeOf(*n);
  // Ends the declaration at its last declarator, leaving the ";" to the statement: "int a = 1;"
  // gives 3:1-3:9 here and 3:1-3:10 for the ExpressionStmt. It has to follow the loop, which fills
  // the list. If the last declarator is null, the parse node's own end is kept.
  if (!out->Variables->empty() && out->Variables->back() && out->Variables->back()->Range) {
    range->EndLine = out->Variables->back()->Range->EndLine;
    range->EndColumn = out->Variables->back()->Range->EndColumn;
  }
  out->Range = range;
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
