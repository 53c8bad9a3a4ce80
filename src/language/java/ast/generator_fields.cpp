// Field values of an object value: each listed field rendered once, with whether it
// differs from the field's default, and the camel-case names built from field accesses.
#include <cctype>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/generator.h"
#include "language/java/ast/model_classes.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

// Whether a type is, or points to, a type without model or an instance of one.
bool HasUnsupportedType(const m::Ref<m::Type>& type) {
  // A pointer and a generic instance are peeled off in that order, so a pointer to an instance of
  // an unsupported class is found too. A null type counts as supported.
  m::Ref<m::Type> t = m::ResolvePointer(type);
  if (auto instance = m::As<m::TypeGenericInstance>(t)) t = instance->Type;
  return t && m::IsA<m::TypeUnsupported>(*t);
}

// Pairs with a successful ScopeVisit: declared right after the visit's error check, it leaves the
// instance's scope on each later return, error returns included. A null instance makes it do
// nothing. The scope is borrowed and must outlive the guard.
struct ScopeExitGuard {
  m::Ref<m::TypeGenericInstance> instance;
  m::Scope* scope;
  ~ScopeExitGuard() {
    if (instance) instance->ScopeExit(*scope);
  }
};

// Gives x for "&x" and null for anything else; the callers report that null as malformed data.
m::Ref<m::Expression> AddressOperand(const m::Ref<m::Expression>& e) {
  auto u = m::As<m::ExpressionUnary>(e);
  return u && u->Operator == "&" ? u->X : nullptr;
}

// Maps a boxed type, or a pointer to one, to its primitive, and hands back other types unchanged,
// pointer included. assignFieldValue relies on this to treat a boxed value like a primitive even
// when the field's own type is not one.
m::Ref<m::Type> CountBoxedAsPrimitive(const m::Ref<m::Type>& t) {
  auto named = m::As<m::TypeNamed>(m::ResolvePointer(t));
  if (!named) return t;
  const auto& boxed = JavaBoxedTypeToPrimitiveType();
  auto it = boxed.find(named->TypeName());
  return it == boxed.end() ? t : m::Ref<m::Type>(it->second);
}

// Upper-cases the first letter and every letter after a character that is neither a
// letter, a digit nor an underscore.
std::string Capitalize(const std::string& s) {
  // For example "my-name" becomes "My-Name", while "item_count" becomes "Item_count". A leading
  // digit uses up the pending upper case, so "1st" stays as it is. The cast to unsigned char is
  // needed because the cctype functions are undefined for negative values.
  std::string out = s;
  bool upper = true;
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    if (upper && std::isalpha(u)) c = static_cast<char>(std::toupper(u));
    upper = !(std::isalnum(u) || c == '_');
  }
  return out;
}

}  // namespace

// Joins the dotted parts, leaving the first as written: "java.util.List" becomes "javaUtilList".
// An empty identifier still yields one empty part, so taking the front is valid.
std::string identifierAsCamelCaseName(const std::string& identifier) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    std::size_t dot = identifier.find('.', at);
    parts.push_back(identifier.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
    if (dot == std::string::npos) break;
    at = dot + 1;
  }
  std::string out = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) out += Capitalize(parts[i]);
  return out;
}

// Walks from the last field name inwards through the scopes, putting each name in front:
// order.customer.name goes from "name" to "customerName" to "orderCustomerName". Parentheses are
// skipped. The walk must end at a plain name or a cast; another scope, such as a bare method call,
// is an error.
std::pair<std::string, Error> FieldAccessAsCamelCaseName(const Ref<FieldAccessExpr>& access) {
  // Carried as text: the error data holds model values only.
  const std::string described = access && access->Name ? "field access ." + access->Name->Identifier : "field access";
  if (!access || !access->Name) return {{}, NewInternalError(ErrMalformedData, described)};
  std::string text = access->Name->Identifier;
  Ref<Expression> scope = access->Scope;
  for (;;) {
    if (auto field = As<FieldAccessExpr>(scope)) {
      text = (field->Name ? field->Name->Identifier : std::string()) + Capitalize(text);
      scope = field->Scope;
    } else if (auto name = As<NameExpr>(scope)) {
      return {identifierAsCamelCaseName(name->Name ? name->Name->Identifier : std::string()) + Capitalize(text), nullptr};
    } else if (auto enclosed = As<EnclosedExpr>(scope)) {
      scope = enclosed->Inner;
    } else if (auto cast = As<CastExpr>(scope)) {
      // A cast ends the walk: its class names the value, and the expression under it is not looked
      // at. A cast to a type that is no class adds nothing to the text gathered so far.
      auto cls = As<ClassOrInterfaceType>(cast->Type);
      if (!cls || !cls->Name) return {text, nullptr};
      return {identifierAsCamelCaseName(cls->Name->Identifier) + Capitalize(text), nullptr};
    } else {
      return {{}, NewInternalError(ErrMalformedData, described)};
    }
  }
}

