// Phases 2 and 3 for one recorded function: the method joins its receiver type; the
// body is translated, typed, verified and folded.

#include "language/golang/symbol/coverage_structure.h"
#include "language/golang/symbol/infer_types.h"
#include "language/golang/symbol/transpiler.h"
#include "language/transpiler_verify.h"
#include "log/log.h"
#include "model/ast/walk_infer_types.h"
#include "model/ast/walk_verify.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "model/symbol.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using mast::Ref;

namespace {

/// Whether folding's findings leave the folded copy fit to replace the function:
/// only problems, none of them a run-time exception.
bool optimizedCopyIsSafe(const std::vector<Error>& problems) {
  // An empty list passes, so a function without findings takes the folded copy. An error that is
  // not a Problem fails the cast and rejects the copy.
  for (const auto& p : problems) {
    if (dynamic_cast<const Problem*>(p.get()) == nullptr || IsCriticalProblem(p)) return false;
  }
  return true;
}

}  // namespace

// For "func (p *T) M()" the pointer is stripped, T is looked up by name and M is added to T's
// declaration, so T must be in scope before this runs. A function without a receiver has nothing
// to resolve and returns at once.
ProblemsResult Transpiler::handleFuncDeclBodiesResolveTypes(const functionDeclaration& fd) {
  const auto& f = fd.Function;
  log::Debugf("Handle types for function %q", f->Name);
  if (!f->Receiver) return {};
  Ref<mast::Type> type = f->Receiver->Type;
  if (auto p = mast::As<mast::TypePointer>(type)) type = p->Type;
  auto ref = mast::As<mast::TypeReference>(type);
  if (!ref) return {{}, NewInternalError(ErrUnknownType, reflect::Any(type ? type->String() : std::string()))};
  auto found = Scope().Get(ref->Name);
  if (!found) return {{}, NewInternalError(ErrUnknownType, reflect::Any(ref->Name))};
  if (!found->IsFamily(mast::Family::DeclarationComposed)) {
    return {{}, NewInternalError(ErrUnsupportedType, reflect::Any(found))};
  }
  if (Error e = found->AddDeclaration(f)) return {{}, e};
  // Records the receiver type as the method's parent, under the function record itself as key.
  if (auto parent = mast::As<mast::Declaration>(found)) T().Parents[f] = parent;
  return {};
}

// The steps depend on their order: the body is stored in the function first, since inference,
// verification and folding all work on f. An error in any of them ends the work on this function.
ProblemsResult Transpiler::handleFuncDeclBodies(const functionDeclaration& fd) {
  const auto& f = fd.Function;
  const auto& symbols = shared().SymbolOfFunction;
  auto known = symbols.find(f);
  auto symbol = known != symbols.end() ? known->second : nullptr;
  log::Debugf("Handle body for function %q", f->Name);
  auto structure = std::make_shared<mast::location::Function>();
  if (File) {
    if (auto r = convertGoASTRange(*File, fd.Declaration)) {
      structure->Location = {{r->Start.Line, r->Start.Column}, {r->End.Line, r->End.Column}};
    }
  }
  // The symbol shares this structure, so it has the location even if the body fails, and it sees
  // the block that is filled in below.
  if (symbol && symbol->Symbol) symbol->Symbol->CoverageStructure = structure;

  // handleFuncDeclBody reads the signature's names through this member; it is reset right
  // afterwards so that no later call sees a stale declaration.
  currentDeclaration_ = fd.Declaration;
  auto body = handleFuncDeclBody(fd.Declaration->Child(Field::FuncDecl_Body));
  currentDeclaration_ = nullptr;
  // Stored before the error check, so a body that was translated but whose coverage failed is
  // still kept in the function.
  f->Body = body.Block;
  structure->Block = body.Coverage;
  if (body.Err) return {{}, body.Err};

  if (Error e = mast::WalkInferTypes(&Scope(), f, inferTypes)) return {{}, e};
  if (Error e = mast::WalkVerify(&Scope(), f)) return {{}, e};
  auto optimized = OptimizeAndVerify(Scope(), f);
  // Folding's problems are returned whether or not its copy is used.
  ProblemsResult result{optimized.Problems, optimized.Err};
  if (optimized.Err) return result;
  // Every holder (package, scope, symbol) shares the record, so it is changed in place.
  if (optimized.Function && optimizedCopyIsSafe(optimized.Problems)) f->Set(*optimized.Function);
  return result;
}

BodyResult Transpiler::handleFuncDeclBody(const goast::Node* body) {
  // A Go function may be declared without a body; it gives an empty result and no error.
  if (body == nullptr) return {};
  BodyResult out;
  // Names of the previous function must not hide package variables in this one.
  locals_.clear();
  LocalBlock signature(*this);
  if (const goast::Node* decl = currentDeclaration_) {
    const goast::Node* type = decl->Child(Field::FuncDecl_Type);
    // Receiver, parameters and named results become locals before the body is read. Otherwise, a
    // parameter called counter would be taken for a package variable of that name and be spelled
    // b/counter. Unnamed entries add nothing.
    for (const goast::Node* list : {decl->Child(Field::FuncDecl_Recv), type ? type->Child(Field::FuncType_Params) : nullptr,
                                    type ? type->Child(Field::FuncType_Results) : nullptr}) {
      if (list == nullptr) continue;
      for (const goast::Node* field : list->Children(Field::FieldList_List)) {
        for (const goast::Node* name : field->Children(Field::Field_Names)) {
          declareLocal(std::string(name->Text(Field::Ident_Name)));
        }
      }
    }
  }
  auto block = handleStatementBlock(*body);
  if (block.Err) {
    out.Err = block.Err;
    return out;
  }
  out.Block = block.Node;
  auto coverage = coverageStructureOfNode(*File, body);
  out.Coverage = coverage.Statement;
  out.Err = coverage.Err;
  return out;
}

}  // namespace kelvatrix::language::golang::symbol
