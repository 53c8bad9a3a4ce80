// The shims of an enum companion's methods: for each method that is neither private
// nor static, a function "@@" + its name that takes the enum value first, boxes it
// into its companion object and calls the method there.

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/mangling.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

// Only the head of the shim is made here, without a body; completeEnumCompanionShim finds it again
// by name and fills the body in. The method f is changed too, since it is marked as shimmed and
// implicit.
Error Transpiler::declareEnumCompanionShim(language::Context& ctx, const Ref<mast::TypeStruct>& companion,
                                           const Ref<mast::Function>& f) {
  const std::string member = mast::ReservedIdentifier(mast::FunctionName(f->Name));
  const std::string path = companion->Name.empty() ? member : mast::JoinSymbolAndIdentifier(companion->Name, member);
  // The hash is taken from the method's own parameters, before the enum value is put in front of
  // them. Shim and method therefore end in the same suffix, which is what lets
  // completeEnumCompanionShim derive one name from the other.
  auto mangled = MangledName(Scope(), path, f->Parameters);
  if (mangled.Err) return mangled.Err;

  auto value = MakeNode<mast::Variable>();
  value->Name = std::string(enumFieldValue);
  // The first parameter points to the enum, not to its companion: for p/@@Color the type is
  // p/Color.
  value->Type = MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(jast::EnumName(companion->Name)));
  std::vector<Ref<mast::Variable>> parameters{value};
  // The parameter nodes are shared with the method, not copied, so a change to one of them shows
  // in both functions.
  if (f->Parameters) parameters.insert(parameters.end(), f->Parameters->begin(), f->Parameters->end());

  auto symbol = std::make_shared<model::Symbol>();
  auto shim = MakeNode<mast::Function>();
  symbol->Function = shim;
  shim->SetCompactFileRange(f->CompactFileRange);
  // This must read the modifiers before f is marked below; otherwise the shim would itself count
  // as shimmed and implicit.
  shim->Modifier = f->Modifier | mast::ModifierShim;
  shim->Receiver = f->Receiver;
  shim->Name = mangled.mangledName;
  shim->TypeParameters = f->TypeParameters;
  shim->Parameters = std::move(parameters);
  shim->Returns = f->Returns;
  shim->Throws = f->Throws;
  // The shim is covered where its method is.
  if (auto own = SymbolOfFunction.find(f); own != SymbolOfFunction.end()) {
    symbol->CoverageStructure = own->second->CoverageStructure;
  }
  f->Modifier |= mast::ModifierShimmed | mast::ModifierImplicit;
  // If this fails, the shim is not added to the companion's declarations, but f already carries
  // its new flags.
  if (Error err = addSymbol(ctx, symbol, companion, jast::ImplicitDeclaration{})) return err;
  return companion->AddDeclaration(shim);
}

// Fills in the shim as three statements: a nil check of the enum value, a local that holds the
// boxed companion, and the call on that local. The body is assigned last, so a failure on the way
// leaves the shim without one.
Error Transpiler::completeEnumCompanionShim(const Ref<mast::TypeStruct>& companion, const Ref<mast::Function>& f) {
  const std::string member = mast::FunctionName(f->Name);
  // The reserved prefix goes between the path and the member, hash included: p/@@Color//label!82a1
  // becomes p/@@Color//@@label!82a1. So f must already bear its mangled name, or the search below
  // finds nothing.
  const std::string shimName = f->Name.substr(0, f->Name.size() - member.size()) + mast::ReservedIdentifier(member);
  Ref<mast::Function> shim;
  for (const auto& d : companion->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    if (!d || d->DeclarationName() != shimName) continue;
    shim = mast::As<mast::Function>(d);
    // A declaration of the right name that is no function ends the search with an internal error
    // instead of being passed over.
    if (!shim) return NewInternalError(ErrNotAFunction, nodeData(MakeNode<mast::Function>()));
    break;
  }
  if (!shim) return NewProblemWithErrorSeverity(ErrUnknownFunction, reflect::Any(shimName));
  auto value = MakeNode<mast::Identifier>(std::string(enumFieldValue));
  auto boxed = enumBoxingCall(companion, value);
  if (boxed.Err) return boxed.Err;
  // A missing node without an error is still a failure, because the body cannot be built without
  // the boxed object.
  if (!boxed.Node) return NewInternalError(ErrUnknownFunction, reflect::Any(std::string(enumMethodBox)));

  auto boxedValue = MakeNode<mast::StatementDeclaration>();
  boxedValue->Name = std::vector<std::string>{"@@r"};
  boxedValue->Type =
      std::vector<Ref<mast::Type>>{MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(companion->Name))};
  boxedValue->Value = std::vector<Ref<mast::Expression>>{boxed.Node};
  std::vector<Ref<mast::Expression>> arguments;
  // Walks the parameters of f, not those of the shim: the enum value that leads the shim's list is
  // used up by boxing and must not be passed on.
  for (const auto& p : f->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
    arguments.push_back(MakeNode<mast::Identifier>(p->Name));
  }
  auto call = MakeNode<mast::Call>(MakeNode<mast::ExpressionSelect>(MakeNode<mast::Identifier>(std::string("@@r")), member),
                                   std::nullopt,
                                   arguments.empty() ? mast::List<Ref<mast::Expression>>() : mast::List<Ref<mast::Expression>>(arguments));
  Ref<mast::Statement> last = call;
  // A method without results is called as a plain statement; otherwise its result is handed back.
  if (f->Returns && !f->Returns->empty()) last = MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{call});
  shim->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{
      MakeNode<mast::ExpressionUnary>(std::string("never_nil"), value), boxedValue, last});
  return nullptr;
}

}  // namespace kelvatrix::language::java::symbol
