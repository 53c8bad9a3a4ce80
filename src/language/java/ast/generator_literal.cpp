// Java expressions of model values: primitives, arrays, enum constants, class
// literals, boxed values, mocks and explicit constructor or factory calls.
#include <cstdio>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/generator.h"
#include "language/java/ast/generator_string_escape.h"
#include "language/java/ast/model_classes.h"
#include "mathutil/go_int.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

// Reports a named error together with the model node that caused it. The expression stays null, so
// a caller must check Err before it uses Expr.
GeneratedValue Fail(const Error& named, reflect::Any data) {
  return {{}, nullptr, {}, NewInternalError(named, std::move(data))};
}
// Passes on an error that a called function already built, without wrapping it again.
GeneratedValue Failed(Error err) { return {{}, nullptr, {}, std::move(err)}; }

// Whether `name` reads as a (qualified, possibly nested) Java type name: dotted
// ASCII identifiers, with "$" and "_" as Java allows.
bool isJavaTypeName(std::string_view name) {
  // True at the beginning and after each dot, where a digit, another dot or the end of the name is
  // refused. "java.lang.String" passes; "a..b" fails at its second dot, "1a" at its digit, "a."
  // and "" at the final check, and "int[]" at the bracket.
  bool start = true;
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      if (start) return false;
      start = true;
    } else if (letter || (digit && !start)) {
      start = false;
    } else {
      return false;
    }
  }
  return !start;
}
GeneratedValue Value(Ref<Expression> e) { return {{}, std::move(e), {}, nullptr}; }

// A field of a class, written with the class as a scope of its own.
Ref<FieldAccessExpr> StaticField(std::string cls, std::string field) {
  auto scope = MakeNode<FieldAccessExpr>();
  scope->Name = MakeNode<SimpleName>(std::move(cls));
  auto access = MakeNode<FieldAccessExpr>();
  access->Scope = scope;
  access->Name = MakeNode<SimpleName>(std::move(field));
  return access;
}

// Returns a pointer into the composite's own list, or null if the composite, its values or that
// index is absent. The pointer is valid only as long as the list is alive and unchanged.
const m::Ref<m::Expression>* Entry(const m::Ref<m::LiteralComposite>& c, std::size_t i) {
  if (!c || !c->Values || c->Values->size() <= i) return nullptr;
  return &(*c->Values)[i];
}

bool IsAddressOf(const m::Ref<m::Expression>& e) {
  auto u = m::As<m::ExpressionUnary>(e);
  return u && u->Operator == "&";
}

// Go's boolean spellings, as the model writes them.
bool ReadBool(std::string_view v, bool& out) {
  // The return value says whether the text was recognized, while the boolean itself goes to `out`.
  // For "false" the function returns true and sets `out` to false; for unknown text `out` is left
  // as it was.
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (v == t) return out = true;
  }
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (v == f) {
      out = false;
      return true;
    }
  }
  return false;
}

}  // namespace

