#include "symbolicexecution/handle_declarations.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "model/ast/constructor_assignments.h"
#include "model/ast/expression_type.h"
#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "symbolicexecution/constant_conditions.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handlers.h"
#include "symbolicexecution/local_date_input.h"
#include "symbolicexecution/object_aliases.h"
#include "symbolicexecution/smtlibv2_mock_constants.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace {

using ast::resolveOptionUnwrapTypeVariadicParameter;

// An array type whose length the type does not fix (a slice), directly or behind
// one pointer.
bool IsDynamicArray(const ast::Ref<ast::Type>& t) {
  auto a = ast::As<ast::TypeArray>(t);
  return a && a->Size == 0;
}

bool IsDynamicArrayOrPointerToOne(const ast::Ref<ast::Type>& t) {
  if (IsDynamicArray(t)) return true;
  auto p = ast::As<ast::TypePointer>(t);
  return p && IsDynamicArray(p->Type);
}

// Binds `name` in the innermost level, replacing an entry of that level.
void EnterInInnermostLevel(ast::Scope& scope, const std::string& name, const ast::Ref<ast::Node>& node) {
  if (scope.GetLocal(name)) {
    scope.Set(name, node);
  } else {
    scope.Add(name, node);
  }
}

ast::Ref<ast::Expression> IsNilOf(const ast::Ref<ast::Expression>& x) {
  return ast::MakeNode<ast::ExpressionUnary>("is_nil", x);
}

// The alias of a dynamic array: both names denote one array, so no constraint.
ast::Ref<ast::Variable> DeclareArrayAlias(Path& path, const std::string& name, const ast::Ref<ast::Type>& type,
                                          const ast::Ref<ast::Variable>& value) {
  auto [entry, level] = path.scope.GetWithScope(nameOfSSAVariableName(value->Name));
  std::string reference;
  if (!entry) {
    PanicWithError(NewCompoundError(ErrUnknownVariable, ast::Ref<ast::Node>(value), nullptr));
  } else if (auto v = ast::As<ast::Variable>(entry)) {
    reference = v->Name;
  } else if (auto r = ast::As<VariableReference>(entry)) {
    reference = r->Name;
  } else {
    PanicWithError(NewCompoundError(ErrNotAVariable, entry, nullptr));
  }
  auto nv = path.AddVariable(name, type);
  path.scope.Set(name, ast::MakeNode<VariableReference>(nv->Name, nv->Type, reference, level));
  return nv;
}

bool HasTypeParameters(const ast::Ref<ast::Function>& f) { return f && f->TypeParameters && !f->TypeParameters->empty(); }

}  // namespace

namespace collection_input {
ast::Ref<ast::Expression> ModelCollectionFields(Path& path, const ast::Ref<ast::Expression>& object,
                                                const ast::Ref<ast::Type>& type, int depth, std::set<std::string>& seen);
}  // namespace collection_input

ast::TypeResult typeWithBoundTypeParameters(const Path& path, const ast::Ref<ast::Type>& type) {
  const auto& stack = path.scope.Stack;
  if (!type || std::none_of(stack.begin(), stack.end(), [](const auto& s) { return HasTypeParameters(s.Function); })) {
    return {type, nullptr};
  }
  return ast::Resolve(path.scope, type);
}

