// Lambdas written as call arguments: a stand-in while the overloads are weighed (a
// lambda fits a functional interface of its arity, as javac weighs an implicitly typed
// one), then the lambda translated against the chosen parameter's type.

#include <utility>

#include "language/java/symbol/transpiler.h"
#include "language/java/symbol/type_inference.h"
#include "model/ast/member_cache.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

std::size_t lambdaArity(const jast::LambdaExpr& lambda) { return lambda.Parameters ? lambda.Parameters->size() : 0; }

// The functional interface a lambda gets through a parameter typed with wildcards:
// `? super X` and `? extends X` give X, as Java derives the lambda's function type. An
// unbounded `?` gives none.
Ref<mast::Type> withoutWildcards(const Ref<mast::Type>& type) {
  auto pointer = mast::As<mast::TypePointer>(type);
  auto instance = mast::As<mast::TypeGenericInstance>(pointer ? pointer->Type : type);
  if (!instance || !instance->TypeArguments) return type;
  auto copy = MakeNode<mast::TypeGenericInstance>();
  copy->Type = instance->Type;
  copy->IsRaw = instance->IsRaw;
  copy->SetCompactFileRange(instance->CompactFileRange);
  copy->TypeArguments.emplace();
  bool replaced = false;
  for (const auto& argument : *instance->TypeArguments) {
    auto wildcard = mast::As<mast::TypeWildcard>(argument);
    if (!wildcard) {
      copy->TypeArguments->push_back(argument);
      continue;
    }
    Ref<mast::Type> bound = wildcard->AncestorOf ? wildcard->AncestorOf : wildcard->DescendantOf;
    if (!bound) return nullptr;
    copy->TypeArguments->push_back(bound);
    replaced = true;
  }
  if (!replaced) return type;
  if (!pointer) return copy;
  return MakeNode<mast::TypePointer>(copy);
}

// A model function's name as Java code names it: `Comparator.comparingInt`, `new
// PriorityQueue`.
std::string javaName(const std::string& function) {
  const std::size_t split = function.rfind("//");
  if (split == std::string::npos) return function;
  std::string cls = function.substr(0, split);
  cls = cls.substr(cls.rfind('/') == std::string::npos ? 0 : cls.rfind('/') + 1);
  std::string member = function.substr(split + 2);
  member = member.substr(0, member.find('!'));
  return member == cls ? "new " + cls : cls + "." + member;
}

}  // namespace

Ref<mast::Expression> Transpiler::deferLambda(const jast::Ref<jast::LambdaExpr>& lambda) {
  // A node of its own, found again by identity; it never reaches the model's code.
  Ref<mast::Expression> standIn = MakeNode<mast::Nil>();
  pendingLambdas_[standIn] = lambda;
  return standIn;
}

Handled<bool> Transpiler::lambdaFits(const Ref<mast::Type>& type, const jast::Ref<jast::LambdaExpr>& lambda) {
  // A primitive or an array parameter (`PriorityQueue(int)`) takes no lambda.
  auto [resolved, rerr] = mast::resolve(Scope(), type, mast::kAliasesPointersAndVariadic);
  if (rerr) return {false, rerr};
  if (!resolved || mast::As<mast::TypePrimitive>(resolved) || mast::As<mast::TypeArray>(resolved)) return {false, nullptr};
  auto [iface, err] = mast::ResolveStruct(Scope(), type);
  if (err) return {false, err};
  if (!iface || !iface->Modifier.Has(mast::ModifierInterface)) return {false, nullptr};
  auto [abstract, aerr] = mast::MethodsAbstractWithInheritedOf(Scope(), iface);
  if (aerr) return {false, aerr};
  if (abstract.size() != 1 || !abstract.front()) return {false, nullptr};
  const std::size_t parameters = abstract.front()->Parameters ? abstract.front()->Parameters->size() : 0;
  return {parameters == lambdaArity(*lambda), nullptr};
}

