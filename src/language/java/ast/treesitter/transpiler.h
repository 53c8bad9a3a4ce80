#pragma once
// The state and handlers of one conversion of a typed tree into the Java syntax tree;
// included by the transpile_*.cpp files only. Every handler takes a typed record that
// may be absent and then gives an absent result without a report.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/java/ast/nodes.h"
#include "language/java/ast/treesitter/file.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace jast = ::kelvatrix::language::java::ast;

template <class T>
using JRef = jast::Ref<T>;
template <class T>
using JList = jast::List<JRef<T>>;

/// Annotations and modifier keywords of a typed `Modifiers`.
struct ModifierLists {
  JList<jast::AnnotationExpr> Annotations;
  JList<jast::Modifier> Modifiers;
};

struct DeclaratorResult {
  JRef<jast::VariableDeclarator> Declarator;
  JList<jast::ArrayCreationLevel> Levels;
};

struct FormalParametersResult {
  JList<jast::Parameter> Parameters;
  JRef<jast::ReceiverParameter> Receiver;
};

struct AnnotationArguments {
  JList<jast::MemberValuePair> Pairs;
  JRef<jast::Expression> Value;
};

struct EnumBodyResult {
  JList<jast::BodyDeclaration> Members;
  JList<jast::EnumConstantDeclaration> Entries;
};

/// A Java range from typed points: lines and begin column plus one, end column as is.
std::shared_ptr<jast::Range> ConvertRange(const Point& start, const Point& end);
inline std::shared_ptr<jast::Range> RangeOf(const Node& n) { return ConvertRange(n.startPoint, n.endPoint); }

/// A short description of a typed node for the data of internal errors; the typed
/// tree does not outlive the conversion, so no reference to it is kept.
std::string DescribeTypedNode(const Node& n);

/// Puts annotations on the types that have an annotation list; others drop them.
void AddAnnotationsToType(const JRef<jast::Type>& type, JList<jast::AnnotationExpr> annotations);
/// A `var` type as the class type named "var" (sharing its range); others unchanged.
JRef<jast::Type> ConvertPotentialVarTypeToClassOrInterfaceType(const JRef<jast::Type>& type);

/// How deeply conversions may nest before a node is refused with a parse error instead
/// of overflowing the stack. Trees of the reader, which stops at 2,000 records, never
/// reach it (real sources do come near that: long string concatenations); converting
/// them that deep wants the large stack of analysis threads.
inline constexpr int kMaxTranspileDepth = 4000;

/// A converted dotted expression as a qualified name (a.b.c, this); null for every
/// other shape, which is not an error.
JRef<jast::Name> ObjectToName(const JRef<jast::Expression>& object);
JRef<jast::Name> FieldAccessExprToName(const JRef<jast::FieldAccessExpr>& access);
/// A qualified name as the class type of the same dotted shape.
JRef<jast::ClassOrInterfaceType> NameToType(const JRef<jast::Name>& name);

class Transpiler {
 public:
  explicit Transpiler(File& file) : file_(file) {}

  std::vector<kelvatrix::Error>& Errors() { return errors_; }

  // Errors.
  void AddError(const kelvatrix::Error& reason, const jast::Node* node);
  void AddError(const kelvatrix::Error& reason, const Node* node);
  void AddErrorNoLocation(const kelvatrix::Error& reason);
  /// Reports an internal error wrapping ErrUnknownNodeType, located at the node.
  void UnknownNode(const Node* node);
  /// Reports the bare ErrUnsupportedNodeType at the typed node.
  void UnsupportedNode(const Node* node);

  // Dispatch.
  JRef<jast::Node> HandleNode(Node* n);
  JRef<jast::Expression> HandleExpression(Node* n);
  JRef<jast::Expression> HandlePrimaryExpression(Node* n);
  JRef<jast::Statement> HandleStatement(Node* n);
  JRef<jast::Type> HandleType(Node* n);
  JRef<jast::Type> HandleUnannotatedType(Node* n);
  JRef<jast::Type> HandleSimpleType(Node* n);
  JRef<jast::ModuleDirective> HandleModuleDirective(Node* n);