// Renders the fields that the composite `value` lists for the object `element`. WithZeroValues
// receives each rendered field, Values only those that differ from their default, so a caller can
// choose between a full and a minimal set of assignments. Listed names that the class does not
// have are ignored.
FieldValuesResult Generator::assignFieldValues(const m::Ref<m::Type>& type, const Ref<Expression>& element,
                                               const m::Ref<m::Expression>& value) {
  FieldValuesResult out;
  auto found = m::ResolveGenericInstanceAndStruct(*Scope, type);
  if (found.err) return {{}, {}, found.err};
  auto cls = found.structure;
  if (!cls) return {{}, {}, NewInternalError(ErrNotATypeStruct, type)};
  if (found.instance) {
    if (Error err = found.instance->ScopeVisit(*Scope)) return {{}, {}, err};
  }
  // Must come after the visit above and stay alive through the loop, since the field types are
  // resolved in the scope the instance sets up.
  ScopeExitGuard exit{found.instance, Scope};
  if (cls->IsInterface()) return {{}, {}, NewInternalError(ErrUnexpectedInterface, value)};
  auto composite = m::As<m::LiteralComposite>(value);
  if (!composite || !composite->Type) return {{}, {}, NewInternalError(ErrMalformedData, value)};
  // Indexed by name so that the loop can follow the order of the class's fields instead of the
  // order of the composite. If a name is listed twice, the last value counts.
  std::map<std::string, m::Ref<m::Expression>> listed;
  if (composite->Values) {
    for (const auto& entry : *composite->Values) {
      auto fv = m::As<m::ExpressionFieldValue>(entry);
      if (!fv) return {{}, {}, NewInternalError(ErrMalformedData, value)};
      listed[fv->Field] = fv->Value;
    }
  }
  auto fields = cls->Fields(*Scope);
  if (!fields) return out;
  for (const auto& field : *fields) {
    // Skipping unlisted fields here is what allows assignFieldValuesStructField to look the value
    // up with at(), which would throw for a missing name.
    if (!field || field->Name == "@@outer" || !listed.contains(field->Name)) continue;
    // A field of a type without model was never read by the code tested: the object
    // keeps what its constructor gives it.
    if (HasUnsupportedType(field->Type)) continue;
    if (Error err = assignFieldValuesStructField(element, cls, listed, field, out.WithZeroValues, out.Values)) {
      return {{}, {}, err};
    }
  }
  return out;
}

// Adds one field to both maps. A field whose name starts with a single "@" is no Java field to
// assign: its value holds further fields of the same object, which are rendered by going back
// through assignFieldValues. The field's name must be a key of `values`.
Error Generator::assignFieldValuesStructField(const Ref<Expression>& element, const m::Ref<m::TypeStruct>& cls,
                                              const std::map<std::string, m::Ref<m::Expression>>& values,
                                              const m::Ref<m::Variable>& field, FieldValues& withZeroValues,
                                              FieldValues& changed) {
  auto instance = m::As<m::TypeGenericInstance>(m::ResolvePointer(field->Type));
  if (instance) {
    if (Error err = instance->ScopeVisit(*Scope)) return err;
  }
  ScopeExitGuard exit{instance, Scope};
  const m::Ref<m::Expression>& value = values.at(field->Name);
  if (field->Name.starts_with("@") && !field->Name.starts_with("@@")) {
    // Nil here means there are no further fields to collect, which is no error.
    if (m::As<m::Nil>(value)) return nullptr;
    auto operand = AddressOperand(value);
    if (!operand) return NewInternalError(ErrMalformedData, value);
    auto [parentType, err] = m::resolve(*Scope, field->Type, m::kAliasesPointersAndVariadic);
    if (err) return err;
    // `element` is passed on unchanged, because these fields are reached through the same Java
    // object. Their records are merged into the caller's maps, which are keyed by the field's
    // variable and not by its name.
    FieldValuesResult parent = assignFieldValues(parentType, element, operand);
    if (parent.Err) return parent.Err;
    for (const auto& [f, record] : parent.WithZeroValues) withZeroValues[f] = record;
    for (const auto& [f, record] : parent.Values) changed[f] = record;
    return nullptr;
  }
  AssignedField assigned = assignFieldValue(cls, element, field, value);
  if (assigned.Err) return assigned.Err;
  // Both records are null when assignFieldValue had no value to render; the field then appears in
  // neither map.
  if (assigned.WithZeroValue) withZeroValues[field] = assigned.WithZeroValue;
  if (assigned.Changed) changed[field] = assigned.Changed;
  return nullptr;
}

