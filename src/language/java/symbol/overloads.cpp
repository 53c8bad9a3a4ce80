// Overload resolution of a call by name: the functions of the receiver's class (or
// of the scope) that take the arguments.

#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::Ref;

namespace {

std::size_t parameterCount(const mast::Function& f) { return f.Parameters ? f.Parameters->size() : 0; }

}  // namespace

ResolvedFunction Transpiler::getFunction(const Ref<mast::Type>& receiver, const std::string& name,
                                         const mast::List<Ref<mast::Type>>& typeArguments,
                                         const std::vector<Ref<mast::Expression>>& arguments) {
  auto [candidates, err] = Scope().GetFunctionsByNameWithoutMangling(receiver, name);
  if (err) return {nullptr, std::nullopt, {}, err};
  std::vector<Ref<mast::Function>> fitting;
  for (const auto& f : candidates) {
    if (!f || parameterCount(*f) != arguments.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < arguments.size() && fits; ++i) {
      auto [type, terr] = mast::ExpressionTypeOf(Scope(), arguments[i]);
      if (terr) return {nullptr, std::nullopt, {}, terr};
      auto [compatible, cerr] = mast::IsCompatibleType(Scope(), (*f->Parameters)[i]->Type, type);
      if (cerr) return {nullptr, std::nullopt, {}, cerr};
      fits = compatible;
    }
    if (fits) fitting.push_back(f);
  }
  if (fitting.empty()) {
    return {nullptr, std::nullopt, {}, NewProblemWithErrorSeverity(ErrUnknownFunction, reflect::Any(name))};
  }
  if (fitting.size() > 1) {
    return {nullptr, std::nullopt, {}, NewProblemWithErrorSeverity(ErrCallAmbiguous, reflect::Any(name))};
  }
  return {fitting.front(), typeArguments, arguments, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
