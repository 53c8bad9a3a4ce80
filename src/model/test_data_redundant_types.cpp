// Adding and removing the type information of test values that their declared
// types imply.

#include <vector>

#include "model/ast/expression_type.h"
#include "model/ast/scope.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/symbol.h"
#include "model/test_data.h"

namespace kelvatrix::model {

namespace {

// With these options an unknown name comes back as a reference instead of an error, which lets
// BindTypeArguments notice an argument that names its own parameter.
constexpr uint32_t kTypeArgumentOptions = ast::resolveOptionAllowUnresolved |
                                          ast::resolveOptionTypeReferenceForTypeStruct |
                                          ast::resolveOptionTypeReferenceForTypeEnum |
                                          ast::resolveOptionTypeReferenceForTypeAlias;

// An absent list counts as zero, so it passes the same size checks as an empty one.
template <class T>
std::size_t Count(const ast::List<T>& list) {
  return list ? list->size() : 0;
}

reflect::Any DataOf(const ProjectTestData& d) { return reflect::Any::FromValue(ProjectTestData::ReflectType(), &d); }

reflect::Any SymbolOf(const Symbol& s) { return reflect::Any::FromValue(Symbol::ReflectType(), &s); }

// A missing variable yields no type instead of a null access.
ast::Ref<ast::Type> TypeOfVariable(const ast::Ref<ast::Variable>& v) { return v ? v->Type : nullptr; }

// Shares its signature with Remove, so ForEachGlobal can take either as its operation. An absent
// value succeeds without doing anything.
Error Add(ast::Scope& scope, const ast::Ref<ast::Expression>& value, const ast::Ref<ast::Type>& t) {
  return value ? value->AddRedundantType(scope, t) : nullptr;
}

Error Remove(ast::Scope& scope, const ast::Ref<ast::Expression>& value, const ast::Ref<ast::Type>& t) {
  return value ? value->RemoveRedundantType(scope, t) : nullptr;
}

// The global's value gets the type of the expression the scope binds its name to.
template <class Op>
Error ForEachGlobal(ast::Scope& scope, const ProjectTestData& data, const reflect::Any& owner, Op op) {
  if (!data.Globals) return nullptr;
  for (const auto& [name, value] : *data.Globals) {
    // The name is looked up before the value is considered, so an unbound name is an error even
    // where the global has no value.
    ast::Ref<ast::Node> bound = scope.Get(name);
    if (!bound) {
      return NewInternalError(ErrUnknownGlobal, reflect::Any(std::vector<reflect::Any>{owner, DataOf(data), name}));
    }
    // A name may also be bound to a type, which has no expression type to hand on.
    if (!ast::As<ast::Expression>(bound)) {
      return NewInternalError(ErrNotAnExpression,
                              reflect::Any(std::vector<reflect::Any>{owner, DataOf(data), bound}));
    }
    auto [t, err] = ast::ExpressionTypeOf(scope, bound);
    if (err) return err;
    if (Error e = op(scope, value, t)) return e;
  }
  return nullptr;
}

// Expects a symbol with a function; AddRedundantTypes checks that. Each group's size is checked
// before its values are changed, but a later failure does not undo the groups already done.
Error AddWithinLevel(ProjectTestData& data, ast::Scope& scope, const Symbol& symbol) {
  const ast::Function& f = *symbol.Function;
  // A lambda, so that the symbol and data are wrapped for the error only when a check fails.
  auto malformed = [&] {
    return NewInternalError(ErrMalformedData, reflect::Any(std::vector<reflect::Any>{SymbolOf(symbol), DataOf(data)}));
  };
  if (data.Receiver) {
    if (!f.Receiver) return malformed();
    if (Error err = Add(scope, data.Receiver, f.Receiver->Type)) return err;
  }
  if (data.Arguments) {
    std::size_t globals = Count(symbol.GlobalUsages);
    // Used globals come before the parameters: with two used globals and one parameter there must
    // be three arguments. Indexes 0 and 1 then take their types from GlobalUsages, and index 2
    // from parameter 2 - 2 = 0.
    if (data.Arguments->size() != globals + Count(f.Parameters)) return malformed();
    for (std::size_t i = 0; i < data.Arguments->size(); ++i) {
      ast::Ref<ast::Type> t =
          i < globals ? TypeOfVariable((*symbol.GlobalUsages)[i]) : TypeOfVariable((*f.Parameters)[i - globals]);
      if (Error err = Add(scope, (*data.Arguments)[i], t)) return err;
    }
  }
  if (data.ReturnArguments) {
    // Only a present list is checked: an empty one is malformed for a function with one result, an
    // absent one is not.
    if (data.ReturnArguments->size() != Count(f.Returns)) return malformed();
    for (std::size_t i = 0; i < data.ReturnArguments->size(); ++i) {
      if (Error err = Add(scope, (*data.ReturnArguments)[i], TypeOfVariable((*f.Returns)[i]))) return err;
    }
  }
  return ForEachGlobal(scope, data, SymbolOf(symbol), Add);
}

}  // namespace

// Writes into the innermost level, so the caller opens one first and drops it afterwards. The
// count is checked before anything is bound, but an argument that fails to resolve leaves the
// earlier bindings in place.
Error BindTypeArguments(ast::Scope& scope, const ast::Function& function,
                        const ast::List<ast::Ref<ast::Type>>& typeArguments) {
  if (Count(typeArguments) != Count(function.TypeParameters)) {
    return NewInternalError(ErrIncorrectAmountOfTypeParameters,
                            ast::Ref<ast::Node>::FromNode(const_cast<ast::Function*>(&function)));
  }
  for (std::size_t i = 0; i < Count(typeArguments); ++i) {
    const auto& parameter = (*function.TypeParameters)[i];
    if (!parameter) continue;
    // Unknown names stay references, so this fails only on broken trees; the error
    // goes back to the caller instead of stopping the run.
    auto [resolved, err] = ast::resolveNested(scope, (*typeArguments)[i], kTypeArgumentOptions);
    if (err) return err;
    // Binding T to a reference named T would make the name lead back to itself.
    if (auto ref = ast::As<ast::TypeReference>(resolved); ref && ref->Name == parameter->Name) continue;
    // A binding of the same name in this level gives way to the new one; one in an outer level is
    // only hidden and shows again once this level is popped.
    if (scope.GetLocal(parameter->Name)) scope.UnsafeRemoveLocal(parameter->Name);
    scope.Add(parameter->Name, resolved);
  }
  return nullptr;
}

Error ProjectTestData::AddRedundantTypes(ast::Scope& scope, const Symbol& symbol) {
  if (!symbol.Function) {
    return NewInternalError(ErrMalformedData, reflect::Any(std::vector<reflect::Any>{SymbolOf(symbol), DataOf(*this)}));
  }
  // Without type arguments no level is opened and no count is checked, so a generic function
  // passes here too.
  if (Count(TypeArguments) == 0) return AddWithinLevel(*this, scope, symbol);
  // Binding happens inside the level and before any value is visited, since parameter and result
  // types may name the type parameters.
  return scope.Scoped([&]() -> Error {
    if (Error err = BindTypeArguments(scope, *symbol.Function, TypeArguments)) return err;
    return AddWithinLevel(*this, scope, symbol);
  });
}

// Does not bind type arguments itself: where declared types name type parameters, the caller must
// still have them bound in the scope. Unlike adding, it does not reject sizes that don't match; it
// handles the values that have a counterpart and leaves the rest.
Error ProjectTestData::RemoveRedundantTypes(ast::Scope& scope, const ast::Function& function) {
  if (Receiver && function.Receiver) {
    if (Error err = Remove(scope, Receiver, function.Receiver->Type)) return err;
  }
  if (Arguments) {
    // The leading values belong to used globals, which the function does not list:
    // the parameters' values are the last ones.
    std::size_t parameters = Count(function.Parameters);
    // Three arguments and one parameter give offset 2, so only the last value is handled. With one
    // argument and two parameters the offset is 0 and the loop ends after the first value.
    std::size_t offset = Arguments->size() > parameters ? Arguments->size() - parameters : 0;
    for (std::size_t i = 0; i < parameters && offset + i < Arguments->size(); ++i) {
      if (Error err = Remove(scope, (*Arguments)[offset + i], TypeOfVariable((*function.Parameters)[i]))) return err;
    }
  }
  if (ReturnArguments) {
    for (std::size_t i = 0; i < Count(function.Returns) && i < ReturnArguments->size(); ++i) {
      if (Error err = Remove(scope, (*ReturnArguments)[i], TypeOfVariable((*function.Returns)[i]))) return err;
    }
  }
  // The function takes the symbol's place as the owner named in errors. The cast is needed because
  // the node reference is made from a non-const pointer.
  return ForEachGlobal(scope, *this, ast::Ref<ast::Node>::FromNode(const_cast<ast::Function*>(&function)), Remove);
}

}  // namespace kelvatrix::model
