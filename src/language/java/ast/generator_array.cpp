// Arrays built element by element, the reflective statements that reach invisible
// fields, inaccessible constructors and arrays of private classes, and class objects.
#include <cctype>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/generator.h"
#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

// Wraps a catalogue error with the model object it concerns and returns it in the Err slot. The
// expression is null, so callers have to test Err before they use Expr.
GeneratedValue Fail(const Error& named, reflect::Any data) {
  return {{}, nullptr, {}, NewInternalError(named, std::move(data))};
}
// Passes an error from a lower call on unchanged, where Fail wraps a new one around its data.
GeneratedValue Failed(Error err) { return {{}, nullptr, {}, std::move(err)}; }

Ref<NameExpr> NameOf(const std::string& name) { return MakeNode<NameExpr>(MakeNode<SimpleName>(name)); }

// Arguments is set even when args is empty, so a call such as clear() carries a present but empty
// argument list.
Ref<MethodCallExpr> CallOn(Ref<Expression> scope, const std::string& method, std::vector<Ref<Expression>> args) {
  auto call = MakeNode<MethodCallExpr>();
  call->Scope = std::move(scope);
  call->Name = MakeNode<SimpleName>(method);
  call->Arguments.emplace(std::move(args));
  return call;
}

// Builds a one-variable declaration statement. The caller places it ahead of any statement that
// uses the name.
Ref<ExpressionStmt> Declare(Ref<Type> type, const std::string& name, Ref<Expression> init, bool isFinal) {
  auto declaration = MakeNode<VariableDeclarationExpr>();
  if (isFinal) declaration->Modifiers.emplace({MakeNode<Modifier>(ModifierKeyword(ModifierKeywordFinal))});
  declaration->Variables.emplace({MakeNode<VariableDeclarator>(std::move(type), MakeNode<SimpleName>(name), std::move(init))});
  return MakeNode<ExpressionStmt>(declaration);
}

// Puts the full name into the node and registers it with the file as one that may be shortened.
// Without a file the registration is skipped and the name stays fully qualified.
Ref<ClassOrInterfaceType> NamedType(FileHandler* file, const std::string& name) {
  if (file != nullptr) file->AddFQNSimplificationCandidate(name);
  auto type = MakeNode<ClassOrInterfaceType>();
  type->Name = MakeNode<SimpleName>(name);
  return type;
}

// Same registration as NamedType, but yields a name expression, for use as the scope of a static
// call such as java.lang.reflect.Array.set.
Ref<NameExpr> NamedClass(FileHandler* file, const std::string& name) {
  if (file != nullptr) file->AddFQNSimplificationCandidate(name);
  return NameOf(name);
}

Ref<Expression> TrueLiteral() { return MakeNode<BooleanLiteralExpr>(true); }

}  // namespace

