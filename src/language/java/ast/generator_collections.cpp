// Values of the model library's collections. The model's lists, deques, stacks, queues,
// sets and maps keep their elements in fields of their own, which the JDK's classes do
// not have: a value is rebuilt through the public API instead, an ArrayList from its
// elements (new ArrayList<>(Arrays.asList(...))), the other list-like classes by adding
// them in order (a priority queue's array is a heap, which adding in array order
// rebuilds as it is; a set's array is its insertion order, which a linked set iterates
// in), a map by putting its entries.
#include <algorithm>

#include "fmt/sprintf.h"
#include "language/java/ast/generator.h"
#include "language/java/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

constexpr const char* kModelArrayList = "java/util/ArrayList";
// The list of Arrays.asList, a class the JDK does not name: built by that call again.
constexpr const char* kModelArraysList = "java/util/ArraysList";

// The model classes that hold their elements in "elementData" and "size".
bool IsListLike(const std::string& className) {
  for (const char* name : {"java/util/ArrayList", "java/util/LinkedList", "java/util/ArrayDeque", "java/util/Stack",
                           "java/util/PriorityQueue", "java/util/HashSet", "java/util/LinkedHashSet"}) {
    if (className == name) return true;
  }
  return false;
}

constexpr const char* kModelLinkedHashMap = "java/util/LinkedHashMap";

// The model classes that hold their entries in "keys", "values" and "size" (a linked
// map in its hash map "entries").
bool IsMapLike(const std::string& className) {
  return className == "java/util/HashMap" || className == kModelLinkedHashMap;
}

GeneratedValue Fail(const Error& named, reflect::Any data) {
  return {{}, nullptr, {}, NewInternalError(named, std::move(data))};
}

// The value of the composite's field of that name, or none.
m::Ref<m::Expression> FieldOf(const m::LiteralComposite& composite, const std::string& name) {
  if (!composite.Values) return nullptr;
  for (const auto& v : *composite.Values) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    if (field && field->Field == name) return field->Value;
  }
  return nullptr;
}

// The elements an array field holds (through the "&" of a pointer to it); none for a
// nil array.
struct ArrayElements {
  std::vector<m::Ref<m::Expression>> values;
  Error err;
};
ArrayElements ElementsOf(const m::Ref<m::Expression>& field) {
  m::Ref<m::Expression> array = field;
  if (auto address = m::As<m::ExpressionUnary>(array); address && address->Operator == "&") array = address->X;
  if (!array || m::As<m::Nil>(array)) return {};
  auto composite = m::As<m::LiteralComposite>(array);
  if (!composite) return {{}, NewInternalError(ErrMalformedData, array)};
  return {composite->Values.value_or(std::vector<m::Ref<m::Expression>>{}), nullptr};
}

// The count of elements in use: the collection's "size" field, never more than the
// array holds. A size the elements do not back is named as Java would write the
// collection, so that the user learns which value could not be written.
std::pair<std::size_t, Error> SizeOf(const m::LiteralComposite& composite, std::size_t held, const std::string& className) {
  auto literal = m::As<m::Literal>(FieldOf(composite, "size"));
  auto refused = [&](const std::string& size) {
    return NewInternalError(ErrMalformedData,
                            reflect::Any(fmt::Sprintf("a %s of size %s holding %d elements", ReadableSymbolName(className),
                                                      size, Int(held))));
  };
  if (!literal) return {0, refused("unknown")};
  std::size_t size = 0;
  for (char c : literal->Value) {
    if (c < '0' || c > '9' || size > held) return {0, refused(literal->Value)};
    size = size * 10 + static_cast<std::size_t>(c - '0');
  }
  if (literal->Value.empty() || size > held) return {0, refused(literal->Value)};
  return {size, nullptr};
}