  // Leaves: identifiers, literals, comments, tokens, operators.
  JRef<jast::Expression> HandleIntegerLiteral(const Node* n, const std::string& text);
  JRef<jast::DoubleLiteralExpr> HandleFloatingPointLiteral(const Node* n, const std::string& text);
  JRef<jast::CharLiteralExpr> HandleCharacterLiteral(const CharacterLiteral* n);
  JRef<jast::BooleanLiteralExpr> HandleBoolean(const Node* n, bool value);
  JRef<jast::NullLiteralExpr> HandleNullLiteral(const NullLiteral* n);
  JRef<jast::Expression> HandleStringLiteral(const StringLiteral* n);
  JRef<jast::SimpleName> HandleIdentifier(const Identifier* n);
  JRef<jast::Name> HandleIdentifierAsName(const Identifier* n);
  JRef<jast::Name> HandleScopedIdentifier(const ScopedIdentifier* n);
  /// An identifier or scoped identifier as a `Name`; other kinds are reported.
  JRef<jast::Name> HandleAnyName(Node* n);
  JRef<jast::ThisExpr> HandleThis(const This* n);
  JRef<jast::SuperExpr> HandleSuper(const Super* n);
  JRef<jast::Comment> HandleBlockComment(const BlockComment* n);
  JRef<jast::LineComment> HandleLineComment(const LineComment* n);
  void HandleToken(const Token* t);
  std::string HandleAssignmentExpressionOperator(const Token* t);
  std::string HandleBinaryExpressionOperator(const Token* t);
  std::string HandleUnaryExpressionOperator(const Token* t);

  // Packages and imports.
  JRef<jast::PackageDeclaration> HandlePackageDeclaration(PackageDeclaration* n);
  JRef<jast::ImportDeclaration> HandleImportDeclaration(ImportDeclaration* n);

  // Types.
  JRef<jast::PrimitiveType> HandleBooleanType(const BooleanType* n);
  JRef<jast::VoidType> HandleVoidType(const VoidType* n);
  JRef<jast::Type> HandleTypeIdentifier(const TypeIdentifier* n);
  JRef<jast::PrimitiveType> HandleIntegralType(const IntegralType* n);
  JRef<jast::PrimitiveType> HandleFloatingPointType(const FloatingPointType* n);
  JRef<jast::ClassOrInterfaceType> HandleScopedTypeIdentifier(ScopedTypeIdentifier* n);
  JRef<jast::ClassOrInterfaceType> HandleGenericType(GenericType* n);
  JList<jast::Type> HandleTypeArguments(TypeArguments* n);
  JRef<jast::WildcardType> HandleWildcard(Wildcard* n);
  JList<jast::TypeParameter> HandleTypeParameters(TypeParameters* n);
  JRef<jast::TypeParameter> HandleTypeParameter(TypeParameter* n);
  JList<jast::ClassOrInterfaceType> HandleTypeBound(TypeBound* n);
  JList<jast::Type> HandleTypeList(TypeList* n);
  JRef<jast::Type> HandleAnnotatedType(AnnotatedType* n);
  JRef<jast::ArrayType> HandleArrayType(ArrayType* n);
  JList<jast::ArrayCreationLevel> HandleDimensions(Dimensions* n);
  JRef<jast::ArrayCreationLevel> HandleDimensionsExpr(DimensionsExpr* n);
  JRef<jast::Type> HandleTypeDimensions(const std::shared_ptr<jast::Range>& nodeRange, JRef<jast::Type> type,
                                        const JList<jast::ArrayCreationLevel>& dimensions, const jast::Node* name);
  /// An annotation or marker annotation; other kinds give null without a report.
  JRef<jast::AnnotationExpr> HandleAnyAnnotation(Node* n);

  // Type declarations.
  JRef<jast::ClassOrInterfaceDeclaration> HandleClassDeclaration(ClassDeclaration* n);
  JRef<jast::ClassOrInterfaceDeclaration> HandleInterfaceDeclaration(InterfaceDeclaration* n);
  JRef<jast::EnumDeclaration> HandleEnumDeclaration(EnumDeclaration* n);
  JRef<jast::RecordDeclaration> HandleRecordDeclaration(RecordDeclaration* n);
  JRef<jast::AnnotationDeclaration> HandleAnnotationTypeDeclaration(AnnotationTypeDeclaration* n);
  JRef<jast::AnnotationMemberDeclaration> HandleAnnotationTypeElementDeclaration(AnnotationTypeElementDeclaration* n);
  JRef<jast::FieldDeclaration> HandleConstantDeclaration(ConstantDeclaration* n);
  JRef<jast::EnumConstantDeclaration> HandleEnumConstant(EnumConstant* n);
  JRef<jast::InitializerDeclaration> HandleStaticInitializer(StaticInitializer* n);
  JList<jast::BodyDeclaration> HandleClassBody(ClassBody* n);
  JList<jast::BodyDeclaration> HandleEnumBodyDeclarations(EnumBodyDeclarations* n);
  JList<jast::BodyDeclaration> HandleInterfaceBody(InterfaceBody* n);
  JList<jast::BodyDeclaration> HandleAnnotationTypeBody(AnnotationTypeBody* n);
  EnumBodyResult HandleEnumBody(EnumBody* n);
  JRef<jast::ClassOrInterfaceType> HandleSuperclass(Superclass* n);
  JList<jast::ClassOrInterfaceType> HandleSuperInterfaces(SuperInterfaces* n);
  JList<jast::ClassOrInterfaceType> HandleExtendsInterfaces(ExtendsInterfaces* n);

