/*
 * Follows the declarations of a path from an expression back to the address, field value, array
 * length or class they fix, so that the solver need not be asked. `Declared` does the walk for
 * objects and addresses, and the public functions choose through its flag whether only composite
 * literals count. Lengths have a loop of their own, which turns to the object walk for field
 * selections. A null result means that the declarations do not settle the question, not that the
 * value is nil.
 */
#include "symbolicexecution/declared_objects.h"

#include <vector>

#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {

namespace {

// Deep enough for the versions of one object and the fields of its parts.
constexpr int kMaxDepth = 64;

// The value a composite literal gives the field `name`: by name or by the field's
// position; none when the literal leaves it out.
ast::Ref<ast::Expression> FieldValue(Path& path, const ast::LiteralComposite& literal, const std::string& name) {
  // Named values are searched first, then the struct's field order gives the position. For a
  // struct with the fields `size` and `inner` and the values {7, nil}, "inner" is at index 1 and
  // yields the nil expression. A named value found at that position belongs to another field, so
  // the wanted one was left out.
  if (!literal.Values || !literal.Type) return nullptr;
  for (const auto& value : *literal.Values) {
    if (auto named = ast::As<ast::ExpressionFieldValue>(value)) {
      if (named->Field == name) return named->Value;
    }
  }
  ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, literal.Type);
  if (split.err || !split.structure) return nullptr;
  auto fields = split.structure->Fields(path.scope);
  if (!fields) return nullptr;
  for (std::size_t i = 0; i < fields->size() && i < literal.Values->size(); ++i) {
    if (!(*fields)[i] || (*fields)[i]->Name != name) continue;
    const auto& value = (*literal.Values)[i];
    return ast::IsA<ast::ExpressionFieldValue>(*value) ? nullptr : value;
  }
  return nullptr;
}

// References are resolved first, so a named array type counts too. A type that cannot be resolved
// gives false, which leaves the question to the solver.
bool IsDynamicArray(Path& path, const ast::Ref<ast::Expression>& x) {
  if (!x) return false;
  auto [type, err] = ast::ResolveExpressionType(path.scope, x);
  if (err || !type) return false;
  auto [resolved, rerr] = ast::ResolveAllReferences(path.scope, type);
  auto array = rerr ? nullptr : ast::As<ast::TypeArray>(resolved);
  return array && array->Size == 0;
}

// The address-of expression `x` holds; with `ofObject`, only one of a composite
// literal.
ast::Ref<ast::ExpressionUnary> Declared(Path& path, const ast::Ref<ast::Expression>& x, int depth, bool ofObject) {
  if (!x || depth > kMaxDepth) return nullptr;
  if (auto v = ast::As<ast::Variable>(x)) return Declared(path, path.DeclaredValue(v->Name), depth + 1, ofObject);
  if (auto r = ast::As<VariableReference>(x)) {
    return Declared(path, path.DeclaredValue(r->Reference), depth + 1, ofObject);
  }
  if (auto u = ast::As<ast::ExpressionUnary>(x)) {
    if (u->Operator == "&") return !ofObject || ast::As<ast::LiteralComposite>(u->X) ? u : nullptr;
    // A dereference is looked through: the result is the address held by the pointer, so `*p` and
    // `p` give the same answer.
    if (u->Operator == "*") return Declared(path, u->X, depth + 1, ofObject);
    return nullptr;
  }
  // An array written to is the array with the element stored: the script gives the
  // value a place of its own, never nil.
  if (auto store = ast::As<ArrayStore>(x); store && !ofObject && IsDynamicArray(path, store->Array)) {
    return ast::MakeNode<ast::ExpressionUnary>("&", x);
  }
  if (auto s = ast::As<ast::ExpressionSelect>(x)) {
    // The element must be an object whatever the caller asked for, since only a composite literal
    // has field values to read; this also makes the cast of `object->X` below hold. For
    // `box.inner` with box = &Box{0, inner_0}, the walk goes on from `inner_0`, now under the
    // caller's own `ofObject`.
    auto object = Declared(path, s->Element, depth + 1, true);
    if (!object) return nullptr;
    return Declared(path, FieldValue(path, *ast::As<ast::LiteralComposite>(object->X), s->Selector), depth + 1,
                    ofObject);
  }
  return nullptr;
}

}  // namespace

ast::Ref<ast::ExpressionUnary> DeclaredObject(Path& path, const ast::Ref<ast::Expression>& expression) {
  return Declared(path, expression, 0, true);
}

bool HoldsAddress(Path& path, const ast::Ref<ast::Expression>& expression) {
  return Declared(path, expression, 0, false) != nullptr;
}

