/*
 * Routes a node to the printer of its family: compilation unit parts, declarations, comments,
 * statements, types or expressions. FormatKind does nothing but choose, and the printer it calls
 * switches on the same kind again to find the exact format. The result of that printer is returned
 * unchanged, so errors pass straight through to the caller.
 */
#include "language/java/ast/printer_formats.h"

#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast {

// The groups follow the printers and not Java's grammar: CatchClause and SwitchEntry count as
// statements, Parameter and VariableDeclarator as declarations. A kind listed in the wrong group
// reaches a printer that has no case for it.
Error FormatKind(Formatter& f, Node& n) {
  switch (n.KindOf()) {
    case NodeKind::CompilationUnit:
    case NodeKind::PackageDeclaration:
    case NodeKind::ImportDeclaration:
    case NodeKind::Name:
    case NodeKind::SimpleName:
    case NodeKind::Modifier:
    case NodeKind::ModuleDeclaration:
    case NodeKind::ModuleExportsDirective:
    case NodeKind::ModuleOpensDirective:
    case NodeKind::ModuleProvidesDirective:
    case NodeKind::ModuleRequiresDirective:
    case NodeKind::ModuleUsesDirective:
      return FormatUnitKind(f, n);
    case NodeKind::AnnotationDeclaration:
    case NodeKind::AnnotationMemberDeclaration:
    case NodeKind::ClassOrInterfaceDeclaration:
    case NodeKind::CompactConstructorDeclaration:
    case NodeKind::ConstructorDeclaration:
    case NodeKind::EnumConstantDeclaration:
    case NodeKind::EnumDeclaration:
    case NodeKind::FieldDeclaration:
    case NodeKind::InitializerDeclaration:
    case NodeKind::MethodDeclaration:
    case NodeKind::Parameter:
    case NodeKind::ReceiverParameter:
    case NodeKind::RecordDeclaration:
    case NodeKind::VariableDeclarator:
      return FormatDeclarationKind(f, n);
    case NodeKind::BlockComment:
    case NodeKind::JavadocComment:
    case NodeKind::LineComment:
      return FormatCommentKind(f, n);
    case NodeKind::AssertStmt:
    case NodeKind::BlockStmt:
    case NodeKind::BreakStmt:
    case NodeKind::CatchClause:
    case NodeKind::ContinueStmt:
    case NodeKind::DoStmt:
    case NodeKind::EmptyStmt:
    case NodeKind::ExplicitConstructorInvocationStmt:
    case NodeKind::ExpressionStmt:
    case NodeKind::ForEachStmt:
    case NodeKind::ForStmt:
    case NodeKind::IfStmt:
    case NodeKind::LabeledStmt:
    case NodeKind::LocalClassDeclarationStmt:
    case NodeKind::LocalRecordDeclarationStmt:
    case NodeKind::ReturnStmt:
    case NodeKind::SwitchEntry:
    case NodeKind::SwitchStmt:
    case NodeKind::SynchronizedStmt:
    case NodeKind::ThrowStmt:
    case NodeKind::TryStmt:
    case NodeKind::WhileStmt:
    case NodeKind::YieldStmt:
      return FormatStatementKind(f, n);
    case NodeKind::ArrayType:
    case NodeKind::ClassOrInterfaceType:
    case NodeKind::IntersectionType:
    case NodeKind::PrimitiveType:
    case NodeKind::TypeParameter:
    case NodeKind::UnionType:
    case NodeKind::UnknownType:
    case NodeKind::VarType:
    case NodeKind::VoidType:
    case NodeKind::WildcardType:
      return FormatTypeKind(f, n);
    default:
      // Expressions are not listed, so they arrive here together with annotation uses and NewLine.
      // A new kind of another family that is forgotten above also lands here, and ends in the
      // panic "not an expression kind" unless the expression printer knows it.
      return FormatExpressionKind(f, n);
  }
}

}  // namespace kelvatrix::language::java::ast