ExpressionResult createDeclaration(kelvatrixExecution& e, Path& path, const std::string& name,
                                   const ast::Ref<ast::Type>& typ, const ast::Ref<ast::Expression>& value) {
  ast::Ref<ast::Type> resolved;
  if (typ) {
    auto [bound, berr] = typeWithBoundTypeParameters(path, typ);
    if (berr) return {nullptr, berr};
    auto [t, err] = ast::resolve(path.scope, bound, resolveOptionUnwrapTypeVariadicParameter);
    if (err) return {nullptr, err};
    resolved = t;
  }

  if (auto v = ast::As<ast::Variable>(value); v && IsDynamicArrayOrPointerToOne(resolved)) {
    return {DeclareArrayAlias(path, name, resolved, v), nullptr};
  }
  // A mock (the result of a mocked call, an iterator say) stays that mock under the
  // new name, so that calls through the name are mocked too.
  if (auto v = ast::As<ast::Variable>(value)) {
    MockLookup mock = path.parameters.GetMock(path.scope, v);
    if (mock.err) return {nullptr, mock.err};
    if (mock.mock) {
      EnterInInnermostLevel(path.scope, name, v);
      return {v, nullptr};
    }
  }

  ast::Ref<ast::Expression> declared;
  // A pointer to an interface (the translator's form of a generic interface's
  // instance) is the interface value itself, as a plain interface is: no object in
  // memory of the interface's own.
  bool toInterface = false;
  if (auto pointer = ast::As<ast::TypePointer>(resolved); pointer && !value) {
    auto [target, terr] = ast::resolve(path.scope, pointer->Type, ast::kAliasesAndVariadic);
    if (terr) return {nullptr, terr};
    if (target && (ast::IsA<ast::TypeStruct>(*target) || ast::IsA<ast::TypeGenericInstance>(*target))) {
      auto [isInterface, ierr] = ast::IsInterface(path.scope, resolved);
      if (ierr) return {nullptr, ierr};
      toInterface = isInterface;
    }
  }
  if (!value && ast::As<ast::TypePointer>(resolved) && !toInterface) {
    // The memory model holds objects, not pointers: an input pointer to a pointer
    // is refused as its type.
    auto [target, err] = ast::resolveNested(path.scope, ast::As<ast::TypePointer>(resolved)->Type, ast::kAliasesAndVariadic);
    if (err) return {nullptr, err};
    if (target && ast::IsA<ast::TypePointer>(*target)) {
      return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(resolved))};
    }
    auto ref = path.MemoryCreate(ast::As<ast::TypePointer>(resolved)->Type, nullptr);
    EnterInInnermostLevel(path.scope, name, ref);
    declared = ref;
  } else {
    auto nv = path.AddVariable(name, resolved);
    noteObjectDeclaration(path, nv, value);
    if (Error err = assignValueToVariable(path, nv, value)) return {nullptr, err};
    if (value) return {nv, nullptr};
    declared = nv;
  }

  // An input: prefer nil where the type admits it, and fix the fields of an object
  // that the test cannot set.
  auto [nilable, nerr] = ast::IsNilable(path.scope, resolved);
  if (nerr) return {nullptr, nerr};
  if (nilable) path.addOptimization(IsNilOf(declared), nullptr, OptimizeAssert, "");
  if (resolved) {
    auto [structType, serr] = ast::ResolveStruct(path.scope, resolved);
    if (!serr && structType) {
      auto fixed = setInvisibleAndFinalFieldsToDefaultValue(e, path, declared);
      if (fixed.err) return {nullptr, fixed.err};
      if (fixed.value) path.AddConstraint(fixed.value);
      std::set<std::string> seen;
      if (auto held = collection_input::ModelCollectionFields(path, declared, resolved, 1, seen)) {
        path.AddConstraint(held);
      }
    }
  }
  return {declared, nullptr};
}

