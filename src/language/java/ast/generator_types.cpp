// Java types of model types, variable declarations and assignments.
#include "language/java/ast/boxed_types.h"
#include "language/java/ast/generator.h"
#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

// A dotted name stays whole in one SimpleName: "java.util.List" is a single identifier, not a
// chain of scopes. declareVariable relies on this when it compares the identifier with
// "java.lang.Class".
Ref<ClassOrInterfaceType> NewClassType(std::string name) {
  auto t = MakeNode<ClassOrInterfaceType>();
  t->Name = MakeNode<SimpleName>(std::move(name));
  return t;
}

Ref<PrimitiveType> NewPrimitive(std::string_view primitive) {
  auto t = MakeNode<PrimitiveType>();
  t->Type = PrimitiveTypePrimitive(primitive);
  return t;
}

// The Java primitive of a predefined model primitive type; only range-free shared
// types match.
std::string_view JavaPrimitiveOf(const m::TypePrimitive& t) {
  // Holds the addresses of the shared nodes, not copies, so each lookup reads the nodes as they
  // are at that moment.
  static const std::pair<const m::Ref<m::TypePrimitive>*, std::string_view> table[] = {
      {&m::TypeBoolean, PrimitiveTypePrimitiveBoolean}, {&m::TypeCharacterUnsigned16, PrimitiveTypePrimitiveCharacter},
      {&m::TypeFloat32, PrimitiveTypePrimitiveFloat},   {&m::TypeFloat64, PrimitiveTypePrimitiveDouble},
      {&m::TypeInteger8, PrimitiveTypePrimitiveByte},   {&m::TypeInteger16, PrimitiveTypePrimitiveShort},
      {&m::TypeInteger32, PrimitiveTypePrimitiveInteger}, {&m::TypeInteger64, PrimitiveTypePrimitiveLong},
  };
  // Compares by value rather than by pointer, so a separately built node with equal contents
  // matches too.
  auto value = ValueOfPrimitiveType(t);
  for (const auto& [shared, primitive] : table) {
    if (ValueOfPrimitiveType(**shared) == value) return primitive;
  }
  // An empty view means that no Java primitive fits, for example for an unsigned 32-bit integer;
  // the caller turns it into ErrUnsupportedType.
  return {};
}

// Used for error text, so it has to cope with a missing type or a missing name.
std::string Describe(const Ref<ClassOrInterfaceType>& t) {
  return "ClassOrInterfaceType(" + (t && t->Name ? t->Name->Identifier : std::string()) + ")";
}

}  // namespace