// Picks the rendering by the resolved field type and the value: array, enum, primitive or boxed,
// null, then object. Afterwards it compares the result with the field's default. The record
// carries the statements to run before and after the assignment along with the value.
Generator::AssignedField Generator::assignFieldValue(const m::Ref<m::TypeStruct>& cls, const Ref<Expression>& element,
                                                     const m::Ref<m::Variable>& field,
                                                     const m::Ref<m::Expression>& value) {
  auto fail = [](Error e) { return AssignedField{nullptr, nullptr, std::move(e)}; };
  auto [fieldType, typeErr] = m::resolve(*Scope, field->Type, m::kAliasesPointersAndVariadic);
  if (typeErr) return fail(typeErr);
  m::Ref<m::Type> valueType;
  if (value && !m::As<m::Nil>(value)) {
    auto [t, valueErr] = m::ExpressionTypeOf(*Scope, value);
    if (valueErr) return fail(valueErr);
    valueType = CountBoxedAsPrimitive(t);
  }
  auto access = MakeNode<FieldAccessExpr>();
  access->Scope = element;
  access->Name = MakeNode<SimpleName>(m::FunctionName(field->Name));
  auto record = std::make_shared<fieldValue>();
  record->Name = field->Name;
  record->Value = value;
  record->Type = valueType;
  record->Parent = cls;
  if (auto array = m::As<m::TypeArray>(fieldType)) {
    auto [prefix, nameErr] = FieldAccessAsCamelCaseName(access);
    if (nameErr) return fail(nameErr);
    // The prefix names helper variables after their place: for the field lines of order it is
    // "orderLinesItem".
    GeneratedValue v = ArrayCreation(array, value, prefix + "Item");
    if (v.Err) return fail(v.Err);
    record->SetupStatements = std::move(v.Setup);
    record->JavaValue = v.Expr;
  } else if (auto enumeration = m::As<m::TypeEnum>(fieldType)) {
    if (m::As<m::Nil>(value)) {
      record->JavaValue = SharedNullLiteral();
    } else {
      // An enum value is the address of a composite with exactly one string literal, the name of
      // the constant; any other shape is malformed.
      auto composite = m::As<m::LiteralComposite>(AddressOperand(value));
      auto literal = composite && composite->Values && composite->Values->size() == 1
                         ? m::As<m::Literal>((*composite->Values)[0])
                         : nullptr;
      if (!literal || !literal->Type || literal->Type->Kind != "string") {
        return fail(NewInternalError(ErrMalformedData, value));
      }
      // The scope is a field access without a scope of its own that holds the whole dotted class
      // name; the constant is then selected from it.
      auto scope = MakeNode<FieldAccessExpr>();
      scope->Name = MakeNode<SimpleName>(ConvertToJavaFQN(EnumName(enumeration->Name)));
      auto constant = MakeNode<FieldAccessExpr>();
      constant->Scope = scope;
      constant->Name = MakeNode<SimpleName>(literal->Value);
      record->JavaValue = constant;
    }
  } else if (m::As<m::TypePrimitive>(fieldType) || m::As<m::TypePrimitive>(valueType)) {
    // Also taken when only the value is primitive or boxed, such as an Integer in a field declared
    // as Object. Zero values are let through because the comparison with the default is made
    // further down.
    auto [javaValue, err] = assignmentValue(field, value, true);
    if (err) return fail(err);
    if (!javaValue) return {};
    record->JavaValue = javaValue;
  } else if (!value || m::As<m::Nil>(value)) {
    record->JavaValue = SharedNullLiteral();
  } else {
    // `target` is the expression by which later statements reach the object once the field holds
    // it. A field that is not visible cannot be named directly, so it is read with get on its
    // reflection variable.
    Ref<Expression> target = access;
    if (ReflectionAllowed()) {
      auto [visible, visErr] = field->IsVisible(*Scope, cls);
      if (visErr) return fail(visErr);
      if (!visible) {
        record->ReflectionFieldName = reflectionFieldName(m::FunctionName(field->Name));
        auto get = MakeNode<MethodCallExpr>();
        get->Scope = MakeNode<NameExpr>(MakeNode<SimpleName>(record->ReflectionFieldName));
        get->Name = MakeNode<SimpleName>("get");
        get->Arguments.emplace({element});
        target = get;
        auto [fieldClass, structErr] = m::ResolveStruct(*Scope, field->Type);
        if (structErr) return fail(structErr);
        // The read by reflection yields a plain Object, so it is cast before members are used on
        // it, in parentheses because a member access binds tighter than a cast. A private class
        // cannot be named in the cast, so the read stays uncast.
        if (fieldClass && !fieldClass->Modifier.Has(m::ModifierVisibilityPrivate)) {
          auto [classType, classErr] = TypeStructAsClassOrInterfaceType(fieldClass);
          if (classErr) return fail(classErr);
          target = MakeNode<EnclosedExpr>(MakeNode<CastExpr>(classType, get));
        }
      }
    }
    // A mock (of an interface-typed field) comes from the mock writer, its stubs once
    // the field holds it.
    const bool mock = m::IsA<m::Mock>(*value);
    // A mock is used as it is; other objects must come as "&x", and x is what gets rendered.
    auto operand = mock ? value : AddressOperand(value);
    if (!operand) return fail(NewInternalError(ErrMalformedData, value));
    // A model collection held as one of its interfaces (a Set of a HashSet) is built as
    // the collection it is; an Optional through its factories, as the JDK's constructor
    // is private.
    auto held = m::As<m::LiteralComposite>(operand);
    // Resolved from the value's own type, not the field's, since the field may only name an
    // interface.
    auto own = held && held->Type ? m::ResolveGenericInstanceAndStruct(*Scope, held->Type) : m::GenericInstanceAndStruct{};
    if (own.err) return fail(own.err);
    // Collections, Optionals and dates are written as the factories that make them,
    // never through their fields.
    const bool factoryMade = !mock && own.structure &&
                             (IsModelCollectionClass(own.structure->Name) || IsModelOptionalClass(own.structure->Name) ||
                              IsModelLocalDateClass(own.structure->Name));
    // A collection's elements go into a variable of its own before the field takes it:
    // the field may be set through a setter, where no reflection names it.
    const bool collection = factoryMade && IsModelCollectionClass(own.structure->Name);
    // Without a target, modelCollectionLiteral puts its add and put calls into the setup, ahead of
    // the assignment. Other values get the target, and their follow-up statements run after the
    // field is set.
    GeneratedValue v = mock || factoryMade ? Literal(collection ? nullptr : target, field->Type, value)
                                           : objectCreation(field->Type, target, operand);
    if (v.Err) return fail(v.Err);
    record->JavaValue = v.Expr;
    record->SetupStatements = std::move(v.Setup);
    record->NestedStatements = std::move(v.FollowUp);
    record->Value = operand;
  }
  // A declared default is compared as rendered Java, otherwise the model's zero value decides. For
  // a field declared as int n = 5, the value 5 is the default and 0 is a change; without an
  // initializer 0 is the default.
  bool isDefault = false;
  if (field->DefaultValue) {
    auto [equal, err] = defaultValueEquals(field->DefaultValue, record->JavaValue);
    if (err) return fail(err);
    isDefault = equal;
  } else {
    auto [zero, err] = m::IsZeroValue(*Scope, field->Type, record->Value);
    if (err) return fail(err);
    isDefault = zero;
  }
  return {record, isDefault ? nullptr : record, nullptr};
}