// Central dispatch: resolves the expected type and hands the value to the writer for that kind.
// Pointers, type parameters and array elements come back here with a simpler type. `target` is the
// Java place the value is meant for, and is null when there is none, as for an argument.
GeneratedValue Generator::Literal(const Ref<Expression>& target, const m::Ref<m::Type>& type,
                                  const m::Ref<m::Expression>& value) {
  // Tested before the type is resolved, so a missing value or a Nil gives `null` whatever type is
  // expected.
  if (!value || m::As<m::Nil>(value)) return Value(SharedNullLiteral());
  // Mocks are found by the address of the model node, not by its content. The same node yields the
  // name of the variable recorded for it, while an equal but separate node does not match.
  if (auto held = ArgumentMocks.find(value.raw()); held != ArgumentMocks.end()) {
    return Value(MakeNode<NameExpr>(MakeNode<SimpleName>(held->second)));
  }
  auto [resolved, err] = m::resolveNested(*Scope, type, m::kNestedAsReferences);
  if (err) return Failed(err);
  if (auto variadic = m::As<m::TypeVariadicParameter>(resolved)) resolved = variadic->Type;
  if (!resolved) return Fail(ErrUnsupportedTypeKind, resolved);
  if (auto p = m::As<m::TypePrimitive>(resolved)) return primitiveLiteral(p, value);
  if (auto a = m::As<m::TypeArray>(resolved)) return arrayLiteral(target, a, value);
  if (m::As<m::TypeEnum>(resolved)) return literalForReferenceType(target, resolved, value);
  if (auto p = m::As<m::TypePointer>(resolved)) {
    if (auto u = m::As<m::ExpressionUnary>(value)) {
      // Java references take the place of model pointers, so the `&` disappears and the operand is
      // written as a value of the pointed-to type. `&Integer{...}` thus ends as a plain 7.
      if (u->Operator == "&") return Literal(target, p->Type, u->X);
      return Fail(ErrMalformedData, value);
    }
    if (auto call = m::As<m::Call>(value)) return explicitCallObjectCreation(resolved, call);
    // A mock stands for the interface a pointer leads to (a generic interface's
    // instance is used through a pointer).
    if (m::As<m::Mock>(value)) return Literal(target, p->Type, value);
    return Fail(ErrMalformedData, value);
  }
  // A type parameter has no literals of its own, so the value is written as one of its bound.
  if (auto tp = m::As<m::TypeGenericParameter>(resolved)) return Literal(target, tp->Extends, value);
  if (m::As<m::TypeGenericInstance>(resolved) || m::As<m::TypeReference>(resolved)) {
    return literalForReferenceType(target, resolved, value);
  }
  return Fail(ErrUnsupportedTypeKind, resolved);
}

// A Byte or Short box keeps its type wherever it goes: `Object expected = (short) 2;`
// holds a Short, where `2` would be an Integer.
GeneratedValue Generator::boxedLiteral(const m::Ref<m::TypePrimitive>& type, const m::Ref<m::Expression>& value) {
  GeneratedValue out = Literal(nullptr, type, value);
  // Only ints narrower than 32 bits get the cast, and only if an integer literal came out; a
  // `null` is left alone. A Short of -7 becomes `(short) -7`, an Integer of 7 stays `7`.
  if (type->Kind != "int" || type->Size >= 32 || !As<IntegerLiteralExpr>(out.Expr)) return out;
  auto [javaType, err] = ConvertTypeToJavaType(type);
  auto primitive = As<PrimitiveType>(javaType);
  if (err || !primitive) return out;
  out.Expr = MakeNode<CastExpr>(primitive, out.Expr);
  return out;
}

