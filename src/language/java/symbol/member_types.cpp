// The "Resolve types" work that classes, interfaces and annotation types share: the
// types of the fields among a type's declarations, of its static fields and of its
// functions, with what fails reported, tainted and (for members) taken out.

#include "language/java/symbol/transpiler.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::Ref;

// On success i stands at the next member not yet visited, so a caller must continue without
// advancing it.
Error Transpiler::removeMemberWithProblem(language::Context& ctx, const Ref<mast::TypeStruct>& ts, std::size_t& i,
                                          const Error& reason) {
  T().Taint((*ts->Declarations)[i], reason ? addProblem(ctx, reason) : nullptr);
  auto [removedEarlier, err] = removeTaintedDeclarationFromStruct(ts, i);
  if (err) return err;
  if (removedEarlier && i > 0) --i;
  return nullptr;
}

// The reason is built before the removal starts, so the reference into the list is no longer read
// once the element is erased.
Error Transpiler::removeUnsupportedMember(language::Context& ctx, const Ref<mast::TypeStruct>& ts, std::size_t& i) {
  const auto& member = (*ts->Declarations)[i];
  return removeMemberWithProblem(
      ctx, ts, i,
      NewInternalError(ErrUnsupportedNode,
                       reflect::Any(std::string(member ? mast::NodeKindName(member->KindOf()) : "<nil>"))));
}

// A field that fails is reported, tainted and removed, and the walk goes on with the next member.
// An error comes back only when the removal itself fails.
Error Transpiler::resolveMemberFieldTypes(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  for (std::size_t i = 0; ts->Declarations && i < ts->Declarations->size();) {
    const Ref<mast::Declaration> member = (*ts->Declarations)[i];
    if (member && (mast::As<mast::TypeStruct>(member) || mast::As<mast::TypeEnum>(member))) {
      ++i;
      continue;
    }
    Error err;
    if (auto v = mast::As<mast::Variable>(member)) {
      err = handleFieldDeclarationResolveTypes(ctx, ts, v);
      if (!err) {
        ++i;
        continue;
      }
    } else if (auto f = mast::As<mast::Function>(member)) {
      // Functions wait in TypeFunctions and join their type at the end of
      // handleMethodDeclarationResolveTypes, so one found here means that the phases ran in the
      // wrong order.
      err = NewInternalError(ErrWrongPhaseFunctionDeclarations, nodeData(f));
    } else {
      if (Error rerr = removeUnsupportedMember(ctx, ts, i)) return rerr;
      continue;
    }
    if (Error rerr = removeMemberWithProblem(ctx, ts, i, err)) return rerr;
  }
  return nullptr;
}

// Unlike the members above, a static field that fails is tainted but stays in TypeStaticFields,
// and the fields after it are still resolved.
void Transpiler::handleTypeStaticFieldsResolveTypes(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  auto found = TypeStaticFields.find(ts);
  if (found == TypeStaticFields.end()) return;
  // A field's resolution may register more; walk a copy.
  const auto fields = found->second;
  for (const auto& v : fields) {
    if (Error err = handleFieldDeclarationResolveTypes(ctx, ts, v)) T().Taint(v, addProblem(ctx, err));
  }
}

void Transpiler::handleTypeFunctionsResolveTypes(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  auto found = TypeFunctions.find(ts);
  if (found == TypeFunctions.end()) return;
  // A copy is walked here too, because handleMethodDeclarationResolveTypes itself goes back to
  // TypeFunctions for constructors.
  const auto functions = found->second;
  for (const auto& f : functions) {
    if (Error err = handleMethodDeclarationResolveTypes(ctx, ts, f)) T().Taint(f, addProblem(ctx, err));
  }
}

}  // namespace kelvatrix::language::java::symbol