// Tries the model's type kinds one after another and calls itself for the types nested inside. The
// first error found in a nested type is returned unchanged with a null type, so callers must test
// the error before using the result. Nothing is resolved through aliases here; a caller that may
// hold one has to resolve it first.
std::pair<Ref<Type>, Error> Generator::ConvertTypeToJavaType(const m::Ref<m::Type>& type) {
  using R = std::pair<Ref<Type>, Error>;
  if (!type) return R{nullptr, NewInternalError(ErrUnsupportedType, type)};
  if (auto p = m::As<m::TypePrimitive>(type)) {
    // Tested before the table because the model's string is a primitive while Java's is a class.
    if (ValueOfPrimitiveType(*p) == ValueOfPrimitiveType(*m::TypeString32WithUCS2)) return R{NewClassType("String"), nullptr};
    std::string_view primitive = JavaPrimitiveOf(*p);
    if (primitive.empty()) return R{nullptr, NewInternalError(ErrUnsupportedType, type)};
    return R{NewPrimitive(primitive), nullptr};
  }
  if (auto a = m::As<m::TypeArray>(type)) {
    // Nested arrays build up through the recursion: an array of an array of 32-bit integers
    // converts the inner one to int[] and then wraps it as int[][].
    auto [component, err] = ConvertTypeToJavaType(a->Type);
    if (err) return R{nullptr, err};
    auto array = MakeNode<ArrayType>();
    array->ComponentType = component;
    array->Origin = ArrayTypeOriginType;
    return R{array, nullptr};
  }
  if (auto e = m::As<m::TypeEnum>(type)) return R{NewClassType(ConvertToJavaFQN(e->Name)), nullptr};
  if (auto g = m::As<m::TypeGenericInstance>(type)) {
    // The generic part may be wrapped in a pointer, which is stripped first. A type without a
    // name, such as an array, cannot carry type arguments and is an error.
    auto named = m::As<m::TypeNamed>(m::ResolvePointer(g->Type));
    if (!named) return R{nullptr, NewInternalError(ErrNotATypeNamed, type)};
    // A copy, because the outer class's share is erased from it below and the model node must stay
    // as it is. An absent list counts as empty.
    std::vector<m::Ref<m::Type>> arguments = g->TypeArguments.value_or(std::vector<m::Ref<m::Type>>{});
    // An inner class of a generic class takes its outer class's parameters first; Java
    // names it through the outer class's instance (Outer<A>.Inner).
    auto [outer, oerr] = GenericOuterOfInnerClass(named->TypeName());
    if (oerr) return R{nullptr, oerr};
    // Zero when there is no outer class, so the split below is not attempted.
    const std::size_t outerArity = outer && outer->TypeParameters ? outer->TypeParameters->size() : 0;
    // Splits the arguments between the two classes. With one parameter on Outer and the arguments
    // [String, Integer], String goes to the scope and Integer stays, giving
    // Outer<String>.Inner<Integer>. If there are fewer arguments than outer parameters, no split
    // is possible and the flat form further down is used.
    if (outer && outerArity > 0 && arguments.size() >= outerArity) {
      std::vector<m::Ref<m::Type>> leading(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(outerArity));
      // Goes through the generic branch again, so an outer class that is itself inside a generic
      // class gets its own scope in turn.
      auto [scope, serr] = ConvertTypeToJavaType(
          m::MakeNode<m::TypeGenericInstance>(m::MakeNode<m::TypeReference>(outer->Name), std::move(leading), false));
      if (serr) return R{nullptr, serr};
      const std::string outerName = ConvertToJavaFQN(outer->Name);
      std::string inner = ConvertToJavaFQN(named->TypeName());
      // The dot in the prefix keeps a.Outer from matching a.OuterOther. For a.Outer.Inner the
      // eight characters of "a.Outer." go, and Inner is left to follow the scope.
      if (inner.starts_with(outerName + ".")) inner.erase(0, outerName.size() + 1);
      auto cls = NewClassType(std::move(inner));
      cls->Scope = As<ClassOrInterfaceType>(scope);
      if (!cls->Scope) return R{nullptr, NewInternalError(ErrNotATypeNamed, type)};
      arguments.erase(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(outerArity));
      // If the outer class took every argument, TypeArguments stays unset and the inner name is
      // written without a list.
      if (!arguments.empty()) {
        cls->TypeArguments.emplace();
        for (const auto& argument : arguments) {
          auto [t, err] = ConvertTypeToJavaType(argument);
          if (err) return R{nullptr, err};
          cls->TypeArguments->push_back(t);
        }
      }
      return R{cls, nullptr};
    }
    auto cls = NewClassType(ConvertToJavaFQN(named->TypeName()));
    // Tests for presence, not size: a present but empty model list gives a present but empty Java
    // list, while an absent one leaves the field unset.
    if (g->TypeArguments) {
      cls->TypeArguments.emplace();
      for (const auto& argument : *g->TypeArguments) {
        auto [t, err] = ConvertTypeToJavaType(argument);
        if (err) return R{nullptr, err};
        cls->TypeArguments->push_back(t);
      }
    }
    return R{cls, nullptr};
  }
  // Java has no pointer syntax for classes, so the pointer vanishes and only its target is
  // converted.
  if (auto p = m::As<m::TypePointer>(type)) return ConvertTypeToJavaType(p->Type);
  // EnumName turns the name of an enum's companion class into that of the enum:
  // com/example/@@Color becomes com.example.Color.
  if (auto r = m::As<m::TypeReference>(type)) return R{NewClassType(ConvertToJavaFQN(EnumName(r->Name))), nullptr};
  if (auto u = m::As<m::TypeUnsupported>(type)) {
    // The default name only says that the type is unknown, so there is nothing to write in Java.
    // Any other name is taken as a class name.
    if (u->Name == m::TypeUnsupportedDefaultName) return R{nullptr, NewInternalError(ErrUnsupportedType, type)};
    return R{NewClassType(ConvertToJavaFQN(u->Name)), nullptr};
  }
  if (auto w = m::As<m::TypeWildcard>(type)) {
    auto wildcard = MakeNode<WildcardType>();
    // A Java wildcard has at most one bound, so the lower bound wins and the upper one is looked
    // at only when there is no lower one.
    if (w->AncestorOf) {
      auto [t, err] = ConvertTypeToJavaType(w->AncestorOf);
      if (err) return R{nullptr, err};
      // A primitive fails this cast, since Java allows only reference types as bounds; a 32-bit
      // integer as bound ends in ErrNotATypeReference.
      auto reference = As<ReferenceType>(t);
      // The model's bound names the offending type better than the Java node could.
      if (!reference) return R{nullptr, NewInternalError(ErrNotATypeReference, w->AncestorOf)};
      wildcard->SuperType = reference;
    } else if (w->DescendantOf &&
               m::CompareNodes(m::ResolvePointer(w->DescendantOf).raw(), TypeReferenceClassJavaLangObject().raw()) != 0) {
      // Reached only for a bound other than java.lang.Object. Since "? extends Object" means the
      // same as "?", that bound is dropped, also when it is wrapped in a pointer.
      auto [t, err] = ConvertTypeToJavaType(w->DescendantOf);
      if (err) return R{nullptr, err};
      auto reference = As<ReferenceType>(t);
      if (!reference) return R{nullptr, NewInternalError(ErrNotATypeReference, w->DescendantOf)};
      wildcard->ExtendedType = reference;
    }
    return R{wildcard, nullptr};
  }
  // Model classes, type parameters, aliases and variadic parameters end here. A TypeStruct has to
  // go through TypeStructAsClassOrInterfaceType instead.
  return R{nullptr, NewInternalError(ErrUnsupportedType, type)};
}