// A null expression without an error means that nothing needs to be assigned. With
// `allowZeroValues` only a missing value gives that result, as the comparisons with defaults below
// are skipped.
std::pair<Ref<Expression>, Error> Generator::assignmentValue(const m::Ref<m::Variable>& variable,
                                                             const m::Ref<m::Expression>& value, bool allowZeroValues) {
  if (!value) return {nullptr, nullptr};
  if (m::As<m::TypePointer>(variable->Type) && m::As<m::Nil>(value)) {
    // The null Java value stands for null here, so this holds when the variable has no default or
    // a nil one.
    auto [equal, err] = defaultValueEquals(variable->DefaultValue, nullptr);
    if (err) return {nullptr, err};
    if (equal && !allowZeroValues) return {nullptr, nullptr};
  }
  auto [resolved, err] = m::resolve(*Scope, variable->Type, m::kPointersAndVariadic);
  if (err) return {nullptr, err};
  GeneratedValue v = Literal(nullptr, variable->Type, value);
  if (v.Err) return {nullptr, v.Err};
  if (allowZeroValues || !resolved) return {v.Expr, nullptr};
  auto isDefault = [&]() -> std::pair<bool, Error> { return defaultValueEquals(variable->DefaultValue, v.Expr); };
  if (auto p = m::As<m::TypePrimitive>(resolved)) {
    // A declared default replaces the language's zero: with int n = 5 a 0 must still be written.
    if (variable->DefaultValue) {
      auto [equal, eqErr] = isDefault();
      if (eqErr) return {nullptr, eqErr};
      return {equal ? nullptr : v.Expr, nullptr};
    }
    auto literal = m::As<m::Literal>(value);
    std::string text = literal ? literal->Value : std::string();
    std::string zero;
    if (p->Kind == "int") {
      zero = "0";
    } else if (p->Kind == "bool") {
      zero = "false";
    } else if (p->Kind == "char") {
      // Appended as a single character, since a NUL inside a C string literal would end the text
      // there.
      zero = std::string("'") + '\0' + "'";
    } else if (p->Kind == "float") {
      zero = "0.0";
    } else if (p->Kind == "string") {
      zero = "\"\"";
    } else {
      return {v.Expr, nullptr};
    }
    // The model writes the empty string without quotes.
    bool isZero = literal && (text == zero || (p->Kind == "string" && text.empty()) ||
                              (p->Kind == "char" && text == "0"));
    return {isZero ? nullptr : v.Expr, nullptr};
  }
  if (auto named = m::As<m::TypeNamed>(resolved); named && JavaBoxedTypeToPrimitiveType().contains(named->TypeName())) {
    if (variable->DefaultValue) {
      auto [equal, eqErr] = isDefault();
      if (eqErr) return {nullptr, eqErr};
      return {equal ? nullptr : v.Expr, nullptr};
    }
    // A boxed variable without a default starts as null, so an Integer 0 is still written and only
    // nil is left out.
    return {m::As<m::Nil>(value) ? nullptr : v.Expr, nullptr};
  }
  return {v.Expr, nullptr};
}