Handled<std::vector<Ref<mast::Expression>>> Transpiler::translateLambdaArguments(language::Context& ctx,
                                                                                  const ResolvedFunction& resolved) {
  const std::string call = javaName(resolved.Function->Name);
  std::vector<Ref<mast::Expression>> out = resolved.Arguments;
  const auto& declared = resolved.Function->Parameters.value_or(std::vector<Ref<mast::Variable>>{});
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (auto deferred = pendingCalls_.find(Ref<mast::Node>(out[i])); deferred != pendingCalls_.end()) {
      const auto expression = deferred->second;
      pendingCalls_.erase(deferred);
      if (i >= resolved.ParameterTypes.size()) return {{}, nodeError(ErrUnsupportedASTNode, expression.get())};
      // The parameter is the call's target, as javac types a poly expression by it.
      auto target = withoutWildcards(resolved.ParameterTypes[i]);
      auto translated = handleExpressionGivenTo(ctx, expression, target ? target : resolved.ParameterTypes[i]);
      if (translated.Err) return {{}, translated.Err};
      out[i] = translated.Node;
      continue;
    }
    auto pending = pendingLambdas_.find(Ref<mast::Node>(out[i]));
    if (pending == pendingLambdas_.end()) continue;
    const auto lambda = pending->second;
    pendingLambdas_.erase(pending);
    if (i >= declared.size() || i >= resolved.ParameterTypes.size() || !declared[i]) {
      return {{}, nodeError(ErrUnsupportedASTNode, lambda.get())};
    }
    // Typed as Object, the lambda's parameters would call other methods than javac's.
    if (MentionsAny(declared[i]->Type, resolved.Uninferred)) {
      lambdaNeedsTarget_ = true;
      std::string names;
      for (const auto& name : resolved.Uninferred) names += (names.empty() ? "" : ", ") + name;
      return {{}, NewInternalError(ErrUnsupportedType,
                                   reflect::Any("the lambda given to " + call + " is typed by its type parameter " +
                                                names + ", which only the call's target would infer (" +
                                                describe(lambda.get()) + ")"))};
    }
    auto target = withoutWildcards(resolved.ParameterTypes[i]);
    if (!target) {
      return {{}, NewInternalError(ErrUnsupportedType, reflect::Any("the lambda given to " + call +
                                                                    " through an unbounded wildcard (" +
                                                                    describe(lambda.get()) + ")"))};
    }
    auto translated = handleExpressionLambda(ctx, lambda, target);
    if (translated.Err) return {{}, translated.Err};
    // Seen as the parameter's interface, as a lambda held in a local is; the
    // parameter's declared type names type parameters the caller does not know.
    auto seen = MakeNode<mast::ExpressionCast>(translated.Node, target);
    seen->SetCompactFileRange(translated.Node->CompactFileRange);
    out[i] = seen;
  }
  return {out, nullptr};
}

Handled<mast::List<Ref<mast::Expression>>> Transpiler::handleArguments(
    language::Context& ctx, const jast::List<jast::Ref<jast::Expression>>& arguments, bool deferLambdas) {
  std::vector<Ref<mast::Expression>> out;
  for (const auto& argument : arguments.value_or(std::vector<jast::Ref<jast::Expression>>{})) {
    if (auto lambda = jast::As<jast::LambdaExpr>(argument); lambda && deferLambdas) {
      out.push_back(deferLambda(lambda));
      continue;
    }
    lambdaNeedsTarget_ = false;
    const bool deferrable =
        deferLambdas && (jast::As<jast::MethodCallExpr>(argument) || jast::As<jast::ObjectCreationExpr>(argument));
    const jast::Node* outer = std::exchange(deferrableArgument_, deferrable ? argument.get() : nullptr);
    auto translated = handleExpression(ctx, argument);
    deferrableArgument_ = outer;
    if (translated.Err && lambdaNeedsTarget_ && deferrable) {
      // Translated again once the outer call gives it a target.
      lambdaNeedsTarget_ = false;
      Ref<mast::Expression> standIn = MakeNode<mast::Nil>();
      pendingCalls_[standIn] = argument;
      out.push_back(standIn);
      continue;
    }
    lambdaNeedsTarget_ = false;
    if (translated.Err) return {std::nullopt, translated.Err};
    out.push_back(translated.Node);
  }
  return {out, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