// Returns the outer class only if both it and the inner class have type parameters. A null class
// with a null error is the normal answer for all other names, so callers must check the two
// separately.
std::pair<m::Ref<m::TypeStruct>, Error> Generator::GenericOuterOfInnerClass(const std::string& name) {
  using R = std::pair<m::Ref<m::TypeStruct>, Error>;
  if (Scope == nullptr) return R{nullptr, nullptr};
  auto cls = m::As<m::TypeStruct>(Scope->Get(name));
  if (!cls || !cls->TypeParameters || cls->TypeParameters->empty()) return R{nullptr, nullptr};
  // An inner class is recognised by its field for the outer instance; a nested class without that
  // field is treated as standing alone.
  auto field = cls->Field(*Scope, OuterIdentifier);
  if (!field) return R{nullptr, nullptr};
  auto [outer, err] = m::ResolveStruct(*Scope, field->Type);
  if (err) return R{nullptr, err};
  if (!outer || !outer->TypeParameters || outer->TypeParameters->empty()) return R{nullptr, nullptr};
  return R{outer, nullptr};
}

// Names a model class with the type arguments currently bound in the scope, not with its
// parameters: if T is bound to java/lang/String, Box<T> comes out as Box<java.lang.String>.
// Classes without parameters return before the scope is touched; generic ones need a scope.
std::pair<Ref<ClassOrInterfaceType>, Error> Generator::TypeStructAsClassOrInterfaceType(const m::Ref<m::TypeStruct>& cls) {
  using R = std::pair<Ref<ClassOrInterfaceType>, Error>;
  if (!cls) return R{nullptr, NewInternalError(ErrNotATypeStruct, cls)};
  std::string name = IsEnumCompanion(cls) ? EnumName(cls->Name) : cls->Name;
  auto out = NewClassType(ConvertToJavaFQN(name));
  if (!cls->TypeParameters || cls->TypeParameters->empty()) return R{out, nullptr};
  std::vector<m::Ref<m::Type>> arguments;
  for (const auto& parameter : *cls->TypeParameters) {
    if (!parameter) continue;
    auto [bound, err] = Scope->GetType(parameter->Name);
    if (err) return R{nullptr, err};
    // Keeps a lookup that reports no error but finds no type from putting a null argument into the
    // list.
    if (!bound) return R{nullptr, NewInternalError(ErrTypeParameterNotDefined, parameter)};
    arguments.push_back(bound);
  }
  // Asked before the arguments are attached to out: for an inner class of a generic class the
  // arguments belong partly to the outer name, so out is dropped and the instance conversion
  // builds the whole type.
  auto [outer, oerr] = GenericOuterOfInnerClass(cls->Name);
  if (oerr) return R{nullptr, oerr};
  if (outer) {
    // Named through the outer class's instance, as the instance types are.
    auto [t, err] = ConvertTypeToJavaType(
        m::MakeNode<m::TypeGenericInstance>(m::MakeNode<m::TypeReference>(cls->Name), std::move(arguments), false));
    if (err) return R{nullptr, err};
    auto named = As<ClassOrInterfaceType>(t);
    if (!named) return R{nullptr, NewInternalError(ErrNotATypeStruct, cls)};
    return R{named, nullptr};
  }
  out->TypeArguments.emplace();
  for (const auto& argument : arguments) {
    auto [t, convErr] = ConvertTypeToJavaType(argument);
    if (convErr) return R{nullptr, convErr};
    out->TypeArguments->push_back(t);
  }
  return R{out, nullptr};
}

