// Java modifier keywords as model modifier bits, and the registration of translated
// functions (as analysis symbols where they can be analysed).

#include "language/java/ast/modifier_flags.h"
#include "language/java/ast/naming.h"
#include "language/java/ast/range_operations.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "model/notification/notification.h"

namespace kelvatrix::language::java::symbol {

using mast::Ref;

namespace {

// One admission rule: the flag that a caller must put into its allowed set for the keyword to be
// accepted. These flags belong to the Java syntax tree and are separate from the model bits that
// handleModifier returns.
struct KeywordRule {
  std::string_view keyword;
  uint32_t admittedBy;  // 0: always admitted
};

// A keyword without a row is illegal wherever it stands, as "sealed" is. strictfp and synchronized
// have rows but no branch in handleModifier, so they are accepted without leaving a bit in the
// result. A new keyword needs a row here and, if the model represents it, a branch there.
constexpr KeywordRule kKeywords[] = {
    {"abstract", jast::ModifierAbstract},   {"default", jast::ModifierDefault},
    {"final", jast::ModifierFinal},         {"native", jast::ModifierNative},
    {"private", jast::ModifierPrivate},     {"protected", jast::ModifierProtected},
    {"public", jast::ModifierPublic},       {"static", jast::ModifierStatic},
    {"strictfp", jast::ModifierStrictfp},   {"transient", jast::ModifierTransient},
    {"volatile", jast::ModifierVolatile},   {"synchronized", 0},
};

const mast::Modifier kProtected = mast::ModifierVisibilityPackagePrivate | mast::ModifierVisibilityInherited;

// The problem carries the combined modifier but no file or position, since one half of the pair
// may come from the default rather than from a written keyword.
Error combinationProblem(const Error& named, mast::Modifier modifier) {
  return NewProblemWithErrorSeverity(named, reflect::Any(modifier));
}

}  // namespace

// Starts from the default, applies the keywords in source order, caps the visibility and then
// rejects contradictory pairs. A failure returns ModifierNone beside the problem. An absent list
// counts as an empty one.
Handled<mast::Modifier> Transpiler::handleModifier(language::Context& ctx,
                                                   const jast::List<jast::Ref<jast::Modifier>>& modifiers,
                                                   mast::Modifier defaultModifier, uint32_t allowedModifier,
                                                   bool rejectAbstractStatic, mast::Modifier maxVisibilityModifier) {
  mast::Modifier modifier = defaultModifier;
  bool seenAbstract = false;
  for (const auto& m : modifiers.value_or(std::vector<jast::Ref<jast::Modifier>>{})) {
    const std::string& keyword = m->Keyword.value;
    const KeywordRule* rule = nullptr;
    for (const auto& r : kKeywords) {
      if (r.keyword == keyword) rule = &r;
    }
    // With ModifierFinal as the allowed set, "static" finds its row but the mask gives 0, so it is
    // refused. "synchronized" has 0 as its flag and skips the mask.
    if (!rule || (rule->admittedBy != 0 && (allowedModifier & rule->admittedBy) == 0)) {
      auto problem = NewProblemWithErrorSeverity(ErrIllegalModifier, reflect::Any(describe(m.get())));
      const std::string& path = ctx.AnalyzeFile && ctx.AnalyzeFile->File ? ctx.AnalyzeFile->File->Path : "";
      problem->File = path;
      if (m->Range) problem->Location = jast::FileRange(*m->Range, path);
      return {mast::ModifierNone, problem};
    }
    if (keyword == "abstract") {
      seenAbstract = true;
      modifier |= mast::ModifierAbstract;
    } else if (keyword == "default") {
      // A default method has a body, so the abstract bit implied by the interface has to go:
      // public abstract becomes public.
      modifier = mast::Modifier(modifier.value & ~mast::ModifierAbstract.value);
    } else if (keyword == "final") {
      modifier |= mast::ModifierFinal;
    } else if (keyword == "native") {
      modifier |= mast::ModifierNative;
    } else if (keyword == "private") {
      modifier.SetVisibility(mast::ModifierVisibilityPrivate);
    } else if (keyword == "protected") {
      modifier.SetVisibility(kProtected);
    } else if (keyword == "public") {
      modifier.SetVisibility(mast::ModifierVisibilityPublic);
    } else if (keyword == "static") {
      modifier |= mast::ModifierStatic;
      // A static interface method has a body too, so the implied abstract bit is flipped off. An
      // abstract written before static keeps its bit, and one written after it sets the bit again,
      // so both orders reach the abstract-and-static check below.
      if (defaultModifier.Has(mast::ModifierAbstract) && !seenAbstract) {
        modifier = mast::Modifier(modifier.value ^ mast::ModifierAbstract.value);
      }
    } else if (keyword == "transient") {
      modifier |= mast::ModifierTransient;
    } else if (keyword == "volatile") {
      modifier |= mast::ModifierVolatile;
    }
  }
  // Stubbing ignores the ceiling: a public member under a package-private ceiling stays public. In
  // the other modes it becomes package-private.
  if (IsStubbing()) {
    modifier.SetVisibility(modifier);
  } else {
    modifier.SetVisibility(minVisibility(maxVisibilityModifier, modifier));
  }
  // The pairs are checked after the loop, so keyword order does not matter and bits from the
  // default count as well. The first failing pair is reported: abstract final static gives the
  // abstract-and-final problem.
  if (modifier.Has(mast::ModifierAbstract) && modifier.Has(mast::ModifierFinal)) {
    return {mast::ModifierNone, combinationProblem(ErrModifierCantBeAbstractAndFinal, modifier)};
  }
  if (rejectAbstractStatic && modifier.Has(mast::ModifierAbstract) && modifier.Has(mast::ModifierStatic)) {
    return {mast::ModifierNone, combinationProblem(ErrModifierCantBeAbstractAndStatic, modifier)};
  }
  if (modifier.Has(mast::ModifierFinal) && modifier.Has(mast::ModifierVolatile)) {
    return {mast::ModifierNone, combinationProblem(ErrModifierCantBeFinalAndVolatile, modifier)};
  }
  return {modifier, nullptr};
}

// Keeps the tables about a function in step. TypeFunctions holds registration order, and a second
// call for the same function would append it again.
void Transpiler::addFunction(language::Context& ctx, const Ref<mast::Function>& function,
                             const Ref<mast::Declaration>& parent, JavaOrigin javaDeclaration) {
  addIdentifier(parent, function);
  JavaDeclarations[function] = std::move(javaDeclaration);
  T().FileOfDeclaration[function] = ctx.AnalyzeFile;
  TypeFunctions[parent].push_back(function);
}

// The function is registered before the symbol test, so it stays known to the translation even
// when the answer is no or an error. ctx.AnalyzeFile must be set, since it is dereferenced on the
// way.
Error Transpiler::addSymbol(language::Context& ctx, const std::shared_ptr<model::Symbol>& symbol,
                            const Ref<mast::Declaration>& parent, JavaOrigin javaDeclaration) {
  const auto& function = symbol->Function;
  addFunction(ctx, function, parent, std::move(javaDeclaration));
  SymbolOfFunction[function] = symbol;
  auto [isSymbol, err] = function->IsASymbol(Scope());
  if (err) return err;
  if (isSymbol) {
    auto analyzeSymbol = std::make_shared<model::AnalyzeSymbol>();
    // Assigning through the base class copies the file's fields into the symbol entry, so that
    // Symbol is what remains to be filled in.
    static_cast<model::AnalyzeFile&>(*analyzeSymbol) = *ctx.AnalyzeFile;
    analyzeSymbol->Symbol = symbol;
    T().Symbols.push_back({function, analyzeSymbol});
    AnalysableFunctions.insert(function);
    return nullptr;
  }
  log::Debugf("%s cannot be marked as a symbol", function->Name);
  if (!function->Modifier.Has(mast::ModifierVisibilityPrivate)) return nullptr;
  const auto& analyzeContext = *T().TranspilationContext.AnalyzeContext;
  const model::Filter* filter = analyzeContext.Filter.get();
  const std::string& path = ctx.AnalyzeFile->File->Path;
  // An empty filter puts the function in focus. Otherwise Match decides, which keeps notices about
  // private functions outside the filter from being sent.
  bool inFocus = model::Filter::Empty(filter);
  if (!inFocus) {
    auto [matched, merr] = model::Filter::Match(filter, path, symbol.get());
    if (merr) return merr;
    inFocus = matched;
  }
  if (!inFocus || !analyzeContext.Notifier) return nullptr;
  model::notification::CodeNotification notification;
  notification.File = path;
  notification.Functions = {jast::ReadableSymbolName(function->Name)};
  notification.NotificationType = model::notification::MessageTypeInfo;
  notification.NotificationMessage = "function is private and therefore inaccessible for tests";
  analyzeContext.Notifier->Notify(notification);
  return nullptr;
}

}  // namespace kelvatrix::language::java::symbol