// Turns an array value into `new T[]...{...}` when the element type can be named in source, and
// hands arrays of private classes to reflectionArray. The result's Setup holds the declarations of
// the elements and has to run before Expr is evaluated.
GeneratedValue Generator::ArrayCreation(const m::Ref<m::Type>& arrayType, const m::Ref<m::Expression>& value,
                                        const std::string& baseName) {
  int dimensions = 0;
  m::Ref<m::Type> element = arrayType;
  // Strips one array layer per turn: int[][] ends with dimensions 2 and element int. A type that
  // is no array leaves 0 and is refused below.
  while (auto a = m::As<m::TypeArray>(element)) {
    ++dimensions;
    element = a->Type;
  }
  if (dimensions == 0) return Fail(ErrMalformedData, arrayType);
  // A missing or nil value is a null array reference, which is different from an empty composite,
  // which gives an array of length 0.
  if (!value || m::As<m::Nil>(value)) return {{}, SharedNullLiteral(), {}, nullptr};
  if (!m::As<m::TypePrimitive>(element)) {
    auto [cls, err] = m::ResolveStruct(*Scope, element);
    if (err) return Failed(err);
    if (!cls) return Fail(ErrNotATypeStruct, element);
    // Source code outside a private class cannot name it, so `new T[]` is impossible. Reflection
    // is the only route, and if the settings forbid it the generation ends with an error.
    if (cls->Modifier.Has(m::ModifierVisibilityPrivate)) {
      if (!ReflectionAllowed()) return Fail(ErrTestGenerationNoSetterAndReflectionDisabled, element);
      return reflectionArray(cls, dimensions, value);
    }
  }
  auto [resolved, resolveErr] = m::resolveNested(*Scope, element, m::kNestedAsReferences);
  if (resolveErr) return Failed(resolveErr);
  auto [javaElement, convErr] = ConvertTypeToJavaType(resolved);
  if (convErr) return Failed(convErr);
  if (auto cls = As<ClassOrInterfaceType>(javaElement)) {
    // Java creates no arrays of generic types; the raw element type does.
    cls->TypeArguments.reset();
  }
  auto composite = m::As<m::LiteralComposite>(value);
  if (!composite) return Fail(ErrNotALiteral, value);
  // The sizes serve only the depth check here. Java takes the lengths from the initializer, so
  // they are not written into the expression.
  std::vector<int64_t> sizes(static_cast<std::size_t>(dimensions), 0);
  // Rows nested deeper than the array type have no Java form.
  if (!computeArrayDimensionsRecursive(composite, 0, sizes)) return Fail(ErrMalformedData, value);
  ArrayInitializerResult init = generateArrayInitializer(composite, baseName);
  if (init.Err) return Failed(init.Err);
  auto creation = MakeNode<ArrayCreationExpr>();
  creation->ElementType = javaElement;
  creation->Levels.emplace();
  // One level without a size per dimension: 2 dimensions give `new int[][]{{1}, {2, 3}}`. Java
  // does not accept a size expression together with an initializer.
  for (int i = 0; i < dimensions; ++i) creation->Levels->push_back(MakeNode<ArrayCreationLevel>());
  creation->Initializer = init.Initializer;
  return {std::move(init.Setup), creation, {}, nullptr};
}

// Recurses row by row. Row initializers stay nested like the value, while the setup statements of
// all rows are flattened into one list in element order. An error anywhere discards what was
// collected so far.
Generator::ArrayInitializerResult Generator::generateArrayInitializer(const m::Ref<m::LiteralComposite>& composite,
                                                                      const std::string& baseName) {
  ArrayInitializerResult out;
  out.Initializer = MakeNode<ArrayInitializerExpr>();
  out.Initializer->Values.emplace();
  // A composite without a value list becomes `{}`, an array or row of length 0.
  if (!composite->Values) return out;
  for (std::size_t i = 0; i < composite->Values->size(); ++i) {
    const auto& v = (*composite->Values)[i];
    // The index is appended at each depth, so with base name "v" the element at row 1, column 0 is
    // v10. Element 10 of a flat array would be v10 too, which is why a declared variable takes its
    // name through UniqueName below.
    const std::string name = baseName + std::to_string(i);
    if (auto row = m::As<m::LiteralComposite>(v)) {
      ArrayInitializerResult nested = generateArrayInitializer(row, name);
      if (nested.Err) return {{}, nullptr, nested.Err};
      out.Setup.insert(out.Setup.end(), nested.Setup.begin(), nested.Setup.end());
      out.Initializer->Values->push_back(nested.Initializer);
      continue;
    }
    // Stays null for a missing or nil element, and a null type is what selects the null literal
    // below.
    m::Ref<m::Type> type;
    if (v && !m::As<m::Nil>(v)) {
      auto [t, err] = m::ExpressionTypeOf(*Scope, v);
      if (err) return {{}, nullptr, err};
      type = t;
    }
    if (!type) {
      out.Initializer->Values->push_back(SharedNullLiteral());
    } else if (m::As<m::TypePrimitive>(type)) {
      GeneratedValue literal = Literal(nullptr, type, v);
      if (literal.Err) return {{}, nullptr, literal.Err};
      out.Initializer->Values->push_back(literal.Expr);
    } else {
      // An element that is neither row, null nor primitive is declared as a variable first, and
      // the initializer only names it. Its statements go to Setup because an initializer can hold
      // expressions only.
      const std::string variable = UniqueName(name);
      StatementsResult declared = VariableDeclarationWithAssignment(type, variable, v, "");
      if (declared.Err) return {{}, nullptr, declared.Err};
      out.Setup.insert(out.Setup.end(), declared.Statements.begin(), declared.Statements.end());
      out.Initializer->Values->push_back(NameOf(variable));
    }
  }
  return out;
}