// Builds a declarator without an initializer, which the callers fill in. Names that exist only in
// the model, such as "@@outer", are rejected here for both the variable and its class, before they
// can reach Java source.
std::pair<Ref<VariableDeclarator>, Error> Generator::declareVariable(const m::Ref<m::Type>& type, const std::string& name) {
  using R = std::pair<Ref<VariableDeclarator>, Error>;
  if (invalidIdentifier(name)) return R{nullptr, NewInternalError(ErrMalformedData, name)};
  auto [javaType, err] = ConvertTypeToJavaType(type);
  if (err) return R{nullptr, err};
  if (auto cls = As<ClassOrInterfaceType>(javaType)) {
    // The conditional yields a copy whose life the reference extends, so id stays valid when
    // javaType is replaced below.
    const std::string& id = cls->Name ? cls->Name->Identifier : std::string();
    if (invalidIdentifier(id)) return R{nullptr, NewInternalError(ErrMalformedData, Describe(cls))};
    if (id == "java.lang.Class") {
      // The raw class type: a type argument taken from the model rarely matches.
      javaType = NewClassType("java.lang.Class");
      if (FileHandler != nullptr) FileHandler->AddFQNSimplificationCandidate("java.lang.Class");
    }
  }
  return R{MakeNode<VariableDeclarator>(javaType, MakeNode<SimpleName>(name), nullptr), nullptr};
}

namespace {

// Puts exactly one declarator in each statement, so a comment or initializer belongs to one
// variable.
Ref<ExpressionStmt> DeclarationStatement(const Ref<VariableDeclarator>& declarator) {
  auto declaration = MakeNode<VariableDeclarationExpr>();
  declaration->Variables.emplace({declarator});
  return MakeNode<ExpressionStmt>(declaration);
}

}  // namespace

StatementsResult Generator::VariableDeclarationWithAssignment(const m::Ref<m::Type>& type, const std::string& name,
                                                              const m::Ref<m::Expression>& value,
                                                              const std::string& comment) {
  auto [declarator, err] = declareVariable(type, name);
  if (err) return {{}, err};
  // The variable's own name is passed as the target, so that statements which come with the value
  // can refer to it.
  GeneratedValue v = Literal(MakeNode<NameExpr>(MakeNode<SimpleName>(name)), type, value);
  if (v.Err) return {{}, v.Err};
  declarator->Initializer = v.Expr;
  auto statement = DeclarationStatement(declarator);
  if (!comment.empty()) statement->Comment = MakeNode<LineComment>(comment);
  StatementsResult out;
  // Order matters: the set-up prepares what the initializer uses, and the follow-up may use the
  // variable, which exists only after its declaration.
  out.Statements = std::move(v.Setup);
  out.Statements.push_back(statement);
  out.Statements.insert(out.Statements.end(), v.FollowUp.begin(), v.FollowUp.end());
  return out;
}