// Only the kinds of the literal and the expected type have to agree. The size comes from the
// expected type, so an int literal "42" for a 64-bit type is written `42L` whatever size the
// literal itself carries.
GeneratedValue Generator::primitiveLiteral(const m::Ref<m::TypePrimitive>& type, const m::Ref<m::Expression>& value) {
  auto literal = m::As<m::Literal>(value);
  if (!literal || !literal->Type || literal->Type->Kind != type->Kind) return Fail(ErrMalformedData, value);
  const std::string& v = literal->Value;
  const std::string& kind = type->Kind;
  if (kind == "int") {
    // The sign stays part of the text. Java accepts 9223372036854775808L only directly after a
    // minus, so the smallest long works as written here.
    if (type->Size == 64) return Value(MakeNode<LongLiteralExpr>(v + "L"));
    return Value(MakeNode<IntegerLiteralExpr>(v));
  }
  if (kind == "bool") {
    bool b = false;
    if (!ReadBool(v, b)) return Failed(std::make_shared<mathutil::NumError>("ParseBool", v, mathutil::ErrSyntax));
    return Value(MakeNode<BooleanLiteralExpr>(b));
  }
  if (kind == "char") {
    if (!v.empty() && v[0] == '\'') {
      // Two quotes with at least one byte between them are the shortest valid form.
      if (v.size() < 3) return Fail(ErrMalformedData, value);
      unsigned char second = static_cast<unsigned char>(v[1]);
      if (second >= 0x20 && second <= 0x7E) return Value(MakeNode<CharLiteralExpr>(v.substr(1, v.size() - 2)));
      char32_t r = strconv::DecodeRune(std::string_view(v).substr(1)).rune;
      // A Java char is one UTF-16 unit.
      if (r > 0xFFFF) return Fail(ErrMalformedData, value);
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(r));
      return Value(MakeNode<CharLiteralExpr>(buf));
    }
    auto parsed = mathutil::ParseGoInt(v, 10, 32);
    if (parsed.err) return Failed(NewInternalError(parsed.err, value));
    char buf[16];
    // Keeps the low 16 bits, the width of a Java char: "65" gives 0x41 and "-1" gives 0xFFFF. The
    // result is an integer literal, which suits an assignment to a char; asArgument adds the
    // `(char)` that a call needs.
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(static_cast<uint64_t>(parsed.value) & 0xFFFF));
    return Value(MakeNode<IntegerLiteralExpr>(buf));
  }
  if (kind == "float") {
    std::string cls = type->Size == 64 ? "Double" : "Float";
    // Java has no literal for NaN or the infinities, so they are written as constants of the box
    // class, such as Double.NaN.
    if (v == "NaN") return Value(StaticField(cls, "NaN"));
    if (v == "+Inf") return Value(StaticField(cls, "POSITIVE_INFINITY"));
    if (v == "-Inf") return Value(StaticField(cls, "NEGATIVE_INFINITY"));
    // The suffix is required for float, because a bare 0.5 is a double in Java and cannot be
    // assigned to a float. "1e10" becomes `1e10F`, and "-0.0" as a double keeps its sign as
    // `-0.0D`.
    return Value(MakeNode<DoubleLiteralExpr>(v + (type->Size == 64 ? "D" : "F")));
  }
  if (kind == "string") return Value(MakeNode<StringLiteralExpr>(StringLiteralEscape(v).first));
  return Fail(ErrUnsupportedType, type);
}

// For a field target the work goes to ArrayCreation; otherwise the result is a bare initializer
// such as `{1, 2, 3}`. Java allows that form only in a declaration or inside another initializer,
// so elsewhere it has to pass through asAssignedValue.
GeneratedValue Generator::arrayLiteral(const Ref<Expression>& target, const m::Ref<m::TypeArray>& type,
                                       const m::Ref<m::Expression>& value) {
  auto composite = m::As<m::LiteralComposite>(value);
  if (!composite) return Fail(ErrMalformedData, value);
  if (auto access = As<FieldAccessExpr>(target)) {
    // A field's array is built element by element by the array creation.
    auto [prefix, nameErr] = FieldAccessAsCamelCaseName(access);
    if (nameErr) return Failed(nameErr);
    GeneratedValue created = ArrayCreation(type, composite, prefix + "Item");
    created.FollowUp.clear();
    return created;
  }
  // Resolved as the expected type was, so that element classes compare as references.
  auto [own, err] = m::Resolve(*Scope, composite->Type);
  if (err) return Failed(err);
  // The value must carry the same array type as the one expected. Inner arrays get the same check
  // when Literal recurses, while a null element never arrives here, since Literal answers it
  // first.
  if (m::CompareNodes(own.raw(), type.raw()) != 0) return Fail(ErrMalformedData, value);
  GeneratedValue out;
  auto init = MakeNode<ArrayInitializerExpr>();
  // Creates the list even if no element follows, so an empty array still has an initializer with a
  // present, empty list.
  init->Values.emplace();
  if (composite->Values) {
    for (std::size_t i = 0; i < composite->Values->size(); ++i) {
      Ref<Expression> elementTarget;
      // Each element gets its own place, such as `v[0]`, for code that has to refer to it. Without
      // an outer target the elements have none either.
      if (target) elementTarget = MakeNode<ArrayAccessExpr>(target, MakeNode<IntegerLiteralExpr>(std::to_string(i)));
      GeneratedValue element = Literal(elementTarget, type->Type, (*composite->Values)[i]);
      if (element.Err) return element;
      // Statements are gathered in element order. The caller has to place all of Setup before the
      // initializer and all of FollowUp after it, as the elements' expressions may depend on them.
      out.Setup.insert(out.Setup.end(), element.Setup.begin(), element.Setup.end());
      out.FollowUp.insert(out.FollowUp.end(), element.FollowUp.begin(), element.FollowUp.end());
      init->Values->push_back(element.Expr);
    }
  }
  out.Expr = init;
  return out;
}