  // Members.
  ModifierLists HandleModifiers(Modifiers* n);
  JRef<jast::MarkerAnnotationExpr> HandleMarkerAnnotation(MarkerAnnotation* n);
  JRef<jast::AnnotationExpr> HandleAnnotation(Annotation* n);
  AnnotationArguments HandleAnnotationArgumentList(AnnotationArgumentList* n);
  JRef<jast::Expression> HandleElementValue(Node* n);
  JRef<jast::MemberValuePair> HandleElementValuePair(ElementValuePair* n);
  JRef<jast::ArrayInitializerExpr> HandleElementValueArrayInitializer(ElementValueArrayInitializer* n);
  JRef<jast::FieldDeclaration> HandleFieldDeclaration(FieldDeclaration* n);
  DeclaratorResult HandleVariableDeclarator(VariableDeclarator* n);
  JRef<jast::MethodDeclaration> HandleMethodDeclaration(MethodDeclaration* n);
  JList<jast::ReferenceType> HandleThrows(Throws* n);
  JRef<jast::ConstructorDeclaration> HandleConstructorDeclaration(ConstructorDeclaration* n);
  JRef<jast::BlockStmt> HandleConstructorBody(ConstructorBody* n);
  JRef<jast::ExplicitConstructorInvocationStmt> HandleExplicitConstructorInvocation(ExplicitConstructorInvocation* n);
  JRef<jast::CompactConstructorDeclaration> HandleCompactConstructorDeclaration(CompactConstructorDeclaration* n);
  FormalParametersResult HandleFormalParameters(FormalParameters* n);
  JRef<jast::Parameter> HandleFormalParameter(FormalParameter* n);
  JRef<jast::Parameter> HandleSpreadParameter(SpreadParameter* n);
  JRef<jast::ReceiverParameter> HandleReceiverParameter(ReceiverParameter* n);

  // Statements.
  JRef<jast::BlockStmt> HandleBlock(Block* n);
  JRef<jast::ExpressionStmt> HandleExpressionStatement(ExpressionStatement* n);
  JRef<jast::IfStmt> HandleIfStatement(IfStatement* n);
  JRef<jast::WhileStmt> HandleWhileStatement(WhileStatement* n);
  JRef<jast::DoStmt> HandleDoStatement(DoStatement* n);
  JRef<jast::ForStmt> HandleForStatement(ForStatement* n);
  JRef<jast::ForEachStmt> HandleEnhancedForStatement(EnhancedForStatement* n);
  JRef<jast::LabeledStmt> HandleLabeledStatement(LabeledStatement* n);
  JRef<jast::BreakStmt> HandleBreakStatement(BreakStatement* n);
  JRef<jast::ContinueStmt> HandleContinueStatement(ContinueStatement* n);
  JRef<jast::ReturnStmt> HandleReturnStatement(ReturnStatement* n);
  JRef<jast::ThrowStmt> HandleThrowStatement(ThrowStatement* n);
  JRef<jast::YieldStmt> HandleYieldStatement(YieldStatement* n);
  JRef<jast::AssertStmt> HandleAssertStatement(AssertStatement* n);
  JRef<jast::SynchronizedStmt> HandleSynchronizedStatement(SynchronizedStatement* n);
  JRef<jast::TryStmt> HandleTryStatement(TryStatement* n);
  JRef<jast::TryStmt> HandleTryWithResourcesStatement(TryWithResourcesStatement* n);
  JRef<jast::BlockStmt> HandleFinallyClause(FinallyClause* n);
  JRef<jast::CatchClause> HandleCatchClause(CatchClause* n);
  JRef<jast::Parameter> HandleCatchFormalParameter(CatchFormalParameter* n);
  JRef<jast::Type> HandleCatchType(CatchType* n);
  JList<jast::Expression> HandleResourceSpecification(ResourceSpecification* n);
  JRef<jast::Expression> HandleResource(Resource* n);
  JRef<jast::VariableDeclarationExpr> HandleLocalVariableDeclaration(LocalVariableDeclaration* n);