// Tells whether the declared default renders to the same Java as `value`. When it cannot tell, it
// answers false, which makes the callers write the assignment: redundant at worst, never a lost
// value.
std::pair<bool, Error> Generator::defaultValueEquals(const m::Ref<m::Expression>& defaultValue,
                                                     const Ref<Expression>& value) {
  if (!defaultValue || m::As<m::Nil>(defaultValue)) return {!value || As<NullLiteralExpr>(value), nullptr};
  m::Ref<m::Expression> d = defaultValue;
  auto [type, typeErr] = m::ExpressionTypeOf(*Scope, d);
  if (typeErr) return {false, typeErr};
  if (auto named = m::As<m::TypeNamed>(m::ResolvePointer(type))) {
    if (auto call = m::As<m::Call>(d)) {
      const std::string typeName = named->TypeName();
      // Only a boxed type's constructor with one argument is unwrapped, so that new Integer(5)
      // compares as 5. Calls of other functions count as different.
      if (!JavaBoxedTypeToPrimitiveType().contains(typeName) || !call->Arguments || call->Arguments->size() != 1) {
        return {false, nullptr};
      }
      auto callee = Scope->GetFunctionWithEffectiveReceiver(call->Function);
      if (callee.err) return {false, callee.err};
      if (!callee.function ||
          StripOverloadMark(callee.function->Name) != typeName + "//" + m::FunctionName(typeName)) {
        return {false, nullptr};
      }
      d = (*call->Arguments)[0];
    } else if (auto id = m::As<m::Identifier>(d)) {
      auto variable = m::As<m::Variable>(Scope->Get(id->Name));
      if (!variable) return {false, nullptr};
      // A default that names another variable is followed to that variable's own default.
      return defaultValueEquals(variable->DefaultValue, value);
    }
  }
  // The result of these expressions is not known without evaluating them, so they count as
  // different from the value.
  if (m::As<m::Call>(d) || m::As<m::ExpressionBinary>(d) || m::As<m::ExpressionUnary>(d) ||
      m::As<m::ExpressionCast>(d) || m::As<m::ExpressionConditional>(d) || m::As<m::ExpressionIndex>(d) ||
      m::As<m::ExpressionSelect>(d) || m::As<m::Identifier>(d)) {
    return {false, nullptr};
  }
  if (auto literal = m::As<m::Literal>(d)) {
    // Rendered by the same Literal that renders values, so that both sides have the same form when
    // compared.
    GeneratedValue rendered = Literal(nullptr, literal->Type, literal);
    if (rendered.Err) return {false, rendered.Err};
    return {Equals(rendered.Expr, value), nullptr};
  }
  if (m::As<m::Nil>(d)) return {!value, nullptr};
  return {false, NewInternalError(ErrUnsupportedType, d)};
}

}  // namespace kelvatrix::language::java::ast