// Capitalises the first letter and any letter after a character that is neither alphanumeric nor
// an underscore: user_name becomes fieldUser_name, and a$b becomes fieldA$B. UniqueName has the
// last word on the result.
std::string Generator::reflectionFieldName(const std::string& fieldName) {
  std::string text = fieldName;
  bool upper = true;
  for (char& c : text) {
    // The character functions are undefined for negative values, which a plain char may hold for
    // non-ASCII bytes, hence the unsigned copy.
    unsigned char u = static_cast<unsigned char>(c);
    if (upper && std::isalpha(u)) c = static_cast<char>(std::toupper(u));
    upper = !(std::isalnum(u) || c == '_');
  }
  return UniqueName("field" + text);
}

// Emits three statements in order: fetch the Field, make it accessible, then set it on the object.
// A type that is no class passes the interface check here and is refused inside accessibleField.
StatementsResult Generator::reflectionField(const m::Ref<m::Type>& type, const Ref<Expression>& object,
                                            const m::Ref<m::Variable>& field, const std::string& variable,
                                            const Ref<Expression>& value) {
  auto cls = m::As<m::TypeStruct>(type);
  if (cls && cls->IsInterface()) return {{}, NewInternalError(ErrUnexpectedInterface, cls)};
  StatementsResult out = accessibleField(type, m::FunctionName(field->Name), variable);
  if (out.Err) return out;
  // Has to follow setAccessible(true); otherwise Field.set throws IllegalAccessException on a
  // field the test cannot reach.
  out.Statements.push_back(MakeNode<ExpressionStmt>(CallOn(NameOf(variable), "set", {object, value})));
  return out;
}

// Emits the Field variable and its setAccessible call, and leaves reading or writing to the
// caller, which appends its own statements after these two.
StatementsResult Generator::accessibleField(const m::Ref<m::Type>& type, const std::string& name,
                                            const std::string& variable) {
  auto cls = m::As<m::TypeStruct>(type);
  if (!cls) return {{}, NewInternalError(ErrNotATypeStruct, type)};
  // getDeclaredField does not search superclasses. For an inherited field the lookup must
  // therefore start from the class that declares it, not from the object's own class.
  auto [declaring, err] = cls->DeclaringTypeForField(*Scope, name);
  if (err) return {{}, err};
  if (!declaring) return {{}, NewInternalError(ErrUnknownField, cls->Name + "." + name)};
  auto [classObject, classErr] = classExpression(declaring);
  if (classErr) return {{}, classErr};
  // Both are checked exceptions: the first comes from getDeclaredField, the second from the later
  // get or set. The generated method must declare them to compile.
  AddThrows("NoSuchFieldException");
  AddThrows("IllegalAccessException");
  auto get = CallOn(classObject, "getDeclaredField", {MakeNode<StringLiteralExpr>(name)});
  StatementsResult out;
  out.Statements.push_back(Declare(NamedType(FileHandler, "java.lang.reflect.Field"), variable, get, true));
  out.Statements.push_back(MakeNode<ExpressionStmt>(CallOn(NameOf(variable), "setAccessible", {TrueLiteral()})));
  return out;
}