Error assignValueToVariable(Path& path, const ast::Ref<ast::Variable>& v, const ast::Ref<ast::Expression>& value) {
  ast::Ref<ast::Type> type;
  if (v->Type) {
    auto [t, err] = ast::resolve(path.scope, v->Type, ast::kAliasesAndVariadic);
    if (err) return err;
    type = t;
  }
  if (auto source = ast::As<ast::Variable>(value); source && IsDynamicArray(type)) {
    path.Reference(v, nameOfSSAVariableName(source->Name));
    return nullptr;
  }
  if (auto ref = ast::As<VariableReference>(value)) {
    path.ReferenceOfReference(v, ref);
    return nullptr;
  }
  if (IsDynamicArray(type) && !value) {
    path.addOptimization(v, type, OptimizeMinimize, "");
    path.Reference(v, nameOfSSAVariableName(v->Name));
  }
  ast::Ref<ast::Expression> adjusted = value;
  if (value) {
    auto [resolvedValue, err] = ast::ResolveAllReferencesInExpression(path.scope, value);
    if (err) return err;
    adjusted = addOrRemovePointerTypesForSMTEncodingByExpressionType(path.scope, v->Type, resolvedValue);
  }
  auto decl = ast::MakeNode<ast::StatementDeclaration>();
  decl->Name = std::vector<std::string>{v->Name};
  decl->Type = std::vector<ast::Ref<ast::Type>>{type};
  decl->Value = adjusted ? std::optional(std::vector<ast::Ref<ast::Expression>>{adjusted})
                         : std::optional(std::vector<ast::Ref<ast::Expression>>{});
  AddDeclaration(path, decl);
  return nullptr;
}

namespace {

// A write to a global outside a static initializer must name a known, writable
// global.
Error CheckGlobalWrite(Path& path, const ast::Ref<ast::Expression>& assign, const std::string& name) {
  std::string typeName = ast::PathToSymbol(name);
  if (typeName.empty()) return nullptr;
  std::string fieldName = ast::FunctionName(name);
  auto container = path.scope.Get(typeName);
  if (!container) {
    auto problem = NewProblemWithErrorSeverity(ErrUnknownType, typeName);
    return problem;
  }
  if (auto pkg = ast::As<ast::Package>(container)) {
    bool found = false;
    pkg->IterateDeclarations([&](const ast::Ref<ast::Declaration>& d) {
      if (d && d->DeclarationName() == name) found = true;
    });
    return found ? nullptr : NewInternalError(ErrUnknownGlobal, ast::Ref<ast::Node>(assign));
  }
  if (auto s = ast::As<ast::TypeStruct>(container)) {
    auto field = s->StaticField(path.scope, fieldName);
    if (!field) return NewInternalError(ErrUnknownField, ast::Ref<ast::Node>(assign));
    if (field->Modifier.IsFinal()) return NewInternalError(ErrCannotAssignToFinalField, ast::Ref<ast::Node>(assign));
    return nullptr;
  }
  return NewInternalError(ErrUnsupportedType, container);
}

// A mock is a mock through the path's variables; a field holds one only as the
// solver constant of a mocked argument. Another mock (a mocked call's result, an
// injected field's) has none, and a call through the field would expect what Java
// does not do, so the path ends.
Error MockStoredInField(Path& path, const ast::Ref<ast::Expression>& assign, const ast::Ref<ast::Expression>& value) {
  auto field = ast::As<ast::ExpressionSelect>(assign);
  auto v = ast::As<ast::Variable>(value);
  if (!field || !v) return nullptr;
  MockLookup mock = path.parameters.GetMock(path.scope, v);
  if (mock.err) return mock.err;
  if (!mock.mock || isSMTLibv2MockConstant(path, v->Name)) return nullptr;
  auto p = std::make_shared<Problem>();
  p->Message = "a mock stored in a field (" + field->Selector + ") is not followed on this path, which gets no test";
  p->Severity = ProblemSeverityUnsupported;
  return p;
}

}  // namespace

