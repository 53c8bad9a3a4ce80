// Imports: their resolution against the scope, what they enter into a file's level,
// and the placeholders of imports that do not resolve.

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

namespace {

using mast::Ref;

// The prefix of an import's qualifier as the scope knows it and whether it names a
// type (enum constants live in the enum's companion class).
std::pair<std::string, bool> resolveJavaNameQualifier(const mast::Scope& scope, const std::vector<std::string>& parts) {
  std::string path;
  bool isType = false;
  // Each segment is looked up under the path built so far. Once a segment names a type, the
  // following ones are joined with "//", so a, b, Outer, Inner gives a, a/b, a/b/Outer and then
  // a/b/Outer//Inner. The flag never goes back to false within one qualifier.
  for (const auto& part : parts) {
    std::string candidate = path.empty() ? part : path + (isType ? "//" : "/") + part;
    Ref<mast::Node> found = scope.Get(candidate);
    if (auto e = mast::As<mast::TypeEnum>(found)) {
      // The path continues from the companion class and not from the enum itself, so that the next
      // segment is looked for among the companion's members.
      candidate = jast::EnumCompanionName(e->Name);
      isType = true;
    } else if (found && found->IsFamily(mast::Family::TypeNamed)) {
      isType = true;
    }
    // The path grows even when nothing was found, so a package segment the scope does not know
    // still contributes to the prefix.
    path = candidate;
  }
  return {path, isType};
}

// Tries the unsupported placeholders under the whole path first, then the path rebuilt with the
// scope's separators, and last the static functions of that name. The result is null when none of
// them matches.
Ref<mast::Node> resolveJavaImport(mast::Scope& scope, const std::string& name) {
  Ref<mast::Node> whole = scope.Get(name);
  if (mast::As<mast::TypeUnsupported>(whole) || mast::As<mast::Unsupported>(whole)) return whole;
  std::vector<std::string> parts;
  // Splits at each slash. A name without one gives a single part, and even an empty name gives one
  // part, so taking the last part below is valid.
  for (std::size_t at = 0;;) {
    std::size_t slash = name.find('/', at);
    parts.push_back(name.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  std::string candidate = parts.back();
  if (parts.size() > 1) {
    parts.pop_back();
    auto [prefix, isType] = resolveJavaNameQualifier(scope, parts);
    // With a/B known as a type, the import path a/B/run is looked up as a/B//run. If a/B is no
    // type, it stays a/B/run.
    candidate = prefix + (isType ? "//" : "/") + candidate;
  }
  if (Ref<mast::Node> found = scope.Get(candidate)) return found;
  // Function names carry a suffix for their parameter types, which an import cannot spell, so the
  // exact lookup above can miss them. Of several overloads the first static one stands for the
  // import; a failing search counts as nothing found.
  auto [functions, err] = scope.GetFunctionsByNameWithoutMangling(nullptr, candidate);
  if (err) return nullptr;
  for (const auto& f : functions) {
    if (f && f->Modifier.Has(mast::ModifierStatic)) return f;
  }
  return nullptr;
}

// An import that cannot be found is reported as a problem of the translated source, not as an
// internal error.
Error unknownImport(const importDeclaration& import) {
  auto problem = NewProblemWithErrorSeverity(ErrUnknownImport, reflect::Any(import.Path));
  problem->Category = ProblemCategorySourceCode;
  return problem;
}

}  // namespace

void Transpiler::handleUnknownImport(const importDeclaration& import) {
  // A wildcard names no single member, so there is no name to enter a placeholder under.
  if (import.Wildcard) return;
  Scope().AddIfNotExists(mast::FunctionName(import.Path), mast::MakeNode<mast::TypeUnsupported>(import.Path));
}

// Returns the name to enter, the node and the error. For a wildcard the name stays empty, because
// the names come from the members that addImportToScope enters.
ResolvedImport Transpiler::resolveImport(const importDeclaration& import) {
  Ref<mast::Node> node = resolveJavaImport(Scope(), import.Path);
  if (import.Wildcard) {
    if (node) return {"", node, nullptr};
    // The scope has the first say; the table of packages is only asked when the scope knows
    // nothing under the path.
    if (auto found = Packages.find(import.Path); found != Packages.end()) return {"", found->second, nullptr};
    return {"", nullptr, unknownImport(import)};
  }
  // A tainted node is treated like a missing one, so that nothing in the file is bound to it.
  if (!node || T().IsTaintedNode(node)) return {"", nullptr, unknownImport(import)};
  // Types are accepted with and without the static keyword; only functions and variables are
  // checked for it below.
  if (auto named = mast::As<mast::TypeNamed>(node)) return {mast::FunctionName(named->TypeName()), node, nullptr};
  // Named by the import, not by the node: the node's body changes between the phases
  // that resolve the import, and one import is one problem.
  auto notStatic = [&] {
    auto problem = NewProblemWithErrorSeverity(ErrImportedNodeIsNotStatic,
                                               reflect::Any(jast::ConvertPackagePathToJavaPackagePath(import.Path)));
    problem->Category = ProblemCategorySourceCode;
    return ResolvedImport{"", nullptr, problem};
  };
  if (auto f = mast::As<mast::Function>(node)) {
    // Both sides must be static: a plain import of a static function is refused just like a static
    // import of an instance function.
    if (!import.Static || !f->Modifier.Has(mast::ModifierStatic)) return notStatic();
    return {mast::FunctionName(f->Name), node, nullptr};
  }
  if (auto v = mast::As<mast::Variable>(node)) {
    if (!import.Static || !v->Modifier.Has(mast::ModifierStatic)) return notStatic();
    return {mast::FunctionName(v->Name), node, nullptr};
  }
  return {"", nullptr, NewInternalError(ErrUnknownNodeType, reflect::Any(node))};
}

Error Transpiler::addImportToScope(const importDeclaration& import) {
  auto resolved = resolveImport(import);
  if (resolved.Err) return resolved.Err;
  if (!import.Wildcard) {
    // A name already present keeps its meaning; the import does not replace it.
    Scope().AddIfNotExists(resolved.Name, resolved.Node);
    return nullptr;
  }
  std::vector<Ref<mast::Declaration>> members;
  if (auto package = mast::As<mast::Package>(resolved.Node)) {
    members = package->Declarations.value_or(members);
  } else if (auto ts = mast::As<mast::TypeStruct>(resolved.Node)) {
    members = ts->Declarations.value_or(members);
  }
  for (const auto& member : members) {
    if (!member) continue;
    std::string name = mast::FunctionName(member->DeclarationName());
    // A static wildcard enters only static functions and variables. The continue below keeps
    // nested types out of this branch's result.
    if (import.Static) {
      auto f = mast::As<mast::Function>(member);
      auto v = mast::As<mast::Variable>(member);
      if ((f && f->Modifier.Has(mast::ModifierStatic)) || (v && v->Modifier.Has(mast::ModifierStatic))) {
        Scope().AddIfNotExists(name, member);
      }
      continue;
    }
    // A plain wildcard enters only enums and structs, and only under names the scope does not find
    // yet, so whatever was entered before takes precedence over the wildcard.
    if ((mast::As<mast::TypeEnum>(member) || mast::As<mast::TypeStruct>(member)) && !Scope().Get(name)) {
      Scope().Add(name, member);
    }
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::symbol
