// Calls through a class whose supertype the run cannot see (a Spring Data repository
// without its library): the method the class declares itself is the callee only where
// no unseen overload could be chosen instead.

#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"

namespace kelvatrix::language::java::symbol {

using mast::Ref;

namespace {

std::size_t typeArgumentCount(const Ref<mast::Type>& receiver) {
  Ref<mast::Type> t = receiver;
  if (auto pointer = mast::As<mast::TypePointer>(t)) t = pointer->Type;
  auto instance = mast::As<mast::TypeGenericInstance>(t);
  return instance && instance->TypeArguments ? instance->TypeArguments->size() : 0;
}

}  // namespace

// Each argument's type is the declared parameter's, so any other applicable method
// of the name (an unseen one included) is less specific or has the same signature,
// and the receiver class's own declaration overrides those. A generic or variadic
// method, a null or converted argument leave that unproven.
ResolvedFunction Transpiler::resolveOwnMethodAboveUnseenSupertype(const std::string& name,
                                                                  const Ref<mast::Type>& receiver,
                                                                  const mast::List<Ref<mast::Type>>& typeArguments,
                                                                  const std::vector<Ref<mast::Expression>>& arguments) {
  if (typeArguments && !typeArguments->empty()) return {};
  auto [instance, named, err] = mast::ResolveGenericInstanceAndTypeNamed(Scope(), receiver);
  if (err || !named) return {};
  const std::size_t classParameters = typeArgumentCount(receiver);
  const std::string key = mast::JoinSymbolAndIdentifier(named->TypeName(), mast::FunctionName(name));
  for (const auto& f : Scope().GetFunctionsWithoutMangling(key)) {
    if (!f) continue;
    const auto parameters = f->Parameters.value_or(std::vector<Ref<mast::Variable>>{});
    if (parameters.size() != arguments.size()) continue;
    if (f->TypeParameters && f->TypeParameters->size() > classParameters) continue;
    if (!parameters.empty() && mast::As<mast::TypeVariadicParameter>(parameters.back()->Type)) continue;
    auto resolved = resolveTypeGenericMethodParametersAndArguments(f, receiver, typeArguments, arguments);
    if (resolved.Err) return {nullptr, std::nullopt, {}, resolved.Err};
    bool exact = resolved.parameterTypesResolved.size() == arguments.size();
    for (std::size_t i = 0; exact && i < arguments.size(); ++i) {
      auto [argumentType, terr] = mast::ExpressionTypeOf(Scope(), arguments[i]);
      if (terr) return {nullptr, std::nullopt, {}, terr};
      exact = argumentType && !mast::As<mast::TypeUnsupported>(argumentType) && !mast::As<mast::Nil>(arguments[i]) &&
              (mast::CompareNodes(resolved.parameterTypesResolved[i].raw(), argumentType.raw()) == 0 ||
               mast::CompareNodes(resolved.parameterTypesResolvedWithPointers[i].raw(), argumentType.raw()) == 0);
    }
    if (!exact) continue;
    mast::List<Ref<mast::Type>> callTypeArguments;
    if (!resolved.callTypeArguments.empty()) callTypeArguments = resolved.callTypeArguments;
    return {f, callTypeArguments, arguments, nullptr};
  }
  return {};
}

}  // namespace kelvatrix::language::java::symbol