// Settles which class to write, then picks a form for it: enum constant, model class with its own
// syntax, class literal, mock, boxed value, or else a created object. The checks run from special
// to general, and objectCreation receives only what none of them claimed.
GeneratedValue Generator::literalForReferenceType(const Ref<Expression>& target, const m::Ref<m::Type>& type,
                                                  const m::Ref<m::Expression>& value) {
  auto [resolved, err] = m::resolveNested(*Scope, type, m::resolveOptionNone);
  if (err) return Failed(err);
  if (auto e = m::As<m::TypeEnum>(resolved)) {
    auto composite = m::As<m::LiteralComposite>(value);
    // An enum value is a composite holding exactly one string, the constant's name: {"RED"} for
    // Lits//Color gives `Lits.Color.RED`.
    if (!composite || !composite->Values || composite->Values->size() != 1) return Fail(ErrMalformedData, value);
    auto literal = m::As<m::Literal>((*composite->Values)[0]);
    if (!literal || !literal->Type || literal->Type->Kind != "string") return Fail(ErrMalformedData, value);
    return Value(StaticField(ConvertToJavaFQN(e->Name), literal->Value));
  }
  auto expected = m::ResolveGenericInstanceAndStruct(*Scope, resolved);
  if (expected.err) return Failed(expected.err);
  auto instance = expected.instance;
  auto cls = expected.structure;
  if (!cls) return Fail(ErrNotATypeStruct, resolved);
  auto composite = m::As<m::LiteralComposite>(value);
  if (composite && composite->Type) {
    auto own = m::ResolveGenericInstanceAndStruct(*Scope, composite->Type);
    if (own.err) return Failed(own.err);
    // A model collection held as one of its interfaces (a List of an ArrayList).
    if (own.structure && IsModelCollectionClass(own.structure->Name)) {
      return modelCollectionLiteral(target, own.instance, own.structure, composite);
    }
    // The value may belong to a subclass of the expected type. Then instance and class are
    // replaced together, so that type arguments and class still belong to each other below. A
    // class that does not inherit from the expected one is refused.
    if (own.structure && own.structure->Name != cls->Name) {
      auto [inherits, inhErr] = m::Inherits(*Scope, own.structure, cls);
      if (inhErr) return Failed(inhErr);
      if (!inherits) return Fail(ErrMalformedData, value);
      instance = own.instance;
      cls = own.structure;
    }
  }
  if (instance) {
    // A failed visit returns before the guard below exists, so ScopeExit runs only for a visit
    // that succeeded.
    if (Error visitErr = instance->ScopeVisit(*Scope)) return Failed(visitErr);
  }
  // Undoes ScopeVisit on every way out of this method, including the error returns. It has to
  // outlive the calls below, which write their values while the instance is visited in the scope.
  // Classes that are not generic have no instance, and the destructor then does nothing.
  struct Exit {
    m::Ref<m::TypeGenericInstance> instance;
    m::Scope* scope;
    ~Exit() {
      if (instance) instance->ScopeExit(*scope);
    }
  } exit{instance, Scope};

  // These checks by name come before the interface test, so a collection type that is an interface
  // is written as a collection and not mocked.
  if (IsModelCollectionClass(cls->Name)) return modelCollectionLiteral(target, instance, cls, composite);
  if (IsModelStringBuilderClass(cls->Name)) return modelStringBuilderLiteral(cls, composite);
  if (IsModelOptionalClass(cls->Name)) return modelOptionalLiteral(instance, cls, composite);
  if (IsModelLocalDateClass(cls->Name)) return modelLocalDateLiteral(cls, composite);
  if (cls->Name == "java/lang/Class") {
    // The class name is the third of exactly four fields, found by position and not by field name.
    // A composite of another length leaves `third` null and ends as malformed data.
    const m::Ref<m::Expression>* third = composite && composite->Values && composite->Values->size() == 4
                                             ? &(*composite->Values)[2]
                                             : nullptr;
    auto field = third ? m::As<m::ExpressionFieldValue>(*third) : nullptr;
    auto literal = field ? m::As<m::Literal>(field->Value) : nullptr;
    if (!literal || !literal->Type || literal->Type->Kind != "string") return Fail(ErrMalformedData, value);
    // A name the solver made up ("" above all) is no class a test could name: `.class`
    // would not compile and would take every test of the file with it.
    if (!isJavaTypeName(literal->Value)) return Fail(ErrMalformedData, value);
    if (FileHandler != nullptr) FileHandler->AddFQNSimplificationCandidate(literal->Value);
    auto classType = MakeNode<ClassOrInterfaceType>();
    classType->Name = MakeNode<SimpleName>(literal->Value);
    return Value(MakeNode<ClassExpr>(classType));
  }
  if (cls->IsInterface()) {
    // An interface cannot be instantiated, so a generator set up without a mock generator reports
    // an error here.
    if (MockGenerator == nullptr) return Fail(ErrTestGenerationWithoutMockGenerator, value);
    return MockGenerator->Mock(target, cls, value);
  }
  // Here the constant sits one level deeper than in a plain enum: the field "@@value" points to a
  // composite with a single string in it. The first such field is used, and a missing field or
  // another shape is malformed data.
  if (IsEnumCompanion(cls)) {
    if (!composite) return Fail(ErrMalformedData, value);
    m::Ref<m::ExpressionFieldValue> entry;
    if (composite->Values) {
      for (const auto& v : *composite->Values) {
        auto fv = m::As<m::ExpressionFieldValue>(v);
        if (fv && fv->Field == "@@value") {
          entry = fv;
          break;
        }
      }
    }
    if (!entry || !IsAddressOf(entry->Value)) return Fail(ErrMalformedData, value);
    auto inner = m::As<m::LiteralComposite>(m::As<m::ExpressionUnary>(entry->Value)->X);
    if (!inner || !inner->Values || inner->Values->size() != 1) return Fail(ErrMalformedData, value);
    auto literal = m::As<m::Literal>((*inner->Values)[0]);
    if (!literal || !literal->Type || literal->Type->Kind != "string") return Fail(ErrMalformedData, value);
    return Value(StaticField(ConvertToJavaFQN(EnumName(cls->Name)), literal->Value));
  }
  const auto& boxed = JavaBoxedTypeToPrimitiveType();
  // A box is written as its primitive value, leaving the boxing to Java. The value is read from
  // the second entry, which must be named "value".
  if (auto it = boxed.find(cls->Name); it != boxed.end()) {
    const m::Ref<m::Expression>* second = Entry(composite, 1);
    auto field = second ? m::As<m::ExpressionFieldValue>(*second) : nullptr;
    if (!field || field->Field != "value") return Fail(ErrMalformedData, value);
    return boxedLiteral(it->second, field->Value);
  }
  // Built from the class settled above, not from the `type` parameter, so that a subclass value is
  // created as the subclass.
  m::Ref<m::Type> expectedType = instance ? m::Ref<m::Type>(instance) : m::Ref<m::Type>(m::MakeNode<m::TypeReference>(cls->Name));
  return objectCreation(expectedType, target, value);
}

