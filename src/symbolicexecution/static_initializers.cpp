/*
 * Collects the static initializers relevant to a function or type and returns them as call
 * statements, dependencies placed ahead of what needs them. Two functions call each other: one
 * walks a function for types, callees and identifiers, the other takes a type with its inherited
 * classes and turns their declarations into calls. Both mark what they reach in the shared
 * `visits` before going deeper, which ends cycles and avoids collecting a type twice. An error
 * drops the statements gathered so far.
 */
#include "symbolicexecution/static_initializers.h"

#include <string>
#include <utility>

#include "log/log.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "symbolicexecution/engine_nodes.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;

namespace {

constexpr uint32_t kResolveOptions = ast::kPointersAndVariadic;  // pointers and variadic parameters

using Statements = std::vector<ast::Ref<ast::Statement>>;

// True on the first sight of the node only. The map also holds a reference to it, so the address
// used as key cannot be reused by another node meanwhile.
bool MarkVisited(std::map<const ast::Node*, ast::Ref<ast::Node>>& visited, const ast::Ref<ast::Node>& n) {
  return visited.emplace(n.raw(), n).second;
}

void Append(Statements& to, Statements&& from) {
  for (auto& s : from) to.push_back(std::move(s));
}

bool IsStaticInitializerFunction(const ast::Node& d) {
  auto* f = dynamic_cast<const ast::Function*>(&d);
  return f != nullptr && f->Modifier.IsInitializer() && f->Modifier.IsStatic();
}

// A static final field whose default must be computed on the path: constants, nil
// and references to other variables are not re-run.
bool HasComputedStaticFinalDefault(const ast::Node& d) {
  // A static final field set to a literal 3 is skipped, while one set to the result of a call
  // qualifies. Without a default there is nothing to run.
  auto* v = dynamic_cast<const ast::Variable*>(&d);
  if (v == nullptr || !v->Modifier.IsStatic() || !v->Modifier.IsFinal() || !v->DefaultValue) return false;
  const ast::Node& value = *v->DefaultValue;
  return !ast::IsA<ast::Literal>(value) && !ast::IsA<ast::Nil>(value) &&
         !ast::IsA<VariableReference>(value);
}

ast::Ref<ast::Statement> CallOfInitializer(const std::string& name) {
  auto call = ast::MakeNode<ast::Call>();
  call->Function = ast::MakeNode<ast::Identifier>(name);
  return call;
}

// Wraps `field = default` in a static initializer function, so the assignment is run by a call
// like a written initializer. The call holds the wrapper itself and not a name, as the wrapper is
// declared in no scope.
ast::Ref<ast::Statement> CallOfFieldAssignment(const ast::Variable& field) {
  auto assign = ast::MakeNode<ast::ExpressionBinary>("=", ast::MakeNode<ast::Identifier>(field.Name),
                                                     field.DefaultValue);
  auto body = ast::MakeNode<ast::StatementBlock>();
  body->List = std::vector<ast::Ref<ast::Statement>>{assign};
  auto wrapper = ast::MakeNode<ast::Function>();
  wrapper->Modifier = ast::ModifierStatic | ast::ModifierInitializer;
  wrapper->Name = kStaticInitializerWrapperName;
  wrapper->Body = body;
  auto call = ast::MakeNode<ast::Call>();
  call->Function = wrapper;
  return call;
}

// The declarations of one class or package turned into statements.
StaticInitializerStatements InitializersOfDeclarations(ast::Scope& scope, const ast::Node& holder,
                                                       StaticInitializerVisits& visits) {
  StaticInitializerStatements out;
  holder.IterateDeclarations([&](const ast::Ref<ast::Declaration>& d) {
    // The callback returns nothing and so cannot stop the iteration; after an error the remaining
    // declarations are skipped instead.
    if (out.err || !d) return;
    if (IsStaticInitializerFunction(*d)) {
      auto f = ast::As<ast::Function>(d);
      // What the initializer's body needs is appended before the call to the initializer, so those
      // classes are set up when it runs.
      auto needed = relevantStaticInitializersForFunctionRecursive(scope, f, visits);
      if (needed.err) {
        out.err = needed.err;
        return;
      }
      Append(out.statements, std::move(needed.statements));
      log::Debugf("Added call for static initializer %q", f->Name);
      out.statements.push_back(CallOfInitializer(f->Name));
    } else if (HasComputedStaticFinalDefault(*d)) {
      auto& v = static_cast<const ast::Variable&>(*d);
      log::Debugf("Added assignment for static initializer %q", v.Name);
      out.statements.push_back(CallOfFieldAssignment(v));
    }
  });
  if (out.err) out.statements.clear();
  return out;
}

}  // namespace