Error addAssignment(Path& path, const ast::Ref<ast::Expression>& assign, const ast::Ref<ast::Expression>& value) {
  if (Error err = MockStoredInField(path, assign, value)) return err;
  if (Error err = path.WriteAccess(assign)) return err;
  if (Error err = noteObjectWrite(path, assign, value)) return err;
  if (auto v = ast::As<ast::Variable>(assign)) {
    std::string name = nameOfSSAVariableName(v->Name);
    if (!path.InStaticInitializer()) {
      if (Error err = CheckGlobalWrite(path, assign, name)) return err;
    }
    auto version = path.SetVariable(name);
    noteObjectDeclaration(path, version, value);
    // A receiver that goes back where it came from stays one across its versions
    // (the write-back of a call on `this` inside the callee).
    if (path.writtenBackReceivers.count(v->Name)) noteWrittenBackReceiver(path, version);
    return assignValueToVariable(path, version, value);
  }
  if (auto r = ast::As<VariableReference>(assign)) {
    std::string name = r->Name.rfind("@m", 0) == 0 ? r->Name : nameOfSSAVariableName(r->Name);
    return assignValueToVariable(path, path.SetVariable(name), value);
  }
  auto target = createAssignmentRecursive(path, assign, value);
  if (target.err) return target.err;
  return assignValueToVariable(path, target.variable, target.value);
}

namespace {

// The object an assignment target names, as it is now: the target was evaluated before
// the rest of the statement (the index of `items[size++] = e`), which may have written
// the same object since. A write into one field keeps the others' latest values.
ast::Ref<ast::Expression> LatestVersion(Path& path, const ast::Ref<ast::Expression>& x) {
  if (auto r = ast::As<VariableReference>(x)) {
    auto current = path.ReferenceResolve(r);
    if (!current || current->Name == r->Reference) return x;
    return ast::MakeNode<VariableReference>(r->Name, r->Type, current->Name, r->ScopeLevelIndex);
  }
  if (auto v = ast::As<ast::Variable>(x)) {
    const std::string name = nameOfSSAVariableName(v->Name);
    if (!path.Defined(name)) return x;
    auto current = path.Variable(name);
    return current ? ast::Ref<ast::Expression>(current) : x;
  }
  if (auto sel = ast::As<ast::ExpressionSelect>(x)) {
    auto element = LatestVersion(path, sel->Element);
    if (element.raw() == sel->Element.raw()) return x;
    return ast::MakeNode<ast::ExpressionSelect>(element, sel->Selector);
  }
  if (auto u = ast::As<ast::ExpressionUnary>(x); u && u->Operator == "*") {
    auto operand = LatestVersion(path, u->X);
    if (operand.raw() == u->X.raw()) return x;
    return ast::MakeNode<ast::ExpressionUnary>("*", operand);
  }
  return x;
}

}  // namespace

AssignmentTarget createAssignmentRecursive(Path& path, const ast::Ref<ast::Expression>& x,
                                           const ast::Ref<ast::Expression>& y) {
  if (auto v = ast::As<ast::Variable>(x)) {
    auto nv = path.SetVariable(nameOfSSAVariableName(v->Name));
    if (ast::CompareNodes(v->Type.raw(), nv->Type.raw()) != 0) {
      return {nullptr, nullptr,
              NewInternalError(ErrNotTheSameType, std::vector<ast::Ref<ast::Node>>{v->Type, nv->Type})};
    }
    return {nv, y, nullptr};
  }
  if (auto r = ast::As<VariableReference>(x)) {
    auto next = path.ReferenceSet(r);
    auto target = ast::MakeNode<ast::Variable>();
    target->Name = next->Reference;
    target->Type = next->Type;
    return {target, y, nullptr};
  }
  if (auto u = ast::As<ast::ExpressionUnary>(x)) {
    if (u->Operator != "*") return {nullptr, nullptr, NewInternalError(ErrUnknownNodeType, ast::Ref<ast::Node>(x))};
    return createAssignmentRecursive(path, u->X, ast::MakeNode<ast::ExpressionUnary>("&", y));
  }
  // A reference cast is the object itself (a value read as its own class): the
  // write goes where the object is.
  if (auto cast = ast::As<ast::ExpressionCast>(x); cast && cast->Type && ast::IsA<ast::TypePointer>(*cast->Type)) {
    return createAssignmentRecursive(path, cast->X, y);
  }
  if (auto index = ast::As<ast::ExpressionIndex>(x)) {
    return createAssignmentRecursive(path, index->Element, ast::MakeNode<ArrayStore>(index->Element, index->Index, y));
  }
  if (auto sel = ast::As<ast::ExpressionSelect>(x)) {
    auto [objectType, terr] = ast::ResolveExpressionType(path.scope, sel->Element);
    if (terr) return {nullptr, nullptr, NewInternalError(terr, ast::Ref<ast::Node>(sel->Element))};
    if (auto p = ast::As<ast::TypePointer>(objectType)) {
      auto [pointee, perr] = ast::resolve(path.scope, p->Type, ast::kAliasesAndVariadic);
      if (perr) return {nullptr, nullptr, perr};
      objectType = pointee;
    }
    // The fields of a generic instance are those of its class.
    auto [fields, ferr] = ast::Fields(path.scope, objectType);
    if (ferr) return {nullptr, nullptr, NewInternalError(ErrNotATypeStruct, ast::Ref<ast::Node>(objectType))};
    std::vector<ast::Ref<ast::Expression>> values;
    const ast::Ref<ast::Expression> object = LatestVersion(path, sel->Element);
    for (const auto& f : *fields) {
      if (f->Name == sel->Selector) {
        values.push_back(y);
      } else {
        values.push_back(ast::MakeNode<ast::ExpressionSelect>(object, f->Name));
      }
    }
    return createAssignmentRecursive(path, sel->Element,
                                     ast::MakeNode<ast::LiteralComposite>(objectType, std::move(values)));
  }
  return {nullptr, nullptr, NewInternalError(ErrUnknownNodeType, ast::Ref<ast::Node>(x))};
}

