/*
 * Builds a Java class as a syntax tree and hands it to the generator. In the generated code,
 * serialize settles the value's class and runs a chain of class tests that ends the call for
 * primitives, strings, arrays and enums; for other objects it collects the superclass part and
 * passes it to serializeFields. Array elements, fields and superclasses come back through
 * serialize. The builder functions share Java locals such as clazz, obj and serialized only as
 * strings, so a rename must reach each function that mentions the name.
 */
#include "language/java/partialtest/serializer.h"

#include "language/java/partialtest/java_builders.h"

namespace kelvatrix::language::java::partialtest {

namespace {

using namespace build;

Ref<jast::Expression> ClazzEquals(Ref<jast::Expression> what) { return Call(Name("clazz"), "equals", {std::move(what)}); }

// clazz.equals(a) || clazz.equals(b) || ...
Ref<jast::Expression> ClazzIsOneOf(const Expressions& candidates) {
  // Null until the first candidate, which then stands alone; a, b, c become (a || b) || c. An
  // empty list would return null, so callers pass at least one candidate.
  Ref<jast::Expression> out;
  for (const auto& candidate : candidates) {
    Ref<jast::Expression> test = ClazzEquals(candidate);
    out = out ? Ref<jast::Expression>(Binary(out, "||", test)) : test;
  }
  return out;
}

// `Boxed.TYPE` and `Boxed.class`.
Expressions PrimitiveAndBoxed(const std::string& boxed) { return {Field(Name(boxed), "TYPE"), ClassOf(boxed)}; }

// return new JsonPrimitive(Cls.class.cast(obj));
Ref<jast::BlockStmt> ReturnPrimitive(const std::string& cls) {
  // The variable obj is declared Object, so the cast selects the JsonPrimitive constructor. It
  // uses the boxed class even when clazz is int.class, because int.class.cast would reject a boxed
  // Integer.
  return Block({Return(New(ClassType("JsonPrimitive"), {Call(ClassOf(cls), "cast", {Name("obj")})}))});
}

// serialize(value, value.getClass(), context)
Ref<jast::MethodCallExpr> SerializeNested(const std::string& value) {
  // Calls getClass() on the value, so it must stand behind a null test. Passing the run-time class
  // means a field declared Object that holds a String is written as a string.
  return Call(nullptr, "serialize", {Name(value), Call(Name(value), "getClass"), Name("context")});
}

// if (value == null) { target.add(key..., JsonNull.INSTANCE); } else { target.add(key..., serialize(value, ...)); }
Ref<jast::IfStmt> AddNullOrSerialized(const std::string& value, const std::string& target, const Expressions& key) {
  // The key holds the arguments before the value: none for an array, giving add(value), or the
  // name for an object, giving add(name, value). Writing nulls out keeps later array elements at
  // their index.
  Expressions ifNull = key;
  ifNull.push_back(Field(Name("JsonNull"), "INSTANCE"));
  Expressions otherwise = key;
  otherwise.push_back(SerializeNested(value));
  return If(Binary(Name(value), "==", Null()), Block({Stmt(Call(Name(target), "add", ifNull))}),
            Block({Stmt(Call(Name(target), "add", otherwise))}));
}

// Reads through java.lang.reflect.Array because int[] cannot be cast to Object[]. Array.get boxes
// each primitive, so {1, 2} takes the number branch twice and becomes [1,2].
Ref<jast::BlockStmt> ArrayBranch() {
  auto loop = jast::MakeNode<jast::ForStmt>();
  loop->Initialization = Expressions{Declare(jast::MakeNode<jast::PrimitiveType>(jast::PrimitiveTypePrimitive(jast::PrimitiveTypePrimitiveInteger), std::nullopt), "i",
                                             jast::MakeNode<jast::IntegerLiteralExpr>("0"))};
  loop->Compare = Binary(Name("i"), "<", Call(Name("Array"), "getLength", {Name("obj")}));
  loop->Update = Expressions{Unary(jast::UnaryExprOperatorPostIncrement, Name("i"))};
  loop->Body = Block({Stmt(Declare(ClassType("Object"), "arrayValue", Call(Name("Array"), "get", {Name("obj"), Name("i")}))),
                      AddNullOrSerialized("arrayValue", "serializedArray", {})});
  return Block({Stmt(Declare(ClassType("JsonArray"), "serializedArray", New(ClassType("JsonArray")))), loop, EmptyLine(),
                Return(Name("serializedArray"))});
}

// Writes name(), which is final, rather than toString(), which an enum may override. The exit is
// reached when no constant equals the value.
Ref<jast::BlockStmt> EnumBranch() {
  auto wildcard = jast::MakeNode<jast::WildcardType>();
  wildcard->ExtendedType = ClassType("Enum", {jast::MakeNode<jast::WildcardType>()});
  auto loop = jast::MakeNode<jast::ForEachStmt>();
  loop->Variable = Declare(ClassType("Enum"), "e");
  loop->Iterable = Name("enumConstants");
  loop->Body = Block({If(Call(Name("e"), "equals", {Name("obj")}),
                         Block({Return(New(ClassType("JsonPrimitive"), {Call(Name("e"), "name")}))}))});
  return Block({Stmt(Declare(ClassType("Class", {wildcard}), "enumClazz", Name("clazz"))),
                Stmt(Declare(ArrayOf(ClassType("Enum")), "enumConstants", Call(Name("enumClazz"), "getEnumConstants"))),
                loop, EmptyLine(), ExitWithOne()});
}

// The chain of class tests, from primitives over strings and arrays to enums.
Ref<jast::IfStmt> ClassTests() {
  // Number itself is listed because SuperclassPart can pass Number.class as the type, for a direct
  // subclass such as BigDecimal. The tests compare exactly, so BigDecimal.class matches none.
  Expressions numbers{ClassOf("Number")};
  for (const char* boxed : {"Byte", "Short", "Integer", "Long", "Float", "Double"}) {
    Expressions both = PrimitiveAndBoxed(boxed);
    numbers.insert(numbers.end(), both.begin(), both.end());
  }
  // Built from the last test to the first, since each If takes its successor as the else branch;
  // the generated order is Boolean, Character, numbers, String, array, enum. The enum test has no
  // else, so other classes fall through to the object code.
  auto enums = If(Call(Name("clazz"), "isEnum"), EnumBranch());
  auto arrays = If(Call(Name("clazz"), "isArray"), ArrayBranch(), enums);
  auto strings = If(ClazzEquals(ClassOf("String")), ReturnPrimitive("String"), arrays);
  auto numeric = If(ClazzIsOneOf(numbers), ReturnPrimitive("Number"), strings);
  auto characters = If(ClazzIsOneOf(PrimitiveAndBoxed("Character")), ReturnPrimitive("Character"), numeric);
  return If(ClazzIsOneOf(PrimitiveAndBoxed("Boolean")), ReturnPrimitive("Boolean"), characters);
}

// The superclass part, keyed "@" and the superclass's run-time name with "/".
Ref<jast::IfStmt> SuperclassPart() {
  // For class Base in package a: "class a.Base", then "@a.Base", then "@a/Base".
  auto superclassString = Call(Call(Call(Name("superclazz"), "toString"), "replaceFirst",
                                    {jast::MakeNode<jast::StringLiteralExpr>("class "), jast::MakeNode<jast::StringLiteralExpr>("@")}),
                               "replace", {jast::MakeNode<jast::CharLiteralExpr>("."), jast::MakeNode<jast::CharLiteralExpr>("/")});
  // The superclass must be passed as the type: the cast does not change the run-time class, so
  // getClass() would give the subclass again and the recursion would never end.
  auto add = Call(Name("serialized"), "add",
                  {Name("superclassString"),
                   Call(nullptr, "serialize",
                        {Call(Name("superclazz"), "cast", {Name("obj")}), Name("superclazz"), Name("context")})});
  auto notObject = [](const std::string& name) {
    return Unary(jast::UnaryExprOperatorLogicalComplement, Call(Name(name), "equals", {ClassOf("Object")}));
  };
  // An interface has no superclass, hence the null test before equals. Stopping at Object ends the
  // climb through the hierarchy.
  auto inner = If(Binary(Binary(Name("superclazz"), "!=", Null()), "&&", notObject("superclazz")),
                  Block({Stmt(Declare(ClassType("String"), "superclassString", superclassString)), Stmt(add)}));
  return If(notObject("clazz"),
            Block({Stmt(Declare(ClassType("Class"), "superclazz", Call(Name("clazz"), "getSuperclass"))), inner}));
}

Ref<jast::MethodDeclaration> Serialize() {
  auto method = jast::MakeNode<jast::MethodDeclaration>();
  method->Modifiers = Modifiers({jast::ModifierKeywordPublic});
  method->Type = ClassType("JsonElement");
  method->Name = Id("serialize");
  method->Parameters = std::vector<Ref<jast::Parameter>>{Param(ClassType("Object"), "obj"), Param(ClassType("Type"), "typeOfObject"),
                                                         Param(ClassType("JsonSerializationContext"), "context")};
  // Gson may pass a Type that is no Class, such as a ParameterizedType; the value's own class then
  // decides. The null return above must come first, or obj.getClass() would throw.
  auto classOfValue =
      If(jast::MakeNode<jast::InstanceOfExpr>(Name("typeOfObject"), ClassType("Class"), nullptr),
         Block({Stmt(Assign(Name("clazz"),
                            jast::MakeNode<jast::CastExpr>(ClassType("Class", {jast::MakeNode<jast::WildcardType>()}),
                                                           Name("typeOfObject"))))}),
         Block({Stmt(Assign(Name("clazz"), Call(Name("obj"), "getClass")))}));
  method->Body = Block({
      If(Binary(Name("obj"), "==", Null()), Block({Return(Field(Name("JsonNull"), "INSTANCE"))})),
      EmptyLine(),
      Stmt(Declare(ClassType("Class"), "clazz")),
      classOfValue,
      ClassTests(),
      EmptyLine(),
      Stmt(Declare(ClassType("JsonObject"), "serialized", New(ClassType("JsonObject")))),
      EmptyLine(),
      SuperclassPart(),
      EmptyLine(),
      Return(Call(nullptr, "serializeFields",
                  {Name("obj"), Call(Name("clazz"), "getDeclaredFields"), Call(Name("serialized"), "deepCopy"),
                   Name("context")})),
  });
  return method;
}

// Gets only the fields the class itself declares. Inherited ones stay in the superclass part, so a
// hidden field of the same name keeps its own value.
Ref<jast::MethodDeclaration> SerializeFields() {
  auto method = jast::MakeNode<jast::MethodDeclaration>();
  method->Modifiers = Modifiers({jast::ModifierKeywordPrivate});
  method->Type = ClassType("JsonElement");
  method->Name = Id("serializeFields");
  method->Parameters = std::vector<Ref<jast::Parameter>>{
      Param(ClassType("Object"), "obj"), Param(ArrayOf(ClassType("Field")), "fields"),
      Param(ClassType("JsonObject"), "serialized"), Param(ClassType("JsonSerializationContext"), "context")};
  auto read = jast::MakeNode<jast::TryStmt>();
  read->TryBlock = Block({Stmt(Assign(Name("fieldValue"), Call(Name("f"), "get", {Name("obj")})))});
  read->CatchClauses.emplace();
  // IllegalAccessException is checked, so the generated method would not compile without its catch
  // clause.
  for (const char* caught : {"IllegalAccessException", "IllegalArgumentException", "NullPointerException",
                             "ExceptionInInitializerError"}) {
    read->CatchClauses->push_back(jast::MakeNode<jast::CatchClause>(Param(ClassType(caught), "e"), Block({ExitWithOne()})));
  }
  auto loop = jast::MakeNode<jast::ForEachStmt>();
  loop->Variable = Declare(ClassType("Field"), "f");
  loop->Iterable = Name("fields");
  // The variable gets a placeholder object because the catch blocks assign nothing and Java
  // demands a definite value before the null test reads it.
  loop->Body = Block({Stmt(Declare(ClassType("Object"), "fieldValue", New(ClassType("Object")))), read, EmptyLine(),
                      AddNullOrSerialized("fieldValue", "serialized", {Call(Name("f"), "getName")})});
  method->Body = Block({loop, EmptyLine(), Return(Name("serialized"))});
  return method;
}

}  // namespace

void generateSerializer(ast::Generator& generator) {
  generator.FileHandler->AddImport("java.lang", false, true);
  auto cls = jast::MakeNode<jast::ClassOrInterfaceDeclaration>();
  cls->Name = Id("Serializer");
  // The type argument Object must agree with the obj parameter built in Serialize(), or the class
  // would not implement the interface method.
  cls->ImplementedTypes = std::vector<Ref<jast::ClassOrInterfaceType>>{ClassType("JsonSerializer", {ClassType("Object")})};
  cls->Members = std::vector<Ref<jast::BodyDeclaration>>{Serialize(), SerializeFields()};
  generator.FileHandler->AddType(cls);
}

}  // namespace kelvatrix::language::java::partialtest