// Writes a model call as `new C(...)` or `C.factory(...)`. The callee is looked up in the scope,
// its first result is checked against the expected type, and its parameters then decide how each
// argument is written.
GeneratedValue Generator::explicitCallObjectCreation(const m::Ref<m::Type>& type, const m::Ref<m::Call>& call) {
  auto callee = Scope->GetFunctionWithEffectiveReceiver(call->Function);
  if (callee.err) return Failed(callee.err);
  auto function = callee.function;
  if (!function || !function->Returns || function->Returns->empty() || !(*function->Returns)[0]) {
    return Fail(ErrMalformedData, call);
  }
  m::Ref<m::Type> resultType = (*function->Returns)[0]->Type;
  if (m::CompareNodes(resultType.raw(), type.raw()) != 0) {
    auto result = m::As<m::TypeGenericInstance>(m::ResolvePointer(resultType));
    auto expected = m::As<m::TypeGenericInstance>(m::ResolvePointer(type));
    auto nameOf = [](const m::Ref<m::TypeGenericInstance>& g) {
      auto named = g ? m::As<m::TypeNamed>(g->Type) : nullptr;
      return named ? named->TypeName() : std::string();
    };
    // The one mismatch allowed is a call that returns an ArrayList where a List is expected. The
    // expected type arguments are compared with those of the call, in order: a List of one
    // argument needs a call whose first type argument equals it, and a call without any is
    // refused.
    bool accepted = result && expected && nameOf(result) == "java/util/ArrayList" && nameOf(expected) == "java/util/List";
    if (accepted) {
      const auto& want = expected->TypeArguments;
      const auto& have = call->TypeArguments;
      std::size_t n = want ? want->size() : 0;
      if (n > (have ? have->size() : 0)) accepted = false;
      for (std::size_t i = 0; accepted && i < n; ++i) {
        accepted = m::CompareNodes((*want)[i].raw(), (*have)[i].raw()) == 0;
      }
    }
    if (!accepted) return Fail(ErrMalformedData, call);
  }
  auto [cls, structErr] = m::ResolveStruct(*Scope, type);
  if (structErr || !cls) return {};
  const auto& arguments = call->Arguments;
  const auto& boxed = JavaBoxedTypeToPrimitiveType();
  // For a boxed class no call is written at all; the first argument of the call stands for the
  // whole value.
  if (auto it = boxed.find(cls->Name); it != boxed.end()) {
    if (!arguments || arguments->empty()) return Fail(ErrMalformedData, call);
    return Literal(nullptr, it->second, (*arguments)[0]);
  }
  GeneratedValue out;
  Ref<Expression> outerScope;
  // An object of an inner class needs an instance of its outer class. That instance is declared in
  // a variable ahead of the expression, and `outerScope` then names it as the scope of the
  // creation, as in `outerClass.new Inner()`.
  if (cls->Declarations) {
    for (const auto& d : *cls->Declarations) {
      auto outer = m::As<m::Variable>(d);
      if (!outer || outer->Name != "@@outer") continue;
      auto [outerClass, outerErr] = m::ResolveStruct(*Scope, outer->Type);
      if (outerErr) return Failed(outerErr);
      m::Ref<m::Function> constructor;
      for (const auto& method : outerClass->Methods(*Scope)) {
        if (method && method->Modifier.Has(m::ModifierConstructor) && method->Modifier.Has(m::ModifierImplicit)) {
          constructor = method;
          break;
        }
      }
      // Without an implicit constructor the outer class has no value to build.
      if (!constructor) return Fail(ErrMalformedData, call);
      // The name must be unique, since several such objects can be built in the same generated
      // method.
      std::string name = UniqueName("outerClass");
      auto construct = m::MakeNode<m::Call>(m::MakeNode<m::Identifier>(constructor->Name), std::nullopt,
                                            m::List<m::Ref<m::Expression>>());
      StatementsResult declared = VariableDeclarationWithAssignment(outer->Type, name, construct, "");
      if (declared.Err) return Failed(declared.Err);
      out.Setup = std::move(declared.Statements);
      outerScope = MakeNode<NameExpr>(MakeNode<SimpleName>(name));
      break;
    }
  }
  List<Ref<Expression>> javaArguments;
  const auto& parameters = function->Parameters;
  if (arguments) {
    // Arguments and parameters are paired by position, and an argument beyond the last parameter
    // is refused. The "@@outer" argument is skipped but still uses up its position, so the later
    // pairs stay aligned; it is already given as the scope.
    for (std::size_t i = 0; i < arguments->size(); ++i) {
      if (!parameters || i >= parameters->size()) return Fail(ErrMalformedData, call);
      const auto& parameter = (*parameters)[i];
      if (parameter->Name == "@@outer") continue;
      GeneratedValue argument = LiteralAsArgument(parameter->Type, (*arguments)[i]);
      if (argument.Err) return argument;
      // Statements needed by an argument are not carried into the result, so an argument that has
      // some is rejected instead of being written incomplete.
      if (!argument.Setup.empty() || !argument.FollowUp.empty()) return Fail(ErrMalformedData, call);
      if (!javaArguments) javaArguments.emplace();
      javaArguments->push_back(argument.Expr);
    }
  }
  // Both names come from the called function and not from the expected type: `Lits//Box//of`
  // splits into the method `of` and the class `Lits.Box`. The method name is used only for a
  // static call.
  std::string method = StripOverloadMark(m::FunctionName(function->Name));
  std::string className = ConvertToJavaFQN(m::PathToSymbol(function->Name));
  if (function->IsStatic()) {
    auto c = MakeNode<MethodCallExpr>();
    c->Scope = MakeNode<NameExpr>(MakeNode<SimpleName>(className));
    c->Name = MakeNode<SimpleName>(method);
    c->Arguments = std::move(javaArguments);
    out.Expr = c;
    return out;
  }
  auto creation = MakeNode<ObjectCreationExpr>();
  creation->Scope = outerScope;
  creation->Type = MakeNode<ClassOrInterfaceType>();
  creation->Type->Name = MakeNode<SimpleName>(className);
  // The type argument list is present but empty, so the actual arguments are not written. A call
  // without type arguments leaves the list absent.
  if (call->TypeArguments && !call->TypeArguments->empty()) creation->Type->TypeArguments.emplace();
  creation->Arguments = std::move(javaArguments);
  out.Expr = creation;
  return out;
}