ResolvedElement resolveExpression(Path& path, const ast::Ref<ast::Expression>& e) {
  if (!e) return {nullptr, nullptr, NewInternalError(ErrUnsupportedAccess)};
  ast::Ref<ast::Expression> element = e;
  ast::Ref<ast::Type> type;
  if (auto r = ast::As<VariableReference>(e)) {
    element = path.ReferenceResolve(r);
    type = r->Type;
  } else {
    auto [t, err] = e->ExpressionType(path.scope);
    if (err) return {nullptr, nullptr, err};
    type = t;
  }
  auto [resolved, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return {nullptr, nullptr, err};
  return {element, resolved, nullptr};
}

namespace collection_input {

ast::Ref<ast::Expression> Field(const ast::Ref<ast::Expression>& object, const std::string& name) {
  return ast::MakeNode<ast::ExpressionSelect>(object, name);
}
ast::Ref<ast::Expression> Binary(const std::string& op, const ast::Ref<ast::Expression>& x,
                                 const ast::Ref<ast::Expression>& y) {
  return ast::MakeNode<ast::ExpressionBinary>(op, x, y);
}
ast::Ref<ast::Expression> Unary(const std::string& op, const ast::Ref<ast::Expression>& x) {
  return ast::MakeNode<ast::ExpressionUnary>(op, x);
}

// An input of the model library's collections is rebuilt by the test through the
// class's public API, which gives its fields no other values: it is an empty
// collection with the arrays its constructors make (of any capacity; a map's two
// arrays alike).
ast::Ref<ast::Expression> ModelCollectionInput(const std::string& className, const ast::Ref<ast::Expression>& object) {
  auto empty = Binary("==", Field(object, "size"), ast::NewLiteralInteger(ast::TypeInteger32, "0"));
  auto held = [&](const std::string& array) { return Unary("!", IsNilOf(Field(object, array))); };
  for (const char* list : {"java/util/ArrayList", "java/util/LinkedList", "java/util/ArrayDeque", "java/util/Stack",
                           "java/util/PriorityQueue"}) {
    if (className != list) continue;
    auto input = Binary("&&", empty, held("elementData"));
    // A test's priority queue orders naturally: it has no comparator to pass.
    if (className == std::string("java/util/PriorityQueue")) input = Binary("&&", input, IsNilOf(Field(object, "comparator")));
    return input;
  }
  // A linked map is a hash map of its own.
  if (className == "java/util/LinkedHashMap") {
    auto entries = Field(object, "entries");
    return Binary("&&", Unary("!", IsNilOf(entries)), ModelCollectionInput("java/util/HashMap", entries));
  }
  if (className == "java/util/HashMap") {
    // Four arrays of one length, and the JDK's 16 buckets of `new HashMap<>()`, the map
    // a test writes, which the iteration order follows.
    auto input = Binary("&&", empty, held("keys"));
    for (const char* array : {"values", "hashes", "hashed"}) {
      input = Binary("&&", input, held(array));
      input = Binary("&&", input, Binary("==", Unary("len", Field(object, "keys")), Unary("len", Field(object, array))));
    }
    return Binary("&&", input,
                  Binary("==", Field(object, "tableLength"), ast::NewLiteralInteger(ast::TypeInteger32, "16")));
  }
  if (className == "java/util/HashSet" || className == "java/util/LinkedHashSet") {
    // The table of `new HashSet<>()` has the JDK's 16 buckets, which the iteration
    // order follows.
    auto length = [&](const char* array) { return Unary("len", Field(object, array)); };
    auto alike = Binary("&&", Binary("==", length("elementData"), length("hashes")),
                        Binary("==", length("elementData"), length("hashed")));
    auto table = Binary("==", Field(object, "tableLength"), ast::NewLiteralInteger(ast::TypeInteger32, "16"));
    return Binary("&&", Binary("&&", empty, Binary("&&", held("elementData"), held("hashes"))),
                  Binary("&&", held("hashed"), Binary("&&", alike, table)));
  }
  return nullptr;
}

// The model class a test builds for a field of a collection interface.
const char* ImplementationOf(const std::string& interface) {
  static const std::pair<const char*, const char*> kImplementations[] = {
      {"java/util/List", "java/util/ArrayList"},  {"java/util/Collection", "java/util/ArrayList"},
      {"java/util/Set", "java/util/HashSet"},     {"java/util/Map", "java/util/HashMap"},
      {"java/util/Queue", "java/util/LinkedList"}, {"java/util/Deque", "java/util/ArrayDeque"}};
  for (const auto& [i, c] : kImplementations) {
    if (interface == i) return c;
  }
  return nullptr;
}

// Whether a type argument names classes only, through pointers, arrays and instances:
// no type parameter (a class's own `T`, named without a package, whatever the scope
// binds it to) or wildcard, whose instance of a model class no datatype declares.
bool ConcreteArgument(Path& path, const ast::Ref<ast::Type>& type, int depth) {
  if (!type || depth > 16) return false;
  if (auto pointer = ast::As<ast::TypePointer>(type)) return ConcreteArgument(path, pointer->Type, depth + 1);
  if (auto array = ast::As<ast::TypeArray>(type)) return ConcreteArgument(path, array->Type, depth + 1);
  if (auto instance = ast::As<ast::TypeGenericInstance>(type)) {
    if (instance->IsRaw || !instance->TypeArguments || !ConcreteArgument(path, instance->Type, depth + 1)) return false;
    for (const auto& argument : *instance->TypeArguments) {
      if (!ConcreteArgument(path, argument, depth + 1)) return false;
    }
    return true;
  }
  if (auto reference = ast::As<ast::TypeReference>(type)) {
    if (reference->Name.find('/') == std::string::npos) return false;
    auto [resolved, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
    return !err && resolved && !ast::IsA<ast::TypeGenericParameter>(*resolved);
  }
  return ast::IsA<ast::TypePrimitive>(*type) || ast::IsA<ast::TypeStruct>(*type);
}

bool ConcreteArguments(Path& path, const ast::TypeGenericInstance& instance) {
  if (instance.IsRaw || !instance.TypeArguments || instance.TypeArguments->empty()) return false;
  for (const auto& argument : *instance.TypeArguments) {
    if (!ConcreteArgument(path, argument, 0)) return false;
  }
  return true;
}

// The model class instance an input field of type `fieldType` holds when it holds an
// object: the field's own class where that is a model collection, the class a test
// builds where it is a collection interface; none otherwise.
ast::Ref<ast::Type> ModelCollectionOfField(Path& path, const ast::Ref<ast::Type>& fieldType, std::string& className) {
  auto [resolved, err] = ast::resolve(path.scope, fieldType, ast::kAliasesAndVariadic);
  auto pointer = err ? nullptr : ast::As<ast::TypePointer>(resolved);
  if (!pointer) return nullptr;
  auto [pointee, perr] = ast::resolve(path.scope, pointer->Type, ast::kAliasesAndVariadic);
  auto instance = perr ? nullptr : ast::As<ast::TypeGenericInstance>(pointee);
  if (!instance || !ConcreteArguments(path, *instance)) return nullptr;
  auto split = ast::ResolveGenericInstanceAndStruct(path.scope, pointee);
  if (split.err || !split.structure) return nullptr;
  const std::string& name = split.structure->Name;
  if (!split.structure->IsInterface()) {
    className = name;
    return pointer;
  }
  const char* implementation = ImplementationOf(name);
  if (!implementation) return nullptr;
  auto held = ast::MakeNode<ast::TypeGenericInstance>();
  held->Type = ast::MakeNode<ast::TypeReference>(std::string(implementation));
  held->TypeArguments = instance->TypeArguments;
  className = implementation;
  return ast::MakeNode<ast::TypePointer>(held);
}

// A collection held in a field of an input is one a test builds: null, or an object of
// the model class the test writes, with that class's input invariants (the solver
// would otherwise give it any fields, a size of 1 over an empty array). Fields of the
// input's own objects (a field of a field) are taken alike, to a small depth.
ast::Ref<ast::Expression> ModelCollectionFields(Path& path, const ast::Ref<ast::Expression>& object,
                                                const ast::Ref<ast::Type>& type, int depth,
                                                std::set<std::string>& seen) {
  // An object of a generic class is left as it was: its fields are read through its
  // instance, which these selections do not name.
  auto [outer, oerr] = ast::resolve(path.scope, type, ast::kAliasesPointersAndVariadic);
  if (oerr || !outer || ast::IsA<ast::TypeGenericInstance>(*outer)) return nullptr;
  auto [s, serr] = ast::ResolveStruct(path.scope, type);
  if (serr || !s || s->IsInterface() || (s->TypeParameters && !s->TypeParameters->empty()) ||
      !seen.insert(s->Name).second) {
    return nullptr;
  }
  ast::Ref<ast::Expression> conjunction;
  auto add = [&](const ast::Ref<ast::Expression>& c) { conjunction = conjunction ? Binary("&&", conjunction, c) : c; };
  auto fields = s->Fields(path.scope);
  if (!fields) return nullptr;
  for (const auto& field : *fields) {
    if (!field || field->IsStatic() || field->Name.starts_with("@@")) continue;
    auto value = Field(object, field->Name);
    // A parent's part ("@" and its class) holds the inherited fields of the same object.
    if (field->Name.starts_with("@")) {
      if (field->Name == "@java/lang/Object") continue;
      if (auto inherited = ModelCollectionFields(path, value, field->Type, depth, seen)) add(inherited);
      continue;
    }
    std::string className;
    if (auto held = ModelCollectionOfField(path, field->Type, className)) {
      auto typed = ast::MakeNode<ast::ExpressionCast>(value, held);
      auto invariant = ModelCollectionInput(className, typed);
      if (!invariant) continue;
      add(Binary("||", IsNilOf(value), Binary("&&", ast::MakeNode<ast::ExpressionIsType>(value, held), invariant)));
      continue;
    }
    if (depth <= 0) continue;
    auto [inner, ierr] = ast::ResolveStruct(path.scope, field->Type);
    if (ierr || !inner || inner->IsInterface() || ast::IsLibraryClassName(inner->Name)) continue;
    auto [resolved, rerr] = ast::resolve(path.scope, field->Type, ast::kAliasesAndVariadic);
    if (rerr || !resolved || !ast::IsA<ast::TypePointer>(*resolved)) continue;
    if (auto nested = ModelCollectionFields(path, value, field->Type, depth - 1, seen)) {
      add(Binary("||", IsNilOf(value), nested));
    }
  }
  seen.erase(s->Name);
  return conjunction;
}

}  // namespace collection_input

bool fieldsSetByReflection(const kelvatrixExecution& e) {
  if (!e.workspace.Project || !e.workspace.Project->Configuration) return false;
  return model::config::GetIfExists<bool>(*e.workspace.Project->Configuration, "TestGeneration.AllowReflectionForFields")
      .first;
}

ExpressionResult setInvisibleAndFinalFieldsToDefaultValue(kelvatrixExecution& e, Path& path,
                                                          const ast::Ref<ast::Expression>& object) {
  auto [objectType, terr] = object->ExpressionType(path.scope);
  if (terr) return {nullptr, terr};
  auto [resolved, rerr] = ast::resolve(path.scope, objectType, ast::kAliasesPointersAndVariadic);
  if (rerr) return {nullptr, rerr};
  if (resolved && ast::IsA<ast::TypeGenericInstance>(*resolved)) {
    auto split = ast::ResolveGenericInstanceAndStruct(path.scope, resolved);
    if (split.err) return {nullptr, split.err};
    if (split.structure) {
      auto collection = collection_input::ModelCollectionInput(split.structure->Name, object);
      if (collection) return {collection, nullptr};
    }
  }
  auto s = ast::As<ast::TypeStruct>(resolved);
  if (!s || s->IsInterface()) return {nullptr, nullptr};
  if (auto collection = collection_input::ModelCollectionInput(s->Name, object)) return {collection, nullptr};
  if (auto date = ModelLocalDateInput(s->Name, object)) return {date, nullptr};

  ast::GetterSetterAnalyzer analyzer(path.scope);
  auto [analysis, aerr] = analyzer.AnalyzeTypeStruct(s);
  if (aerr) return {nullptr, aerr};
  const bool allowReflection = fieldsSetByReflection(e);

  ast::Ref<ast::Expression> conjunction;
  for (const auto& field : *s->Fields(path.scope)) {
    if (!field->Modifier.IsFinal()) {
      auto [visible, verr] = field->IsVisible(path.scope, s);
      if (verr) return {nullptr, verr};
      if (visible || allowReflection) continue;
    }
    if (analysis) {
      if (const bool* any = analysis->CanSetMemberToAnyValue.Find(field.raw()); any && *any) continue;
    }
    ast::Ref<ast::Expression> value = field->DefaultValue;
    if (!value) {
      auto [zero, zerr] = ast::ZeroValue(path.scope, field->Type);
      if (zerr) return {nullptr, zerr};
      value = zero;
    }
    auto selected = ast::MakeNode<ast::ExpressionSelect>(object, field->Name);
    // A null default is asked for with is_nil, which arrays take as pointers do.
    ast::Ref<ast::Expression> equal = ast::As<ast::Nil>(value)
                                          ? IsNilOf(selected)
                                          : ast::Ref<ast::Expression>(ast::MakeNode<ast::ExpressionBinary>("==", selected, value));
    conjunction = conjunction ? ast::Ref<ast::Expression>(ast::MakeNode<ast::ExpressionBinary>("&&", conjunction, equal))
                              : ast::Ref<ast::Expression>(equal);
  }
  return {conjunction, nullptr};
}

void installAssignmentToVariable() { SetAssignmentToVariable(&assignValueToVariable); }

}  // namespace kelvatrix::symbolicexecution