ast::Ref<ast::ExpressionUnary> DeclaredAddress(Path& path, const ast::Ref<ast::Expression>& expression) {
  return Declared(path, expression, 0, false);
}

// Gives the field's expression as it is written in the literal, perhaps another variable or nil,
// without following it further.
ast::Ref<ast::Expression> DeclaredFieldValue(Path& path, const ast::Ref<ast::ExpressionSelect>& select) {
  if (!select) return nullptr;
  auto object = Declared(path, select->Element, 0, true);
  if (!object) return nullptr;
  return FieldValue(path, *ast::As<ast::LiteralComposite>(object->X), select->Selector);
}

// Walks back to the `Make`. With made_1 = made_0 with an element stored and made_0 = make(4), the
// steps are made_1, the store, made_0 and the make, whose length 4 is returned. The result is an
// expression and need not be a literal. An array that was only given has no declared value, so `x`
// becomes null and the loop ends.
ast::Ref<ast::Expression> DeclaredArrayLength(Path& path, const ast::Ref<ast::Expression>& expression) {
  ast::Ref<ast::Expression> x = expression;
  for (int depth = 0; x && depth <= kMaxDepth; ++depth) {
    if (auto made = ast::As<ast::Make>(x)) return made->Length;
    if (auto store = ast::As<ArrayStore>(x)) {
      // Storing an element does not change the length, so the array before the write answers for
      // it.
      x = store->Array;
    } else if (auto v = ast::As<ast::Variable>(x)) {
      x = path.DeclaredValue(v->Name);
    } else if (auto r = ast::As<VariableReference>(x)) {
      x = path.DeclaredValue(r->Reference);
    } else if (auto u = ast::As<ast::ExpressionUnary>(x); u && (u->Operator == "&" || u->Operator == "*")) {
      x = u->X;
    } else if (auto s = ast::As<ast::ExpressionSelect>(x)) {
      x = DeclaredFieldValue(path, s);
    } else {
      return nullptr;
    }
  }
  return nullptr;
}

ast::Ref<ast::Type> DeclaredObjectType(Path& path, const ast::Ref<ast::Expression>& expression) {
  auto object = DeclaredObject(path, expression);
  if (!object) return nullptr;
  auto literal = ast::As<ast::LiteralComposite>(object->X);
  if (!literal || !literal->Type) return nullptr;
  auto [declared, err] = ast::ResolveExpressionType(path.scope, expression);
  if (err) return nullptr;
  auto pointer = ast::As<ast::TypePointer>(declared);
  if (!pointer || !pointer->Type) return nullptr;
  const std::string id = smtLibv2TypeIDString(literal->Type);
  // As the solver's answer is read back: an object of the expression's own class
  // keeps that type; another one takes the class its datatype names.
  auto [isInterface, ierr] = ast::IsInterface(path.scope, pointer->Type);
  if (ierr) return nullptr;
  // An interface is never the class of an object, so this shortcut is closed to it and the class
  // must come from the literal's id.
  if (!isInterface && id == smtLibv2TypeIDString(pointer->Type)) return declared;
  if (!id.starts_with("@T")) return nullptr;
  // The id of a generic instance does not lead back to its type arguments by name, so the instance
  // is found by comparing ids, before the plain class name is tried.
  for (const auto& type : path.TypesSorted()) {
    if (type && ast::IsA<ast::TypeGenericInstance>(*type) && smtLibv2TypeIDString(type) == id) {
      return ast::MakeNode<ast::TypePointer>(type);
    }
  }
  // An instance no script of this path declared yet: the one its script would declare.
  auto [instance, rerr] = ast::resolveNested(path.scope, literal->Type, ast::kAliasesAndVariadic);
  if (!rerr && instance && ast::IsA<ast::TypeGenericInstance>(*instance) && smtLibv2TypeIDString(instance) == id) {
    return ast::MakeNode<ast::TypePointer>(instance);
  }
  // Drops the two characters "@T"; the rest counts as a class only if the scope has a type of that
  // name.
  const std::string className = id.substr(2);
  if (auto [named, nerr] = path.scope.GetType(className); nerr || !named) return nullptr;
  return ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>(className));
}

void KeepAnswerAfter(Path& path, std::size_t from) {
  // Nothing is recorded when the shortcuts are off, when a constraint is plainly false, or when no
  // satisfiable answer stood before `from`. That the later constraints really follow from the
  // declarations is not checked here; the caller must ensure it.
  if (!ExecutionSolverShortcuts.load() || path.HoldsFalseConstraint() || !path.SatisfiableAsRecorded(from)) return;
  path.RecordSatisfiable(nullptr, path.satisfiableScriptAddressCount);
}

}  // namespace kelvatrix::symbolicexecution