StaticInitializerStatements relevantStaticInitializersForType(ast::Scope& scope, const ast::Ref<ast::Type>& type,
                                                              StaticInitializerVisits& visits) {
  auto [resolved, err] = ast::resolve(scope, type, kResolveOptions);
  if (err) return {{}, err};
  // Marked before its declarations are read: an initializer that mentions its own class gets an
  // empty answer here and the recursion ends.
  if (!resolved || !MarkVisited(visits.types, resolved)) return {};

  // The type first, then its inherited classes depth first (implemented interfaces
  // are not followed).
  std::vector<ast::Ref<ast::Type>> toVisit{resolved};
  std::vector<ast::Ref<ast::TypeStruct>> stack;
  if (auto s = ast::As<ast::TypeStruct>(resolved)) stack.push_back(s);
  while (!stack.empty()) {
    auto current = stack.back();
    stack.pop_back();
    if (!current->Inherits) continue;
    for (const auto& inherited : *current->Inherits) {
      if (!inherited || ast::IsA<ast::TypeUnsupported>(*inherited)) continue;
      auto [parent, perr] = ast::resolve(scope, inherited, kResolveOptions);
      if (perr) return {{}, perr};
      // A parent already reached by another route is not followed again, which also stops a cycle
      // of inheritance.
      if (!parent || !MarkVisited(visits.types, parent)) continue;
      toVisit.push_back(parent);
      if (auto s = ast::As<ast::TypeStruct>(parent)) stack.push_back(s);
    }
  }

  StaticInitializerStatements out;
  // Goes backwards so that parents come before children: for C inheriting B inheriting A,
  // `toVisit` is C, B, A and the statements run A, B, C.
  for (auto it = toVisit.rbegin(); it != toVisit.rend(); ++it) {
    const ast::Node& t = **it;
    if (!ast::IsA<ast::TypeStruct>(t) && !ast::IsA<ast::Package>(t)) continue;
    auto part = InitializersOfDeclarations(scope, t, visits);
    if (part.err) return {{}, part.err};
    Append(out.statements, std::move(part.statements));
  }
  return out;
}

StaticInitializerStatements relevantStaticInitializersForFunctionRecursive(
    ast::Scope& scope, const ast::Ref<ast::Function>& function, StaticInitializerVisits& visits) {
  // Recursive functions end here, since the second visit adds nothing. A null function, as from a
  // callee that was not found, is also accepted.
  if (!function || !MarkVisited(visits.functions, function)) return {};

  StaticInitializerStatements out;
  auto appendType = [&](ast::Scope& s, const ast::Ref<ast::Type>& t) -> Error {
    if (!t) return nullptr;
    auto part = relevantStaticInitializersForType(s, t, visits);
    if (part.err) return part.err;
    Append(out.statements, std::move(part.statements));
    return nullptr;
  };
  // Treats the holder of a name as a type to initialize; a holder that is not a type adds nothing.
  auto appendContainer = [&](ast::Scope& s, const std::string& name) -> Error {
    auto container = s.Get(ast::PathToSymbol(name));
    if (auto t = ast::As<ast::Type>(container)) return appendType(s, t);
    return nullptr;
  };

  // Comes before the walk, so the initializers of the function's own holder precede those its body
  // asks for.
  if (Error e = appendContainer(scope, function->Name)) return {{}, e};

  Error walkErr = function->Walk(&scope, true, [&](ast::Scope* s, ast::Node& n) -> ast::WalkAnswer {
    ast::Scope& sc = s != nullptr ? *s : scope;
    // Functions are kept out of this branch; their needs are gathered through calls instead.
    if (n.IsFamily(ast::Family::Type) && !ast::IsA<ast::Function>(n)) {
      return {true, appendType(sc, ast::As<ast::Type>(n))};
    }
    if (auto call = ast::As<ast::Call>(n)) {
      auto callee = sc.GetFunctionWithEffectiveReceiver(call->Function);
      if (callee.err) return {true, callee.err};
      if (callee.receiver) {
        auto [receiverType, rerr] = ast::ResolveReferencesAndPointersExpressionType(sc, callee.receiver);
        // A receiver type that cannot be resolved is passed over, and the callee is still
        // followed.
        if (!rerr && receiverType) {
          if (Error e = appendType(sc, receiverType)) return {true, e};
        }
      }
      auto part = relevantStaticInitializersForFunctionRecursive(sc, callee.function, visits);
      if (part.err) return {true, part.err};
      Append(out.statements, std::move(part.statements));
      return {};
    }
    if (auto id = ast::As<ast::Identifier>(n)) {
      // Using a name can need two types: the one that holds it and the one its value has.
      if (Error e = appendContainer(sc, id->Name)) return {true, e};
      auto [t, terr] = id->ExpressionType(sc);
      if (terr) return {true, terr};
      return {true, appendType(sc, t)};
    }
    return {};
  });
  if (walkErr) return {{}, walkErr};
  return out;
}

}  // namespace kelvatrix::symbolicexecution