// Looks for the outer instance among a composite's fields and returns its type, a fresh variable
// name and its value. Nothing is declared here; that is left to the caller. Without a value, or
// without an "@@outer" field, the result is empty with no error, while an interface or a malformed
// composite is an error.
OuterClassValue Generator::outerClassValue(const m::Ref<m::TypeStruct>& cls, const m::Ref<m::Expression>& value) {
  OuterClassValue out;
  if (cls && cls->IsInterface()) return {nullptr, {}, nullptr, NewInternalError(ErrUnexpectedInterface, cls)};
  if (!value) return out;
  auto composite = m::As<m::LiteralComposite>(value);
  if (!composite) return {nullptr, {}, nullptr, NewInternalError(ErrMalformedData, value)};
  if (!composite->Values) return out;
  for (const auto& entry : *composite->Values) {
    auto fv = m::As<m::ExpressionFieldValue>(entry);
    if (!fv) return {nullptr, {}, nullptr, NewInternalError(ErrMalformedData, value)};
    if (fv->Field != "@@outer") continue;
    std::string name = UniqueName("outerClass");
    auto u = m::As<m::ExpressionUnary>(fv->Value);
    // The outer instance has to be the address of a composite; a `null` or a call in this field is
    // malformed data.
    auto outer = u && u->Operator == "&" ? m::As<m::LiteralComposite>(u->X) : nullptr;
    if (!outer) return {nullptr, {}, nullptr, NewInternalError(ErrMalformedData, value)};
    return {outer->Type, name, outer, nullptr};
  }
  return out;
}