// Replaces the contents of a collection or map the object already holds, instead of assigning the
// field, so it also works where the field is final. The field must hold a non-null, modifiable
// container at run time.
StatementsResult Generator::refilledField(const m::Ref<m::Type>& type, const Ref<Expression>& object,
                                          const m::Ref<m::Variable>& field, const std::string& variable,
                                          const Ref<Expression>& value, const std::string& through, bool visible) {
  const std::string name = m::FunctionName(field->Name);
  StatementsResult out;
  Ref<Expression> held;
  // A visible field is addressed directly as object.name and needs no Field variable, so variable
  // and through's cast are left unused on this path.
  if (visible) {
    auto access = MakeNode<FieldAccessExpr>();
    access->Scope = object;
    access->Name = MakeNode<SimpleName>(name);
    held = access;
  } else {
    // The result already contains the Field declaration and the setAccessible call, so the two
    // statements appended below run after them.
    out = accessibleField(type, name, variable);
    if (out.Err) return out;
    // Field.get returns Object, hence the cast. The parentheses are needed because a method call
    // binds tighter than a cast: `((java.util.List) f.get(o)).clear()`.
    held = MakeNode<EnclosedExpr>(MakeNode<CastExpr>(NamedType(FileHandler, through), CallOn(NameOf(variable), "get", {object})));
  }
  // Only the exact text java.util.Map selects putAll. Any other name, a concrete map class
  // included, gets addAll.
  const char* fill = through == "java.util.Map" ? "putAll" : "addAll";
  // Clearing comes first so that entries made by the object's own constructor do not survive next
  // to the new ones.
  out.Statements.push_back(MakeNode<ExpressionStmt>(CallOn(held, "clear", {})));
  out.Statements.push_back(MakeNode<ExpressionStmt>(CallOn(held, fill, {value})));
  return out;
}

// Returns the newInstance call as Expr, with the Constructor variable and its setAccessible call
// in Setup. Expr refers to that variable, so Setup has to be emitted first.
GeneratedValue Generator::reflectionConstructor(const m::Ref<m::Type>& type, const m::Ref<m::Function>& constructor,
                                                const Ref<Expression>& outer) {
  auto cls = m::As<m::TypeStruct>(type);
  if (!cls) return Fail(ErrNotATypeStruct, type);
  if (cls->IsInterface()) return Fail(ErrUnexpectedInterface, cls);
  auto [arguments, argErr] = getConstructorArguments(constructor, cls);
  if (argErr) return Failed(argErr);
  std::vector<Ref<Expression>> args(arguments->begin(), arguments->end());
  // An outer instance makes at least two arguments, which Java packs into the varargs array
  // without ambiguity, so the cast matters only without one.
  if (!outer && args.size() == 1 && As<NullLiteralExpr>(args[0])) {
    // A lone null would be taken as the whole argument array.
    args[0] = MakeNode<CastExpr>(NamedType(FileHandler, "java.lang.Object"), SharedNullLiteral());
  }
  if (outer) args.insert(args.begin(), outer);
  // getDeclaredConstructor picks the overload by exact parameter classes, not by the arguments. A
  // constructor without parameters leaves the list empty, which selects the no-argument one.
  std::vector<Ref<Expression>> parameterTypes;
  if (constructor->Parameters) {
    for (const auto& p : *constructor->Parameters) {
      auto [classObject, err] = classExpression(p->Type);
      if (err) return Failed(err);
      parameterTypes.push_back(classObject);
    }
  }
  // The exceptions below are added by simple name. This one lives in java.lang.reflect and needs
  // an import, while the other three are in java.lang.
  if (FileHandler != nullptr) FileHandler->AddImport("java.lang.reflect.InvocationTargetException", false, false);
  for (const char* e : {"IllegalAccessException", "InstantiationException", "InvocationTargetException",
                        "NoSuchMethodException"}) {
    AddThrows(e);
  }
  auto [classType, typeErr] = TypeStructAsClassOrInterfaceType(cls);
  if (typeErr) return Failed(typeErr);
  const std::string variable = UniqueName("c");
  auto [classObject, classErr] = classExpression(cls);
  if (classErr) return Failed(classErr);
  GeneratedValue out;
  out.Setup.push_back(Declare(NamedType(FileHandler, "java.lang.reflect.Constructor"), variable,
                              CallOn(classObject, "getDeclaredConstructor", parameterTypes), false));
  out.Setup.push_back(MakeNode<ExpressionStmt>(CallOn(NameOf(variable), "setAccessible", {TrueLiteral()})));
  Ref<Expression> call = CallOn(NameOf(variable), "newInstance", args);
  // newInstance on the raw Constructor returns Object, so a class that can be named is cast back.
  // For a private class the expression keeps the static type Object, and the receiving variable
  // must allow for that.
  if (!cls->Modifier.Has(m::ModifierVisibilityPrivate)) call = MakeNode<CastExpr>(classType, call);
  out.Expr = call;
  return out;
}