  // Operators, parentheses, argument lists and array initializers.
  JRef<jast::EnclosedExpr> HandleParenthesizedExpression(ParenthesizedExpression* n);
  JRef<jast::EnclosedExpr> HandleCondition(Condition* n);
  JList<jast::Expression> HandleArgumentList(ArgumentList* n);
  JRef<jast::ArrayInitializerExpr> HandleArrayInitializer(ArrayInitializer* n);
  JRef<jast::ArrayAccessExpr> HandleArrayAccess(ArrayAccess* n);
  JRef<jast::AssignExpr> HandleAssignmentExpression(AssignmentExpression* n);
  JRef<jast::BinaryExpr> HandleBinaryExpression(BinaryExpression* n);
  JRef<jast::UnaryExpr> HandleUnaryExpression(UnaryExpression* n);
  JRef<jast::UnaryExpr> HandleUpdateExpression(UpdateExpression* n);
  JRef<jast::ConditionalExpr> HandleTernaryExpression(TernaryExpression* n);
  // Array creation, casts, instanceof and lambdas.
  JRef<jast::ArrayCreationExpr> HandleArrayCreationExpression(ArrayCreationExpression* n);
  JRef<jast::CastExpr> HandleCastExpression(CastExpression* n);
  JRef<jast::InstanceOfExpr> HandleInstanceOfExpression(InstanceofExpression* n);
  JRef<jast::LambdaExpr> HandleLambdaExpression(LambdaExpression* n);
  JList<jast::Parameter> HandleInferredParameters(InferredParameters* n);

  // Member access, calls and object creation.
  /// A `FieldAccessExpr`, or the `ThisExpr` or `ClassExpr` of the qualified forms.
  JRef<jast::Expression> HandleFieldAccess(FieldAccess* n);
  JRef<jast::ClassExpr> HandleClassLiteral(ClassLiteral* n);
  JRef<jast::MethodCallExpr> HandleMethodInvocation(MethodInvocation* n);
  JRef<jast::MethodReferenceExpr> HandleMethodReference(MethodReference* n);
  JRef<jast::ObjectCreationExpr> HandleObjectCreationExpression(ObjectCreationExpression* n);

  // Switches and case-label patterns.
  JRef<jast::SwitchExpr> HandleSwitchExpression(SwitchExpression* n);
  JList<jast::SwitchEntry> HandleSwitchBlock(SwitchBlock* n);
  JRef<jast::SwitchEntry> HandleSwitchBlockStatementGroup(SwitchBlockStatementGroup* n);
  JRef<jast::SwitchEntry> HandleSwitchRule(SwitchRule* n);
  JList<jast::Expression> HandleSwitchLabel(SwitchLabel* n);
  JRef<jast::PatternExpr> HandlePattern(Pattern* n);
  JRef<jast::PatternExpr> HandleTypePattern(TypePattern* n);

  // Modules.
  JRef<jast::ModuleDeclaration> HandleModuleDeclaration(ModuleDeclaration* n);
  JList<jast::ModuleDirective> HandleModuleBody(ModuleBody* n);
  JRef<jast::ModuleRequiresDirective> HandleRequiresModuleDirective(RequiresModuleDirective* n);
  JRef<jast::ModuleExportsDirective> HandleExportsModuleDirective(ExportsModuleDirective* n);
  JRef<jast::ModuleOpensDirective> HandleOpensModuleDirective(OpensModuleDirective* n);
  JRef<jast::ModuleUsesDirective> HandleUsesModuleDirective(UsesModuleDirective* n);
  JRef<jast::ModuleProvidesDirective> HandleProvidesModuleDirective(ProvidesModuleDirective* n);
  /// An identifier or scoped identifier in a module name slot; an empty slot is
  /// reported only when `required`.
  JRef<jast::Name> HandleModuleName(Node* n, bool required);

 private:
  /// The in-place conversions and the handlers shared by the dispatchers; `asExpression`
  /// wraps an identifier in a `NameExpr`. Null `accepted` means the kind has no case.
  JRef<jast::Node> Dispatch(Node* n, bool asExpression, bool& accepted);

  File& file_;
  std::vector<kelvatrix::Error> errors_;
  int depth_ = 0;
};

}  // namespace kelvatrix::language::java::ast::treesitter