// A default value set on the variable wins over the zero value of its type. The result is already
// in argument form, with the casts and array creations a call needs.
GeneratedValue Generator::DefaultOrZeroValueLiteral(const m::Ref<m::Variable>& variable) {
  if (!variable) return Fail(ErrMalformedData, variable);
  m::Ref<m::Expression> value = variable->DefaultValue;
  if (!value) {
    auto [zero, err] = m::ZeroValue(*Scope, variable->Type);
    if (err) return Failed(err);
    value = zero;
  }
  return LiteralAsArgument(variable->Type, value);
}

// Setup and FollowUp are passed through unchanged, so a caller that has no room for statements
// must check both.
GeneratedValue Generator::LiteralAsArgument(const m::Ref<m::Type>& type, const m::Ref<m::Expression>& value) {
  GeneratedValue v = Literal(nullptr, type, value);
  if (v.Err) return v;
  v.Expr = asArgument(type, std::move(v.Expr));
  return v;
}

// Turns a bare `{1, 2}` into `new int[] {1, 2}`, the form Java accepts outside a declaration.
// Other expressions are returned as they came, and so is the initializer if its type does not
// convert to a Java array.
Ref<Expression> Generator::asAssignedValue(const m::Ref<m::Type>& type, Ref<Expression> expr) {
  auto init = As<ArrayInitializerExpr>(expr);
  if (!init) return expr;
  auto [resolved, err] = m::resolveNested(*Scope, type, m::kNestedAsReferences);
  if (err) return expr;
  if (auto variadic = m::As<m::TypeVariadicParameter>(resolved)) resolved = variadic->Type;
  auto [javaType, convErr] = ConvertTypeToJavaType(m::ResolvePointer(resolved));
  auto array = As<ArrayType>(javaType);
  if (convErr || !array) return expr;
  auto creation = MakeNode<ArrayCreationExpr>();
  creation->Levels.emplace();
  Ref<Type> element = array;
  // Adds one level per dimension and ends at the innermost type: int[][] gives two levels over
  // int. The levels carry no length, because Java takes the sizes from the initializer and forbids
  // giving both.
  while (auto a = As<ArrayType>(element)) {
    creation->Levels->push_back(MakeNode<ArrayCreationLevel>());
    element = a->ComponentType;
  }
  if (auto cls = As<ClassOrInterfaceType>(element)) {
    // Java creates no arrays of generic types; the raw element type does.
    cls->TypeArguments.reset();
  }
  creation->ElementType = element;
  creation->Initializer = init;
  return creation;
}

