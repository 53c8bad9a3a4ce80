// The transpiler's frame: the compilation unit, the node and family dispatch, ranges
// and the reporting of problems.

#include "language/java/ast/treesitter/transpile.h"

#include <algorithm>

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/analysis.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem_severity.h"

namespace kelvatrix::language::java::ast::treesitter {

std::shared_ptr<jast::Range> ConvertRange(const Point& start, const Point& end) {
  auto r = std::make_shared<jast::Range>();
  r->BeginLine = static_cast<int64_t>(start.Row) + 1;
  r->BeginColumn = static_cast<int64_t>(start.Column) + 1;
  r->EndLine = static_cast<int64_t>(end.Row) + 1;
  r->EndColumn = static_cast<int64_t>(end.Column);
  return r;
}

// Gives the text for error messages, such as "token ; at 3:5" for a semicolon at row 2, column 4.
// Tokens are named by their text because one kind stands for all of them.
std::string DescribeTypedNode(const Node& n) {
  std::string kind = n.Kind() == NodeKind::Token ? "token " + static_cast<const Token&>(n).Identifier
                                                 : std::string(KindName(n.Kind()));
  return kind + " at " + std::to_string(n.startPoint.Row + 1) + ":" + std::to_string(n.startPoint.Column + 1);
}

namespace {

std::shared_ptr<model::AnalyzeProblem> NewProblem(const kelvatrix::Error& reason, const std::string& path) {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Err = reason;
  p->Severity = ProblemSeverityError;
  p->File = path;
  return p;
}

// Copies p.File into both ends, so File has to be set before this is called, as NewProblem does.
void Locate(model::AnalyzeProblem& p, int64_t bl, int64_t bc, int64_t el, int64_t ec) {
  p.Location.Start = {p.File, bl, bc};
  p.Location.End = {p.File, el, ec};
}

bool IsTypeDeclaration(const jast::Node& n) { return n.IsFamily(jast::Family::TypeDeclaration); }

}  // namespace

// For nodes already converted, whose range is one-based with an inclusive end and is used without
// change. A missing node or range still gives a problem, just with no location, so the failure
// isn't lost.
void Transpiler::AddError(const kelvatrix::Error& reason, const jast::Node* node) {
  auto p = NewProblem(reason, file_.Path);
  if (node != nullptr && node->NodeRange()) {
    const jast::Range& r = *node->NodeRange();
    Locate(*p, r.BeginLine, r.BeginColumn, r.EndLine, r.EndColumn);
  }
  errors_.push_back(std::move(p));
}

// For nodes of the parsed tree, whose points are converted here by the same rule as in
// ConvertRange: one is added to everything but the end column. Both overloads thus count positions
// in the same way.
void Transpiler::AddError(const kelvatrix::Error& reason, const Node* node) {
  auto p = NewProblem(reason, file_.Path);
  if (node != nullptr) {
    Locate(*p, node->startPoint.Row + 1, node->startPoint.Column + 1, node->endPoint.Row + 1, node->endPoint.Column);
  }
  errors_.push_back(std::move(p));
}

void Transpiler::AddErrorNoLocation(const kelvatrix::Error& reason) { errors_.push_back(NewProblem(reason, file_.Path)); }

// Null has no position or kind to describe, so it is reported as absent and without a location;
// other nodes are described and located.
void Transpiler::UnknownNode(const Node* node) {
  if (node == nullptr) {
    AddErrorNoLocation(NewInternalError(ErrUnknownNodeType, std::string("absent node")));
    return;
  }
  AddError(NewInternalError(ErrUnknownNodeType, DescribeTypedNode(*node)), node);
}

void Transpiler::UnsupportedNode(const Node* node) { AddError(ErrUnsupportedNodeType, node); }

// Converts the top-level nodes one by one, sorts the results into the unit by their type, then
// adds the extra nodes as orphan comments. The result holds either a unit or problems: the loops
// go on after an error so that later problems are gathered too, but a single one is enough to
// withhold the unit.
TranspileResult TranspileFile(File& file) {
  Transpiler t(file);
  auto unit = jast::MakeNode<jast::CompilationUnit>();
  for (NodeRef& entry : file.Nodes) {
    // Null can mean an absent entry, a token or a failed conversion, so the branches below look at
    // entry as well to find the harmless semicolon.
    JRef<jast::Node> converted = t.HandleNode(entry.get());
    if (auto pkg = jast::As<jast::PackageDeclaration>(converted)) {
      unit->PackageDeclaration = pkg;
    } else if (auto imp = jast::As<jast::ImportDeclaration>(converted)) {
      // Created with the first import, so a file without imports leaves the list unset, not empty.
      // Types and OrphanComments follow the same rule.
      if (!unit->Imports) unit->Imports.emplace();
      unit->Imports->push_back(imp);
    } else if (converted && IsTypeDeclaration(*converted)) {
      if (!unit->Types) unit->Types.emplace();
      unit->Types->push_back(jast::As<jast::TypeDeclaration>(converted));
    } else if (auto mod = jast::As<jast::ModuleDeclaration>(converted)) {
      unit->Module = mod;
    } else if (const Token* tok = As<Token>(entry.get()); tok != nullptr && tok->Identifier == TokenSemicolon) {
      // A stray ";" between declarations is legal Java.
    } else if (converted) {
      // The node was converted but has no place at the top level of a file.
      t.AddError(ErrParse, converted.raw());
    } else {
      // The cause may have been reported already, and then this problem comes in addition: a kind
      // that Dispatch has no case for gives an UnknownNode problem with its position first and
      // this one after it.
      t.AddErrorNoLocation(ErrParse);
    }
  }
  // Extra nodes go through the same dispatch, but a comment is the one result accepted. The
  // problem is located by the parsed node, as the conversion may have given null.
  for (NodeRef& extra : file.ExtraNodes) {
    JRef<jast::Node> converted = t.HandleNode(extra.get());
    if (auto comment = jast::As<jast::Comment>(converted)) {
      if (!unit->OrphanComments) unit->OrphanComments.emplace();
      unit->OrphanComments->push_back(comment);
    } else {
      t.AddError(ErrParse, extra.get());
    }
  }
  if (unit->OrphanComments) {
    std::stable_sort(unit->OrphanComments->begin(), unit->OrphanComments->end(),
                     [](const JRef<jast::Comment>& a, const JRef<jast::Comment>& b) {
                       const jast::Range& ra = *a->NodeRange();
                       const jast::Range& rb = *b->NodeRange();
                       return ra.BeginLine < rb.BeginLine ||
                              (ra.BeginLine == rb.BeginLine && ra.BeginColumn < rb.BeginColumn);
                     });
  }
  TranspileResult result;
  // Checked after both loops, since extra nodes can add problems too. The list can be moved out
  // because t isn't used after this.
  if (!t.Errors().empty()) {
    result.Problems = std::move(t.Errors());
    return result;
  }
  result.CompilationUnit = unit;
  return result;
}

// Null in gives null out with no error, so callers can pass optional parts straight in. The
// accepted flag separates two null results: a kind with no case, which is reported here, and a
// known kind that yields nothing, such as a token, which isn't.
JRef<jast::Node> Transpiler::HandleNode(Node* n) {
  if (n == nullptr) return nullptr;
  bool accepted = false;
  JRef<jast::Node> out = Dispatch(n, false, accepted);
  if (!accepted) UnknownNode(n);
  return out;
}

// Admits a node only if it is in the expression family, and otherwise reports it and returns null.
// Passing true makes Dispatch wrap an Identifier in a NameExpr, where HandleNode would give the
// bare name: "a" in "a + 1" has to be an expression, "a" in "package a;" a name. The accepted flag
// isn't read, since the family test comes first.
JRef<jast::Expression> Transpiler::HandleExpression(Node* n) {
  if (n == nullptr) return nullptr;
  if (!IsExpression(*n)) {
    UnknownNode(n);
    return nullptr;
  }
  bool accepted = false;
  return jast::As<jast::Expression>(Dispatch(n, true, accepted));
}

// Works like HandleExpression but tests for the primary family, so a caller that takes no other
// expressions gets them reported. The result type is still the general jast::Expression.
JRef<jast::Expression> Transpiler::HandlePrimaryExpression(Node* n) {
  if (n == nullptr) return nullptr;
  if (!IsPrimaryExpression(*n)) {
    UnknownNode(n);
    return nullptr;
  }
  bool accepted = false;
  return jast::As<jast::Expression>(Dispatch(n, true, accepted));
}

// This handler and the two after it differ in the family they admit, not in the conversion that
// follows. asExpression is false, as no NameExpr is wanted where a type stands.
JRef<jast::Type> Transpiler::HandleType(Node* n) {
  if (n == nullptr) return nullptr;
  if (!IsType(*n)) {
    UnknownNode(n);
    return nullptr;
  }
  bool accepted = false;
  return jast::As<jast::Type>(Dispatch(n, false, accepted));
}

JRef<jast::Type> Transpiler::HandleUnannotatedType(Node* n) {
  if (n == nullptr) return nullptr;
  if (!IsUnannotatedType(*n)) {
    UnknownNode(n);
    return nullptr;
  }
  bool accepted = false;
  return jast::As<jast::Type>(Dispatch(n, false, accepted));
}

JRef<jast::Type> Transpiler::HandleSimpleType(Node* n) {
  if (n == nullptr) return nullptr;
  if (!IsSimpleType(*n)) {
    UnknownNode(n);
    return nullptr;
  }
  bool accepted = false;
  return jast::As<jast::Type>(Dispatch(n, false, accepted));
}

JRef<jast::ModuleDirective> Transpiler::HandleModuleDirective(Node* n) {
  if (n == nullptr) return nullptr;
  if (!IsModuleDirective(*n)) {
    UnknownNode(n);
    return nullptr;
  }
  bool accepted = false;
  return jast::As<jast::ModuleDirective>(Dispatch(n, false, accepted));
}

// Has its own switch in place of a family test, because several kinds need another result in
// statement position than Dispatch gives: declarations are wrapped, a switch changes its type and
// a lone semicolon becomes an EmptyStmt. The other statement kinds go to Dispatch unchanged.
JRef<jast::Statement> Transpiler::HandleStatement(Node* n) {
  if (n == nullptr) return nullptr;
  switch (n->Kind()) {
    case NodeKind::ClassDeclaration: {
      auto decl = HandleClassDeclaration(static_cast<ClassDeclaration*>(n));
      // Without this check a failed conversion would be dereferenced for its range just below.
      if (!decl) return nullptr;
      auto stmt = jast::MakeNode<jast::LocalClassDeclarationStmt>();
      stmt->Range = decl->Range;
      stmt->ClassDeclaration = decl;
      return stmt;
    }
    case NodeKind::RecordDeclaration: {
      auto decl = HandleRecordDeclaration(static_cast<RecordDeclaration*>(n));
      if (!decl) return nullptr;
      auto stmt = jast::MakeNode<jast::LocalRecordDeclarationStmt>();
      stmt->Range = decl->Range;
      stmt->RecordDeclaration = decl;
      return stmt;
    }
    case NodeKind::LocalVariableDeclaration: {
      // Has to be taken before endPoint is moved, because the statement includes the semicolon and
      // the declaration doesn't. For "int a;" at columns 8 to 14 the statement ends at column 14
      // and the declaration at 13. The test below keeps the column from going under zero.
      auto range = RangeOf(*n);
      // The declaration itself ends before its ";".
      if (n->endPoint.Column > 0) n->endPoint.Column -= 1;
      auto stmt = jast::MakeNode<jast::ExpressionStmt>();
      stmt->Range = range;
      // Runs after endPoint was shortened. The change stays in the parsed node, so handling the
      // same declaration here a second time would cut off another column.
      stmt->Expression = HandleLocalVariableDeclaration(static_cast<LocalVariableDeclaration*>(n));
      return stmt;
    }
    case NodeKind::SwitchExpression: {
      // One grammar kind for both: in statement position it is a switch statement.
      auto expr = HandleSwitchExpression(static_cast<SwitchExpression*>(n));
      // Selector and entries are carried over and the expression node itself is dropped, so both
      // forms share one handler for the switch body.
      auto stmt = jast::MakeNode<jast::SwitchStmt>();
      stmt->Range = expr->Range;
      stmt->Selector = expr->Selector;
      stmt->Entries = expr->Entries;
      return stmt;
    }
    case NodeKind::Token: {
      auto* tok = static_cast<Token*>(n);
      // Dispatch gives null for every token, so a semicolon has to be turned into a statement
      // here. Any other token in statement position is reported.
      if (tok->Identifier == TokenSemicolon) {
        auto stmt = jast::MakeNode<jast::EmptyStmt>();
        stmt->Range = RangeOf(*n);
        return stmt;
      }
      UnknownNode(n);
      return nullptr;
    }
    // Kinds that Dispatch converts to a statement already. CatchClause, FinallyClause and Resource
    // have cases in Dispatch but are left out, since they are parts of a "try" and can't stand
    // alone; here they fall to the default and are reported. A new statement kind needs a case
    // both here and in Dispatch.
    case NodeKind::AssertStatement:
    case NodeKind::Block:
    case NodeKind::BreakStatement:
    case NodeKind::ContinueStatement:
    case NodeKind::DoStatement:
    case NodeKind::EnhancedForStatement:
    case NodeKind::ExpressionStatement:
    case NodeKind::ForStatement:
    case NodeKind::IfStatement:
    case NodeKind::LabeledStatement:
    case NodeKind::ReturnStatement:
    case NodeKind::SynchronizedStatement:
    case NodeKind::ThrowStatement:
    case NodeKind::TryStatement:
    case NodeKind::TryWithResourcesStatement:
    case NodeKind::WhileStatement:
    case NodeKind::YieldStatement: {
      bool accepted = false;
      return jast::As<jast::Statement>(Dispatch(n, false, accepted));
    }
    default:
      UnknownNode(n);
      return nullptr;
  }
}

// Maps each kind tag to its handler. The casts rely on the tag matching the struct, since
// static_cast checks nothing at run time. asExpression matters for Identifier alone. Reporting a
// kind that has no case is left to the caller, through accepted.
JRef<jast::Node> Transpiler::Dispatch(Node* n, bool asExpression, bool& accepted) {
  accepted = true;
  // Counts nested calls, so the depth follows the nesting of the source as handlers convert their
  // parts. The destructor lowers the count on each return path, including the early ones, and
  // would do so even if a handler threw.
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(++d) {}
    ~DepthGuard() { --depth; }
  } guard(depth_);
  // Ends the recursion before deep nesting can exhaust the stack. A depth equal to the limit is
  // still handled, one more is not. accepted stays true here, so HandleNode adds no second problem
  // for the same node.
  if (depth_ > kMaxTranspileDepth) {
    AddError(ErrParse, static_cast<const Node*>(n));
    return nullptr;
  }
  switch (n->Kind()) {
    // Leaves.
    case NodeKind::BinaryIntegerLiteral:
      // The integer forms have a struct each, so Value is read here and one handler serves all
      // four. The two floating-point forms below work the same way.
      return HandleIntegerLiteral(n, static_cast<BinaryIntegerLiteral*>(n)->Value);
    case NodeKind::DecimalIntegerLiteral:
      return HandleIntegerLiteral(n, static_cast<DecimalIntegerLiteral*>(n)->Value);
    case NodeKind::HexIntegerLiteral:
      return HandleIntegerLiteral(n, static_cast<HexIntegerLiteral*>(n)->Value);
    case NodeKind::OctalIntegerLiteral:
      return HandleIntegerLiteral(n, static_cast<OctalIntegerLiteral*>(n)->Value);
    case NodeKind::DecimalFloatingPointLiteral:
      return HandleFloatingPointLiteral(n, static_cast<DecimalFloatingPointLiteral*>(n)->Value);
    case NodeKind::HexFloatingPointLiteral:
      return HandleFloatingPointLiteral(n, static_cast<HexFloatingPointLiteral*>(n)->Value);
    case NodeKind::CharacterLiteral:
      return HandleCharacterLiteral(static_cast<CharacterLiteral*>(n));
    case NodeKind::True:
      return HandleBoolean(n, true);
    case NodeKind::False:
      return HandleBoolean(n, false);
    case NodeKind::NullLiteral:
      return HandleNullLiteral(static_cast<NullLiteral*>(n));
    case NodeKind::StringLiteral:
      return HandleStringLiteral(static_cast<StringLiteral*>(n));
    case NodeKind::Identifier: {
      auto name = HandleIdentifier(static_cast<Identifier*>(n));
      if (!asExpression) return name;
      // An identifier is the one kind whose result depends on the caller. The wrapper and the name
      // inside it cover the same text.
      auto expr = jast::MakeNode<jast::NameExpr>();
      expr->Range = name->Range;
      expr->Name = name;
      return expr;
    }
    case NodeKind::ScopedIdentifier:
      return HandleScopedIdentifier(static_cast<ScopedIdentifier*>(n));
    case NodeKind::This:
      return HandleThis(static_cast<This*>(n));
    case NodeKind::Super:
      return HandleSuper(static_cast<Super*>(n));
    case NodeKind::BlockComment:
      return HandleBlockComment(static_cast<BlockComment*>(n));
    case NodeKind::LineComment:
      return HandleLineComment(static_cast<LineComment*>(n));
    case NodeKind::Token:
      HandleToken(static_cast<Token*>(n));
      // accepted is still true: a token is known but yields no node, so the caller has to decide
      // whether it is welcome, as TranspileFile does for semicolons.
      return nullptr;
    case NodeKind::RequiresModifier: {
      auto m = jast::MakeNode<jast::Modifier>();
      m->Range = RangeOf(*n);
      m->Keyword = static_cast<RequiresModifier*>(n)->Value;
      return m;
    }
    case NodeKind::Permits:
      // Known but without a result, so a "permits" clause that comes this way is passed over with
      // no error.
      return nullptr;
    // Packages and imports.
    case NodeKind::ImportDeclaration:
      return HandleImportDeclaration(static_cast<ImportDeclaration*>(n));
    case NodeKind::PackageDeclaration:
      return HandlePackageDeclaration(static_cast<PackageDeclaration*>(n));
    // Types.
    case NodeKind::BooleanType:
      return HandleBooleanType(static_cast<BooleanType*>(n));
    case NodeKind::VoidType:
      return HandleVoidType(static_cast<VoidType*>(n));
    case NodeKind::TypeIdentifier:
      return HandleTypeIdentifier(static_cast<TypeIdentifier*>(n));
    case NodeKind::AnnotatedType:
      return HandleAnnotatedType(static_cast<AnnotatedType*>(n));
    case NodeKind::ArrayType:
      return HandleArrayType(static_cast<ArrayType*>(n));
    case NodeKind::DimensionsExpr:
      return HandleDimensionsExpr(static_cast<DimensionsExpr*>(n));
    case NodeKind::FloatingPointType:
      return HandleFloatingPointType(static_cast<FloatingPointType*>(n));
    case NodeKind::GenericType:
      return HandleGenericType(static_cast<GenericType*>(n));
    case NodeKind::IntegralType:
      return HandleIntegralType(static_cast<IntegralType*>(n));
    case NodeKind::ScopedTypeIdentifier:
      return HandleScopedTypeIdentifier(static_cast<ScopedTypeIdentifier*>(n));
    case NodeKind::TypeParameter:
      return HandleTypeParameter(static_cast<TypeParameter*>(n));
    case NodeKind::Wildcard:
      return HandleWildcard(static_cast<Wildcard*>(n));
    // Type declarations.
    case NodeKind::AnnotationTypeDeclaration:
      return HandleAnnotationTypeDeclaration(static_cast<AnnotationTypeDeclaration*>(n));
    case NodeKind::AnnotationTypeElementDeclaration:
      return HandleAnnotationTypeElementDeclaration(static_cast<AnnotationTypeElementDeclaration*>(n));
    case NodeKind::ClassDeclaration:
      // Gives the bare declaration, as TranspileFile needs it. For a local class HandleStatement
      // calls the handler itself and wraps the result.
      return HandleClassDeclaration(static_cast<ClassDeclaration*>(n));
    case NodeKind::ConstantDeclaration:
      return HandleConstantDeclaration(static_cast<ConstantDeclaration*>(n));
    case NodeKind::EnumConstant:
      return HandleEnumConstant(static_cast<EnumConstant*>(n));
    case NodeKind::EnumDeclaration:
      return HandleEnumDeclaration(static_cast<EnumDeclaration*>(n));
    case NodeKind::InterfaceDeclaration:
      return HandleInterfaceDeclaration(static_cast<InterfaceDeclaration*>(n));
    case NodeKind::RecordDeclaration:
      return HandleRecordDeclaration(static_cast<RecordDeclaration*>(n));
    case NodeKind::StaticInitializer:
      return HandleStaticInitializer(static_cast<StaticInitializer*>(n));
    case NodeKind::Superclass:
      return HandleSuperclass(static_cast<Superclass*>(n));
    // Members.
    case NodeKind::Annotation:
      return HandleAnnotation(static_cast<Annotation*>(n));
    case NodeKind::CompactConstructorDeclaration:
      return HandleCompactConstructorDeclaration(static_cast<CompactConstructorDeclaration*>(n));
    case NodeKind::ConstructorBody:
      return HandleConstructorBody(static_cast<ConstructorBody*>(n));
    case NodeKind::ConstructorDeclaration:
      return HandleConstructorDeclaration(static_cast<ConstructorDeclaration*>(n));
    case NodeKind::ElementValueArrayInitializer:
      return HandleElementValueArrayInitializer(static_cast<ElementValueArrayInitializer*>(n));
    case NodeKind::ElementValuePair:
      return HandleElementValuePair(static_cast<ElementValuePair*>(n));
    case NodeKind::ExplicitConstructorInvocation:
      return HandleExplicitConstructorInvocation(static_cast<ExplicitConstructorInvocation*>(n));
    case NodeKind::FieldDeclaration:
      return HandleFieldDeclaration(static_cast<FieldDeclaration*>(n));
    case NodeKind::FormalParameter:
      return HandleFormalParameter(static_cast<FormalParameter*>(n));
    case NodeKind::MarkerAnnotation:
      return HandleMarkerAnnotation(static_cast<MarkerAnnotation*>(n));
    case NodeKind::MethodDeclaration:
      return HandleMethodDeclaration(static_cast<MethodDeclaration*>(n));
    case NodeKind::ReceiverParameter:
      return HandleReceiverParameter(static_cast<ReceiverParameter*>(n));
    case NodeKind::SpreadParameter:
      return HandleSpreadParameter(static_cast<SpreadParameter*>(n));
    // Statements.
    case NodeKind::AssertStatement:
      return HandleAssertStatement(static_cast<AssertStatement*>(n));
    case NodeKind::Block:
      return HandleBlock(static_cast<Block*>(n));
    case NodeKind::BreakStatement:
      return HandleBreakStatement(static_cast<BreakStatement*>(n));
    case NodeKind::CatchClause:
      return HandleCatchClause(static_cast<CatchClause*>(n));
    case NodeKind::CatchFormalParameter:
      return HandleCatchFormalParameter(static_cast<CatchFormalParameter*>(n));
    case NodeKind::CatchType:
      return HandleCatchType(static_cast<CatchType*>(n));
    case NodeKind::ContinueStatement:
      return HandleContinueStatement(static_cast<ContinueStatement*>(n));
    case NodeKind::DoStatement:
      return HandleDoStatement(static_cast<DoStatement*>(n));
    case NodeKind::EnhancedForStatement:
      return HandleEnhancedForStatement(static_cast<EnhancedForStatement*>(n));
    case NodeKind::ExpressionStatement:
      return HandleExpressionStatement(static_cast<ExpressionStatement*>(n));
    case NodeKind::FinallyClause:
      return HandleFinallyClause(static_cast<FinallyClause*>(n));
    case NodeKind::ForStatement:
      return HandleForStatement(static_cast<ForStatement*>(n));
    case NodeKind::IfStatement:
      return HandleIfStatement(static_cast<IfStatement*>(n));
    case NodeKind::LabeledStatement:
      return HandleLabeledStatement(static_cast<LabeledStatement*>(n));
    case NodeKind::LocalVariableDeclaration:
      // Leaves the node's end as it is. Cutting off the semicolon is done in HandleStatement,
      // which calls the handler directly.
      return HandleLocalVariableDeclaration(static_cast<LocalVariableDeclaration*>(n));
    case NodeKind::Resource:
      return HandleResource(static_cast<Resource*>(n));
    case NodeKind::ReturnStatement:
      return HandleReturnStatement(static_cast<ReturnStatement*>(n));
    case NodeKind::SynchronizedStatement:
      return HandleSynchronizedStatement(static_cast<SynchronizedStatement*>(n));
    case NodeKind::ThrowStatement:
      return HandleThrowStatement(static_cast<ThrowStatement*>(n));
    case NodeKind::TryStatement:
      return HandleTryStatement(static_cast<TryStatement*>(n));
    case NodeKind::TryWithResourcesStatement:
      return HandleTryWithResourcesStatement(static_cast<TryWithResourcesStatement*>(n));
    case NodeKind::WhileStatement:
      return HandleWhileStatement(static_cast<WhileStatement*>(n));
    case NodeKind::YieldStatement:
      return HandleYieldStatement(static_cast<YieldStatement*>(n));
    // Operators and parentheses.
    case NodeKind::ArrayAccess:
      return HandleArrayAccess(static_cast<ArrayAccess*>(n));
    case NodeKind::ArrayInitializer:
      return HandleArrayInitializer(static_cast<ArrayInitializer*>(n));
    case NodeKind::AssignmentExpression:
      return HandleAssignmentExpression(static_cast<AssignmentExpression*>(n));
    case NodeKind::BinaryExpression:
      return HandleBinaryExpression(static_cast<BinaryExpression*>(n));
    case NodeKind::ParenthesizedExpression:
      return HandleParenthesizedExpression(static_cast<ParenthesizedExpression*>(n));
    case NodeKind::TernaryExpression:
      return HandleTernaryExpression(static_cast<TernaryExpression*>(n));
    case NodeKind::UnaryExpression:
      return HandleUnaryExpression(static_cast<UnaryExpression*>(n));
    case NodeKind::UpdateExpression:
      return HandleUpdateExpression(static_cast<UpdateExpression*>(n));
    case NodeKind::ArrayCreationExpression:
      return HandleArrayCreationExpression(static_cast<ArrayCreationExpression*>(n));
    case NodeKind::CastExpression:
      return HandleCastExpression(static_cast<CastExpression*>(n));
    case NodeKind::InstanceofExpression:
      return HandleInstanceOfExpression(static_cast<InstanceofExpression*>(n));
    case NodeKind::LambdaExpression:
      return HandleLambdaExpression(static_cast<LambdaExpression*>(n));
    // Member access, calls and creation.
    case NodeKind::ClassLiteral:
      return HandleClassLiteral(static_cast<ClassLiteral*>(n));
    case NodeKind::FieldAccess:
      return HandleFieldAccess(static_cast<FieldAccess*>(n));
    case NodeKind::MethodInvocation:
      return HandleMethodInvocation(static_cast<MethodInvocation*>(n));
    case NodeKind::MethodReference:
      return HandleMethodReference(static_cast<MethodReference*>(n));
    case NodeKind::ObjectCreationExpression:
      return HandleObjectCreationExpression(static_cast<ObjectCreationExpression*>(n));
    // Switches and patterns.
    case NodeKind::SwitchExpression:
      return HandleSwitchExpression(static_cast<SwitchExpression*>(n));
    case NodeKind::Pattern:
      return HandlePattern(static_cast<Pattern*>(n));
    case NodeKind::SwitchBlockStatementGroup:
      return HandleSwitchBlockStatementGroup(static_cast<SwitchBlockStatementGroup*>(n));
    case NodeKind::SwitchRule:
      return HandleSwitchRule(static_cast<SwitchRule*>(n));
    // Modules.
    case NodeKind::ModuleDeclaration:
      return HandleModuleDeclaration(static_cast<ModuleDeclaration*>(n));
    case NodeKind::ExportsModuleDirective:
      return HandleExportsModuleDirective(static_cast<ExportsModuleDirective*>(n));
    case NodeKind::OpensModuleDirective:
      return HandleOpensModuleDirective(static_cast<OpensModuleDirective*>(n));
    case NodeKind::ProvidesModuleDirective:
      return HandleProvidesModuleDirective(static_cast<ProvidesModuleDirective*>(n));
    case NodeKind::RequiresModuleDirective:
      return HandleRequiresModuleDirective(static_cast<RequiresModuleDirective*>(n));
    case NodeKind::UsesModuleDirective:
      return HandleUsesModuleDirective(static_cast<UsesModuleDirective*>(n));
    default:
      // The sole place that clears the flag. HandleNode turns it into an UnknownNode problem; the
      // handlers that test a family first don't read it and just get null.
      accepted = false;
      return nullptr;
  }
}

}  // namespace kelvatrix::language::java::ast::treesitter
