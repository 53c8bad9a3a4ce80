/*
 * Keeps the state that lasts while Java test code is built, and turns model symbol paths into Java
 * names, imports and throws entries. PrepareTest and ExitTest bracket a test by pushing and
 * popping one scope level, so ExitTest is due even after a failed PrepareTest. Names handed out
 * are counted separately and last until ResetForTestCase.
 */
#include "language/java/ast/generator.h"

#include "language/java/ast/naming.h"
#include "language/java/ast/type_order.h"
#include "model/analysis.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

// Built on the first call and returned by later ones, so the same node may sit in several trees
// and a change made through one would show in the others.
const Ref<NullLiteralExpr>& SharedNullLiteral() {
  // Never freed: a reference is kept for the life of the process.
  static const Ref<NullLiteralExpr>* shared = new Ref<NullLiteralExpr>(MakeNode<NullLiteralExpr>());
  return *shared;
}

Generator::Generator(const model::Workspace* workspace, ast::FileHandler* fileHandler, m::Scope* scope,
                     ast::MockGenerator* mockGenerator)
    : Workspace(workspace), Scope(scope), FileHandler(fileHandler) {
  if (Scope == nullptr) {
    ownScope = std::make_unique<m::Scope>(m::Scope::NewScopeWithOverloadedFunctions());
    Scope = ownScope.get();
  }
  // Dereferences Scope, so it has to follow the fallback above.
  GetterSetter = std::make_unique<m::GetterSetterAnalyzer>(*Scope);
  if (mockGenerator != nullptr) {
    mockGenerator->SetGenerator(this);
    MockGenerator = mockGenerator;
  }
}

std::unique_ptr<Generator> NewGenerator(const model::Workspace* workspace, FileHandler* fileHandler, m::Scope* scope,
                                        ast::MockGenerator* mockGenerator) {
  return std::make_unique<Generator>(workspace, fileHandler, scope, mockGenerator);
}

Error Generator::PrepareTest(const model::AnalyzeTest& test) {
  // Keys are node addresses of the previous test's values and mean nothing for the next one.
  ArgumentMocks.clear();
  Scope->Push();
  return test.Prepare(*Scope);
}

Error Generator::ExitTest(const model::AnalyzeTest& test) {
  Error err;
  try {
    err = test.PrepareExit(*Scope);
  } catch (...) {
    // An exception skips the pop below; without this one the next test would start on top of a
    // stale level.
    Scope->Pop();
    throw;
  }
  Scope->Pop();
  return err;
}

std::string Generator::UniqueName(const std::string& name) {
  int64_t& count = variableNameCount[name];
  ++count;
  if (count == 1) return name;
  return name + std::to_string(count);
}

// An unused name starts at 1, so the first request for `x` yields `x2`. A name already counted
// keeps its count; resetting it to 1 would hand out `x2` twice.
void Generator::ReserveName(const std::string& name) { variableNameCount.try_emplace(name, 1); }

std::string Generator::ConvertToJavaFQN(std::string_view path) {
  std::size_t cut = path.find("//");
  std::string_view outermost = cut == std::string_view::npos ? path : path.substr(0, cut);
  if (FileHandler != nullptr) FileHandler->AddFQNSimplificationCandidate(ConvertPackagePathToJavaPackagePath(outermost));
  return ConvertPackagePathToJavaPackagePath(path);
}

SymbolScopeAndName Generator::JavaSymbolPackageAndName(std::string_view path) {
  // A reduced name `Outer//@@Inner//run` in package `p` gives the scope `p.Outer.Inner` and the
  // name `run`. With a single part the package alone is the scope, and with no package either,
  // Scope stays null.
  auto [packagePath, symbolName] = m::SymbolPackageAndName(path);
  std::string reduced = m::SymbolName(symbolName);
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    std::size_t cut = reduced.find("//", at);
    std::string part = reduced.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
    if (part.starts_with("@@")) part.erase(0, 2);
    parts.push_back(std::move(part));
    if (cut == std::string::npos) break;
    at = cut + 2;
  }
  std::string scope = packagePath;
  if (parts.size() > 1) {
    std::string joined;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      if (i > 0) joined += ".";
      joined += parts[i];
    }
    scope = scope.empty() ? joined : scope + "." + joined;
  }
  SymbolScopeAndName out;
  if (!scope.empty()) out.Scope = MakeNode<NameExpr>(MakeNode<SimpleName>(ConvertToJavaFQN(scope)));
  out.Name = MakeNode<SimpleName>(parts.back());
  return out;
}

Ref<ImportDeclaration> NewImportDeclaration(const std::string& name, bool isStatic, bool isWildcard) {
  Ref<ast::Name> chain;
  std::size_t at = 0;
  for (;;) {
    std::size_t dot = name.find('.', at);
    // Each step wraps the chain so far: `a.b.c` ends as the node for `c`, holding `b`, which holds
    // `a`.
    chain = MakeNode<ast::Name>(chain, name.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
    if (dot == std::string::npos) break;
    at = dot + 1;
  }
  return MakeNode<ImportDeclaration>(chain, isStatic, isWildcard);
}

void Generator::AddThrows(const std::string& name) {
  if (!CurrentFunction) return;
  auto type = MakeNode<ClassOrInterfaceType>();
  type->Name = MakeNode<SimpleName>(name);
  AddThrowsEntry(*CurrentFunction, type);
}

void AddThrowsEntry(MethodDeclaration& method, const Ref<ReferenceType>& exception) {
  if (!method.ThrownExceptions) method.ThrownExceptions.emplace();
  // Compared by content, since AddThrows makes a new type node on each call and pointers would
  // never match.
  for (const auto& listed : *method.ThrownExceptions) {
    if (ReferenceTypesCompare(listed, exception) == 0) return;
  }
  method.ThrownExceptions->push_back(exception);
}

std::string StripOverloadMark(std::string_view name) {
  if (name.ends_with("!")) return std::string(name.substr(0, name.size() - 1));
  // The strict size test keeps the index from wrapping below zero. Only the position of the "!" is
  // checked, not the characters behind it.
  if (name.size() > m::ManglingHashLength && name[name.size() - m::ManglingHashLength - 1] == '!') {
    return std::string(name.substr(0, name.size() - m::ManglingHashLength - 1));
  }
  return std::string(name);
}

bool invalidIdentifier(std::string_view name) { return name.find('@') != std::string_view::npos; }

}  // namespace kelvatrix::language::java::ast