// A collection whose array is null is none that its constructors make (they all make
// one): no code written from it would hold what the path took.
Error WithoutItsArray(const m::LiteralComposite& composite, const char* array, const std::string& className) {
  auto field = FieldOf(composite, array);
  if (!field || !m::As<m::Nil>(field)) return nullptr;
  return NewInternalError(ErrMalformedData, reflect::Any(fmt::Sprintf("a %s without the array of its elements",
                                                                      ReadableSymbolName(className))));
}

Ref<MethodCallExpr> CallOn(Ref<Expression> scope, const std::string& method, std::vector<Ref<Expression>> arguments) {
  auto call = MakeNode<MethodCallExpr>();
  call->Scope = std::move(scope);
  call->Name = MakeNode<SimpleName>(method);
  call->Arguments.emplace(std::move(arguments));
  return call;
}

}  // namespace

bool IsModelCollectionClass(const std::string& className) {
  return IsListLike(className) || IsMapLike(className) || className == kModelArraysList;
}

GeneratedValue Generator::modelCollectionLiteral(const Ref<Expression>& target,
                                                 const m::Ref<m::TypeGenericInstance>& instance,
                                                 const m::Ref<m::TypeStruct>& cls,
                                                 const m::Ref<m::LiteralComposite>& value) {
  if (!value) return Fail(ErrMalformedData, cls);
  const bool isList = IsListLike(cls->Name) || cls->Name == kModelArraysList;
  const std::size_t arguments = isList ? 1 : 2;
  // The element types; a raw collection holds objects.
  auto object = m::MakeNode<m::TypePointer>(m::MakeNode<m::TypeReference>("java/lang/Object"));
  std::vector<m::Ref<m::Type>> elementTypes(arguments, object);
  if (instance && instance->TypeArguments && instance->TypeArguments->size() == arguments) {
    for (std::size_t i = 0; i < arguments; ++i) {
      // Named by reference again, as types are written.
      auto [t, err] = m::resolveNested(*Scope, (*instance->TypeArguments)[i], m::kNestedAsReferences);
      if (err) return {{}, nullptr, {}, err};
      elementTypes[i] = t;
    }
  }
  auto creation = MakeNode<ObjectCreationExpr>();
  creation->Type = MakeNode<ClassOrInterfaceType>();
  creation->Type->Name = MakeNode<SimpleName>(ConvertToJavaFQN(cls->Name));
  creation->Type->TypeArguments.emplace();  // the diamond
  creation->Arguments.emplace();

  // One element as an argument; a null is cast, since a lone null would be the
  // varargs array itself.
  GeneratedValue out;
  auto element = [&](const m::Ref<m::Type>& type, const m::Ref<m::Expression>& v) -> std::pair<Ref<Expression>, Error> {
    GeneratedValue e = LiteralAsArgument(type, v);
    if (e.Err) return {nullptr, e.Err};
    out.Setup.insert(out.Setup.end(), e.Setup.begin(), e.Setup.end());
    out.Setup.insert(out.Setup.end(), e.FollowUp.begin(), e.FollowUp.end());
    if (As<NullLiteralExpr>(e.Expr)) {
      auto [javaType, err] = ConvertTypeToJavaType(type);
      if (err) return {nullptr, err};
      return {MakeNode<CastExpr>(javaType, e.Expr), nullptr};
    }
    return {e.Expr, nullptr};
  };

  if (cls->Name == kModelArrayList || cls->Name == kModelArraysList) {
    const bool view = cls->Name == kModelArraysList;
    if (!view) {
      if (Error err = WithoutItsArray(*value, "elementData", cls->Name)) return {{}, nullptr, {}, err};
    }
    ArrayElements held = ElementsOf(FieldOf(*value, view ? "a" : "elementData"));
    if (held.err) return {{}, nullptr, {}, held.err};
    std::size_t size = held.values.size();
    if (!view) {
      auto [used, serr] = SizeOf(*value, held.values.size(), cls->Name);
      if (serr) return {{}, nullptr, {}, serr};
      size = used;
    }
    if (size > 0 || view) {
      auto asList = MakeNode<MethodCallExpr>();
      asList->Scope = MakeNode<NameExpr>(MakeNode<SimpleName>(ConvertToJavaFQN("java/util/Arrays")));
      asList->Name = MakeNode<SimpleName>("asList");
      asList->Arguments.emplace();
      for (std::size_t i = 0; i < size; ++i) {
        auto [e, err] = element(elementTypes[0], held.values[i]);
        if (err) return {{}, nullptr, {}, err};
        asList->Arguments->push_back(e);
      }
      if (view) {
        out.Expr = asList;
        return out;
      }
      creation->Arguments->push_back(asList);
    }
    out.Expr = creation;
    return out;
  }

  // A comparator is no value a test can write: such a queue is refused.
  if (auto comparator = FieldOf(*value, "comparator"); comparator && !m::As<m::Nil>(comparator)) {
    return Fail(ErrUnsupportedType, cls);
  }
  // A linked map holds its entries in a hash map of its own.
  m::Ref<m::LiteralComposite> held = value;
  if (cls->Name == kModelLinkedHashMap) {
    auto entries = m::As<m::ExpressionUnary>(FieldOf(*value, "entries"));
    held = entries && entries->Operator == "&" ? m::As<m::LiteralComposite>(entries->X) : nullptr;
    if (!held) return Fail(ErrMalformedData, value);
  }
  // A hashed collection's hash arrays are its own too.
  const bool hashed = !isList || cls->Name == "java/util/HashSet" || cls->Name == "java/util/LinkedHashSet";
  for (const char* array : {isList ? "elementData" : "keys", isList ? "elementData" : "values",
                            hashed ? "hashes" : "elementData", hashed ? "hashed" : "elementData"}) {
    if (Error err = WithoutItsArray(*held, array, cls->Name)) return {{}, nullptr, {}, err};
  }
  ArrayElements keys = ElementsOf(FieldOf(*held, isList ? "elementData" : "keys"));
  if (keys.err) return {{}, nullptr, {}, keys.err};
  ArrayElements values = isList ? ArrayElements{} : ElementsOf(FieldOf(*held, "values"));
  if (values.err) return {{}, nullptr, {}, values.err};
  auto [size, serr] =
      SizeOf(*held, isList ? keys.values.size() : std::min(keys.values.size(), values.values.size()), cls->Name);
  if (serr) return {{}, nullptr, {}, serr};
  // The elements are added, the entries put, once the collection is in a variable: the
  // target, or one of its own.
  Ref<Expression> map = target;
  if (size > 0 && !map) {
    std::string name = UniqueName(isList ? "collection" : "map");
    m::Ref<m::Type> type = instance ? m::Ref<m::Type>(instance)
                                    : m::Ref<m::Type>(m::MakeNode<m::TypeReference>(cls->Name));
    auto [declarator, derr] = declareVariable(type, name);
    if (derr) return {{}, nullptr, {}, derr};
    declarator->Initializer = creation;
    auto declaration = MakeNode<VariableDeclarationExpr>();
    declaration->Variables.emplace({declarator});
    out.Setup.push_back(MakeNode<ExpressionStmt>(declaration));
    map = MakeNode<NameExpr>(MakeNode<SimpleName>(name));
    out.Expr = map;
  } else {
    out.Expr = creation;
  }
  std::vector<Ref<Statement>> puts;
  for (std::size_t i = 0; i < size; ++i) {
    auto [k, kerr] = element(elementTypes[0], keys.values[i]);
    if (kerr) return {{}, nullptr, {}, kerr};
    if (isList) {
      puts.push_back(MakeNode<ExpressionStmt>(CallOn(map, "add", {k})));
      continue;
    }
    auto [v, verr] = element(elementTypes[1], values.values[i]);
    if (verr) return {{}, nullptr, {}, verr};
    puts.push_back(MakeNode<ExpressionStmt>(CallOn(map, "put", {k, v})));
  }
  auto& into = target ? out.FollowUp : out.Setup;
  into.insert(into.end(), puts.begin(), puts.end());
  return out;
}

}  // namespace kelvatrix::language::java::ast