StatementsResult Generator::VariableDeclarationWithInitializer(const m::Ref<m::Type>& type, const std::string& name,
                                                               const std::string& outerClassVariableName,
                                                               const Ref<Expression>& initializer,
                                                               const std::vector<Ref<Statement>>& outerClassStatements) {
  auto [declarator, err] = declareVariable(type, name);
  if (err) return {{}, err};
  declarator->Initializer = initializer;
  auto statement = DeclarationStatement(declarator);
  // Only an object creation can be qualified with an outer instance. For any other initializer,
  // such as a call, or without an outer variable name, the outer class's statements are left out
  // and the declaration stands alone.
  auto creation = As<ObjectCreationExpr>(initializer);
  if (!creation || outerClassVariableName.empty()) return {{statement}, nullptr};
  auto named = m::As<m::TypeNamed>(type);
  if (!named) return {{}, NewInternalError(ErrNotATypeNamed, type)};
  // Changes the node the caller passed in, not a copy. The result is a qualified creation such as
  // "outerClass.new Inner()".
  creation->Scope = MakeNode<NameExpr>(MakeNode<SimpleName>(outerClassVariableName));
  if (creation->Type) {
    // An inner class is named relative to its outer instance.
    if (!creation->Type->Name) creation->Type->Name = MakeNode<SimpleName>();
    creation->Type->Name->Identifier = ConvertPackagePathToJavaPackagePath(named->TypeName());
  }
  StatementsResult out;
  // The outer class's statements come first because the creation expression reads the variable
  // named in its scope.
  out.Statements = outerClassStatements;
  out.Statements.push_back(statement);
  return out;
}

// The map is sorted by name, so the same globals give the same statements in the same order. The
// first error discards whatever was already collected.
StatementsResult Generator::GlobalAssignments(const std::map<std::string, m::Ref<m::Expression>>& globals) {
  StatementsResult out;
  for (const auto& [name, value] : globals) {
    m::Ref<m::Node> found = Scope->Get(name);
    if (!found) return {{}, NewInternalError(ErrUnknownNode, name)};
    auto variable = m::As<m::Variable>(found);
    // A name that leads to something other than a variable, such as a class, gives a null cast and
    // so the same error as an instance field.
    if (!variable || !variable->IsStatic()) return {{}, NewInternalError(ErrNotAStaticVariable, name)};
    // Must come before VariableAssignment, which reports a final field as an error; here a final
    // global is passed over silently.
    if (variable->IsFinal()) continue;
    // Every value the test relies on is set, defaults too: an earlier test of the run
    // may have left the field changed.
    auto [needed, err] = assignmentValue(variable, value, true);
    if (err) return {{}, err};
    // The result only decides whether an assignment is written; VariableAssignment is given the
    // original value.
    if (!needed) continue;
    // The declaring class is derived from the variable's name: a/Config//count leads to a/Config,
    // which must itself be in the scope.
    std::string classPath = m::SymbolDeclaringType(name);
    m::Ref<m::Node> classNode = Scope->Get(classPath);
    auto cls = m::As<m::TypeStruct>(classNode);
    // Reports the node that was found under the path, or the path itself if there was none.
    if (!cls) return {{}, NewInternalError(ErrNotATypeStruct, classNode ? reflect::Any(classNode) : reflect::Any(classPath))};
    GeneratedValue v =
        VariableAssignment(MakeNode<NameExpr>(MakeNode<SimpleName>(ConvertToJavaFQN(classPath))), cls, variable, value);
    if (v.Err) return {{}, v.Err};
    out.Statements.insert(out.Statements.end(), v.Setup.begin(), v.Setup.end());
    // The expression is null when the field was set through reflection; the set-up statements then
    // already contain the write.
    if (v.Expr) out.Statements.push_back(MakeNode<ExpressionStmt>(v.Expr));
    out.Statements.insert(out.Statements.end(), v.FollowUp.begin(), v.FollowUp.end());
  }
  return out;
}