// Records the longest row at each depth: {{1}, {2, 3, 4}} with two zeroed slots gives sizes {2,
// 3}. The caller supplies one slot per dimension. On false the sizes may already be partly filled
// and should be ignored.
bool computeArrayDimensionsRecursive(const m::Ref<m::LiteralComposite>& value, std::size_t dimension,
                                     std::vector<int64_t>& dimensionSizes) {
  // The value is nested deeper than there are slots, for example a row inside a one-dimensional
  // array.
  if (dimension >= dimensionSizes.size()) return false;
  const int64_t n = value->Values ? static_cast<int64_t>(value->Values->size()) : 0;
  if (n > dimensionSizes[dimension]) dimensionSizes[dimension] = n;
  if (!value->Values) return true;
  for (const auto& v : *value->Values) {
    // Elements that are not composites, nulls included, add to the count of their own level but
    // open no further one.
    if (auto row = m::As<m::LiteralComposite>(v)) {
      if (!computeArrayDimensionsRecursive(row, dimension + 1, dimensionSizes)) return false;
    }
  }
  return true;
}

// Builds an array whose element class cannot be named: Array.newInstance allocates it, and one
// Array.set per element fills it. Each row is built by a recursive call with one dimension less
// and stored like an element.
GeneratedValue Generator::reflectionArray(const m::Ref<m::TypeStruct>& elementClass, int dimensions,
                                          const m::Ref<m::Expression>& value) {
  const std::string variable = UniqueName("a");
  auto [classObject, classErr] = classExpression(elementClass);
  if (classErr) return Failed(classErr);
  auto composite = m::As<m::LiteralComposite>(value);
  if (!composite) return Fail(ErrNotALiteral, value);
  // A negative count cast to size_t would ask for a huge vector, so it is clamped to 0. With no
  // slots the check below refuses the value.
  std::vector<int64_t> sizes(static_cast<std::size_t>(dimensions > 0 ? dimensions : 0), 0);
  if (!computeArrayDimensionsRecursive(composite, 0, sizes)) return Fail(ErrMalformedData, value);
  std::vector<Ref<Expression>> newInstanceArgs{classObject};
  // The sizes are maxima, so {{x}, {y, z}} allocates 2 by 2. Each row is then replaced by its own
  // array, and the rows end with lengths 1 and 2.
  for (int64_t s : sizes) newInstanceArgs.push_back(MakeNode<IntegerLiteralExpr>(std::to_string(s)));
  GeneratedValue out;
  // The variable is typed Object because the array type contains the private class. Plain indexing
  // is impossible on it, which is why the elements go through Array.set.
  out.Setup.push_back(Declare(NamedType(FileHandler, "java.lang.Object"), variable,
                              CallOn(NamedClass(FileHandler, "java.lang.reflect.Array"), "newInstance", newInstanceArgs),
                              false));
  if (composite->Values) {
    for (std::size_t i = 0; i < composite->Values->size(); ++i) {
      const auto& v = (*composite->Values)[i];
      Ref<Expression> item;
      if (auto row = m::As<m::LiteralComposite>(v)) {
        GeneratedValue nested = reflectionArray(elementClass, dimensions - 1, row);
        if (nested.Err) return nested;
        // The row's statements come before the Array.set that stores it, since that call names the
        // row's variable.
        out.Setup.insert(out.Setup.end(), nested.Setup.begin(), nested.Setup.end());
        item = nested.Expr;
      } else {
        m::Ref<m::Type> type;
        if (v && !m::As<m::Nil>(v)) {
          auto [t, err] = m::ExpressionTypeOf(*Scope, v);
          if (err) return Failed(err);
          type = t;
        }
        if (!type) {
          // The null is stored explicitly. In an array of several dimensions newInstance has
          // already allocated the rows, so leaving the slot alone would keep an empty row instead
          // of null.
          item = SharedNullLiteral();
        } else {
          // The element's own setter calls and field assignments need a name to address.
          const std::string element = UniqueName(variable + "Item");
          auto [ownClass, structErr] = m::ResolveStruct(*Scope, type);
          if (structErr) return Failed(structErr);
          Ref<VariableDeclarator> declarator;
          if (ownClass && ownClass->Modifier.Has(m::ModifierVisibilityPrivate)) {
            // The test cannot name a private class.
            declarator = MakeNode<VariableDeclarator>(NamedType(FileHandler, "java.lang.Object"),
                                                      MakeNode<SimpleName>(element), nullptr);
          } else {
            auto [declared, declErr] = declareVariable(type, element);
            if (declErr) return Failed(declErr);
            declarator = declared;
          }
          // Literal gets the variable's name before the declaration is emitted, so that later
          // statements can address it. The declarator is therefore created without an initializer
          // and completed afterwards.
          GeneratedValue literal = Literal(NameOf(element), type, v);
          if (literal.Err) return literal;
          declarator->Initializer = literal.Expr;
          auto declaration = MakeNode<VariableDeclarationExpr>();
          declaration->Variables.emplace({declarator});
          // The order matters: what the initializer needs, then the declaration, then the
          // follow-up statements that work on the declared variable.
          out.Setup.insert(out.Setup.end(), literal.Setup.begin(), literal.Setup.end());
          out.Setup.push_back(MakeNode<ExpressionStmt>(declaration));
          out.Setup.insert(out.Setup.end(), literal.FollowUp.begin(), literal.FollowUp.end());
          item = NameOf(element);
        }
      }
      // Stored last, after the element's follow-up statements, so the slot receives the finished
      // item. The index is the element's position, nulls counted.
      out.Setup.push_back(MakeNode<ExpressionStmt>(
          CallOn(NamedClass(FileHandler, "java.lang.reflect.Array"), "set",
                 {NameOf(variable), MakeNode<IntegerLiteralExpr>(std::to_string(i)), item})));
    }
  }
  out.Expr = NameOf(variable);
  return out;
}