// Arrays are wrapped first, then integer literals are cast where the parameter is narrower than
// int. A value that boxedLiteral has already cast is no longer an integer literal, so it is not
// cast twice.
Ref<Expression> Generator::asArgument(const m::Ref<m::Type>& type, Ref<Expression> expr) {
  expr = asAssignedValue(type, std::move(expr));
  if (!As<IntegerLiteralExpr>(expr)) return expr;
  auto [resolved, err] = m::resolve(*Scope, type, m::kAliasesPointersAndVariadic);
  // A boxed class that the scope does not hold is still known by its name.
  if (err) resolved = m::ResolvePointer(type);
  auto p = m::As<m::TypePrimitive>(resolved);
  if (auto named = m::As<m::TypeNamed>(resolved); !p && named) {
    // Boxing follows the cast: (byte) 5 becomes a Byte, 5 does not.
    const auto& boxed = JavaBoxedTypeToPrimitiveType();
    if (auto it = boxed.find(named->TypeName()); it != boxed.end()) p = it->second;
  }
  if (!p) return expr;
  // An int constant is not narrowed in an invocation context.
  auto [javaType, convErr] = ConvertTypeToJavaType(p);
  auto primitive = As<PrimitiveType>(javaType);
  if (convErr || !primitive) return expr;
  const std::string t = primitive->Type.value;
  // An int parameter takes the literal as it is. For byte, short and char the cast makes the call
  // applicable: 5 for a byte becomes `(byte) 5`, and 0x41 for a char becomes `(char) 0x41`.
  if (t != PrimitiveTypePrimitiveByte && t != PrimitiveTypePrimitiveShort && t != PrimitiveTypePrimitiveCharacter) {
    return expr;
  }
  return MakeNode<CastExpr>(primitive, expr);
}

}  // namespace kelvatrix::language::java::ast