// Assigns to a plain name if scope is null and to a field of scope otherwise. The result is either
// an assignment in Expr or, for a field set through reflection, a null Expr with the write in
// Setup, so callers must check Expr before making a statement of it. cls is used only for fields.
GeneratedValue Generator::VariableAssignment(const Ref<Expression>& scope, const m::Ref<m::TypeStruct>& cls,
                                             const m::Ref<m::Variable>& variable, const m::Ref<m::Expression>& value) {
  if (!variable) return {{}, nullptr, {}, NewInternalError(ErrMalformedData, variable)};
  if (variable->IsFinal()) return {{}, nullptr, {}, NewInternalError(ErrCannotAssignToFinalField, variable)};
  // Aliases and variadic parameters are resolved up front, as ConvertTypeToJavaType has no branch
  // for either.
  auto [resolved, err] = m::resolve(*Scope, variable->Type, m::kAliasesAndVariadic);
  if (err) return {{}, nullptr, {}, err};
  // Drops the mark that tells apart variables of the same name, so a/Config//over!bbb... is
  // written as over.
  std::string name = StripOverloadMark(variable->Name);
  // Replaces only the expression; the set-up and follow-up statements of the value travel along
  // unchanged.
  auto assign = [](Ref<Expression> target, GeneratedValue v) {
    v.Expr = MakeNode<AssignExpr>(std::move(target), v.Expr, AssignExprOperatorAssign);
    return v;
  };
  if (!scope) {
    auto target = MakeNode<NameExpr>(MakeNode<SimpleName>(name));
    GeneratedValue v = Literal(target, resolved, value);
    if (v.Err) return v;
    // An array value needs this step: "{ 1, 2 }" is legal in a Java declaration but not in an
    // assignment, which needs "new int[]{ 1, 2 }".
    v.Expr = asAssignedValue(resolved, v.Expr);
    return assign(target, std::move(v));
  }
  auto target = MakeNode<FieldAccessExpr>();
  target->Scope = scope;
  // The scope already names the class, so only the last part of the name is kept: a/Config//count
  // gives count.
  target->Name = MakeNode<SimpleName>(m::FunctionName(name));
  GeneratedValue v = Literal(target, resolved, value);
  if (v.Err) return v;
  // Visibility is judged against the scope's current function, so the same field can be assigned
  // directly in one test and need reflection in another.
  auto [visible, visErr] = variable->IsVisible(*Scope, cls);
  if (visErr) return {{}, nullptr, {}, visErr};
  if (visible) {
    v.Expr = asAssignedValue(resolved, v.Expr);
    return assign(target, std::move(v));
  }
  if (!ReflectionAllowed()) {
    return {{}, nullptr, {}, NewInternalError(ErrTestGenerationNoSetterAndReflectionDisabled, variable)};
  }
  auto [camelName, nameErr] = FieldAccessAsCamelCaseName(target);
  if (nameErr) return {{}, nullptr, {}, nameErr};
  Ref<Expression> object = scope;
  // Java's Field.set ignores the object for a static field, so null is passed instead of the class
  // name, which is not a value.
  if (variable->IsStatic()) object = SharedNullLiteral();
  StatementsResult reflective =
      reflectionField(cls, object, variable, reflectionFieldName(camelName), v.Expr);
  if (reflective.Err) return {{}, nullptr, {}, reflective.Err};
  // Appended after the value's own set-up, because the reflective write uses the value's
  // expression.
  v.Setup.insert(v.Setup.end(), reflective.Statements.begin(), reflective.Statements.end());
  // The write is now a statement in Setup; leaving the value here would make callers emit it a
  // second time.
  v.Expr = nullptr;
  return v;
}

}  // namespace kelvatrix::language::java::ast