// Yields a Java expression for the Class object of a type. It unwraps pointers, generic instances,
// type parameters and references by calling itself until a primitive, an array or a class remains.
// It may add a throws entry as a side effect.
std::pair<Ref<Expression>, Error> Generator::classExpression(const m::Ref<m::Type>& type) {
  if (auto p = m::As<m::TypePrimitive>(type)) {
    const auto& boxed = JavaPrimitiveTypeToBoxedType();
    auto it = boxed.find(ValueOfPrimitiveType(*p));
    if (it == boxed.end()) return {nullptr, NewInternalError(ErrUnsupportedType, type)};
    // The model counts String among its primitives, but java.lang.String has no TYPE field, so it
    // takes the route of an ordinary class and becomes a class literal.
    if (it->second == "java/lang/String") return classExpression(m::MakeNode<m::TypeReference>("java/lang/String"));
    auto access = MakeNode<FieldAccessExpr>();
    // Integer.TYPE is the same object as int.class, whereas Integer.class is a different one and
    // would not match an int parameter in a constructor lookup.
    access->Scope = NameOf(ConvertToJavaFQN(it->second));
    access->Name = MakeNode<SimpleName>("TYPE");
    return {access, nullptr};
  }
  if (auto p = m::As<m::TypePointer>(type)) return classExpression(p->Type);
  // An array's class literal (int[].class): of primitives or of a plain class the test
  // can name; a private class's array would need its JVM name, and a generic element
  // its erasure.
  if (auto array = m::As<m::TypeArray>(type)) {
    // Only the innermost element decides whether the literal is possible: int[][] is judged by
    // int. The whole array type is then converted in one step, which keeps its dimensions.
    m::Ref<m::Type> element = array;
    while (auto inner = m::As<m::TypeArray>(element)) element = inner->Type;
    if (auto p = m::As<m::TypePointer>(element)) element = p->Type;
    if (auto r = m::As<m::TypeReference>(element)) {
      // The lookup returns a type and an error. An error leaves cls null, so an unresolved name is
      // refused like a private or generic class.
      auto bound = Scope->GetType(r->Name);
      auto cls = bound.second ? nullptr : m::As<m::TypeStruct>(bound.first);
      if (!cls || cls->Modifier.Has(m::ModifierVisibilityPrivate) || (cls->TypeParameters && !cls->TypeParameters->empty())) {
        return {nullptr, NewInternalError(ErrUnsupportedType, type)};
      }
    } else if (!m::As<m::TypePrimitive>(element)) {
      return {nullptr, NewInternalError(ErrUnsupportedType, type)};
    }
    auto [javaType, err] = ConvertTypeToJavaType(array);
    if (err) return {nullptr, err};
    return {MakeNode<ClassExpr>(javaType), nullptr};
  }
  // A class literal and a reflective lookup see the erasure: Set<String> is Set.class,
  // a type parameter its first bound or Object.
  if (auto g = m::As<m::TypeGenericInstance>(type); g && g->Type) return classExpression(g->Type);
  if (auto t = m::As<m::TypeGenericParameter>(type)) {
    return classExpression(t->Extends ? t->Extends : m::MakeNode<m::TypeReference>("java/lang/Object"));
  }
  if (auto r = m::As<m::TypeReference>(type)) {
    auto bound = Scope->GetType(r->Name);
    if (bound.second || !bound.first) {
      // The lookup's own error is attached as the cause. If it found nothing and reported nothing,
      // a new error carrying the name takes that place.
      return {nullptr, NewCompoundError(ErrUnresolvedType, type, bound.second ? bound.second : NewInternalError(ErrUnresolvedType, r->Name))};
    }
    return classExpression(bound.first);
  }
  if (auto cls = m::As<m::TypeStruct>(type)) {
    // A private class is looked up by name at run time with Class.forName, so the source never
    // mentions it as a type. The checked ClassNotFoundException must then be declared.
    if (cls->Modifier.Has(m::ModifierVisibilityPrivate)) {
      AddThrows("ClassNotFoundException");
      return {CallOn(NamedClass(FileHandler, "java.lang.Class"), "forName",
                     {MakeNode<StringLiteralExpr>(ConvertTypeNameToJVMTypeName(cls->Name))}),
              nullptr};
    }
    // A class literal names the raw class: Box<String>.class does not compile, and the
    // class's own type parameters need no binding in scope.
    const std::string name = IsEnumCompanion(cls) ? EnumName(cls->Name) : cls->Name;
    auto raw = MakeNode<ClassOrInterfaceType>();
    raw->Name = MakeNode<SimpleName>(ConvertToJavaFQN(name));
    return {MakeNode<ClassExpr>(raw), nullptr};
  }
  return {nullptr, NewInternalError(ErrUnsupportedType, type)};
}

}  // namespace kelvatrix::language::java::ast
