// The top-level declarations of Go files: functions and methods, struct types,
// aliases and package-level variables, filed in the package, the global scope level
// and the translator's maps.

#include <set>
#include <utility>

#include "language/golang/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/symbol.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

template <class T, class V>
void append(mast::List<T>& list, V&& value) {
  if (!list) list.emplace();
  list->push_back(std::forward<V>(value));
}

bool present(const mast::List<Ref<mast::Variable>>& l) { return l && !l->empty(); }


/// The type behind one pointer level.
Ref<mast::Type> unwrapPointer(const Ref<mast::Type>& t) {
  if (auto p = mast::As<mast::TypePointer>(t)) return p->Type;
  return t;
}

// Type parameters, which the translator does not model: what a declaration holds of
// them, or "" when it is no generic one.
std::string_view genericConstruct(const goast::Node& decl) {
  auto hasList = [](const goast::Node* fields) {
    return fields != nullptr && !fields->Children(Field::FieldList_List).empty();
  };
  if (decl.Is(NodeKind::FuncDecl)) {
    const goast::Node* type = decl.Child(Field::FuncDecl_Type);
    if (type != nullptr && hasList(type->Child(Field::FuncType_TypeParams))) return "generic function (generics are not translated)";
    if (const goast::Node* recv = decl.Child(Field::FuncDecl_Recv)) {
      for (const goast::Node* field : recv->Children(Field::FieldList_List)) {
        const goast::Node* t = field->Child(Field::Field_Type);
        if (t != nullptr && t->Is(NodeKind::StarExpr)) t = t->Child(Field::StarExpr_X);
        if (t != nullptr && (t->Is(NodeKind::IndexExpr) || t->Is(NodeKind::IndexListExpr))) {
          return "method of a generic type (generics are not translated)";
        }
      }
    }
    return "";
  }
  if (decl.Is(NodeKind::TypeSpec) && hasList(decl.Child(Field::TypeSpec_TypeParams))) return "generic type (generics are not translated)";
  return "";
}

}  // namespace

Error Transpiler::unsupportedConstruct(const goast::Node& node, const std::string& name,
                                       std::string_view construct) const {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Severity = ProblemSeverityUnsupported;
  p->Category = ProblemCategorySourceCode;
  std::optional<mast::location::FileRange> range = File ? convertGoASTRange(*File, &node) : std::nullopt;
  std::string line;
  if (range) {
    range->Start.File = range->End.File = belowDataOffset(range->Start.File);
    p->File = range->Start.File;
    p->Location = *range;
    line = " at line " + std::to_string(range->Start.Line);
  }
  p->Message = name + line + ": unsupported " + std::string(construct);
  return p;
}

std::vector<Error> Transpiler::handleFileSignatures(const std::shared_ptr<model::AnalyzeFile>& file,
                                                    const std::shared_ptr<goast::File>& goFile) {
  log::Debugf("Handle file %q", file && file->File ? file->File->Path : std::string());
  File = goFile;
  auto& records = PackageFiles[Package];
  records.push_back(fileDeclaration{file, goFile, {}});
  std::size_t record = records.size() - 1;
  std::vector<Error> errs;
  if (goFile->Root() == nullptr) return errs;
  for (const goast::Node* decl : goFile->Root()->Children(Field::File_Decls)) {
    if (decl->Is(NodeKind::FuncDecl)) {
      if (std::string_view construct = genericConstruct(*decl); !construct.empty()) {
        const goast::Node* name = decl->Child(Field::FuncDecl_Name);
        errs.push_back(unsupportedConstruct(*decl, std::string(name ? name->Text(Field::Ident_Name) : ""), construct));
        continue;
      }
      auto [function, ferrs] = handleFuncDeclSignature(file, *decl);
      if (!ferrs.empty() || !function) {
        errs.insert(errs.end(), ferrs.begin(), ferrs.end());
        continue;
      }
      if (function->Modifier.Has(mast::ModifierStatic)) {
        if (Error e = Package->AddDeclaration(function)) {
          errs.push_back(e);
          continue;
        }
      }
      T().FileOfDeclaration[function] = file;
      PackageFiles[Package][record].FunctionDeclarations.push_back({decl, function});
    } else if (decl->Is(NodeKind::GenDecl)) {
      auto declarations = handleGenDecl(*decl);
      if (declarations.Err) {
        errs.push_back(declarations.Err);
        continue;
      }
      for (const auto& d : declarations.Node) {
        if (Error e = Package->AddDeclaration(d)) {
          errs.push_back(e);
          continue;
        }
        T().FileOfDeclaration[d] = file;
      }
    } else {
      errs.push_back(nodeError(ErrUnknownNode, *decl));
    }
  }
  return errs;
}

Error Transpiler::addGlobal(const std::string& name, const Ref<mast::Declaration>& declaration,
                            const goast::Node& source) {
  // Go allows several functions of one name (init, the blank name); the scope holds
  // one, so every later one is reported instead of entered.
  if (Scope().GetFromLevel(name, Scope().GlobalIndex())) return nodeError(ErrNameAlreadyDefined, source);
  Scope().AddGlobal(name, declaration);
  T().AddDeclaration(declaration, reflect::Any(static_cast<Int>(source.Pos)));
  return nullptr;
}

std::pair<Ref<mast::Function>, std::vector<Error>> Transpiler::handleFuncDeclSignature(
    const std::shared_ptr<model::AnalyzeFile>& file, const goast::Node& decl) {
  const goast::Node* nameNode = decl.Child(Field::FuncDecl_Name);
  std::string goName(nameNode ? nameNode->Text(Field::Ident_Name) : "");
  log::Debugf("Handle signature function %q", goName);

  auto symbol = std::make_shared<model::Symbol>();
  auto f = MakeNode<mast::Function>();
  symbol->Function = f;
  symbol->File = file ? file->File : nullptr;
  if (!isExported(goName)) f->Modifier |= mast::ModifierVisibilityPackagePrivate;

  if (const goast::Node* recv = decl.Child(Field::FuncDecl_Recv)) {
    const auto& fields = recv->Children(Field::FieldList_List);
    if (fields.size() != 1 || fields[0]->Children(Field::Field_Names).size() > 1) {
      return {nullptr, {nodeError(ErrUnsupportedASTNode, decl)}};
    }
    const goast::Node& field = *fields[0];
    std::string receiverName;
    if (!field.Children(Field::Field_Names).empty()) {
      receiverName = std::string(field.Children(Field::Field_Names)[0]->Text(Field::Ident_Name));
    }
    auto type = handleType(field.Child(Field::Field_Type));
    if (type.Err) return {nullptr, {type.Err}};
    if (TypeCheckDisabled()) {
      if (auto ref = mast::As<mast::TypeReference>(unwrapPointer(type.Node)); ref && !packagePrefix().empty()) {
        ref->Name = packagePrefix() + "/" + ref->Name;
      }
    }
    auto receiver = MakeNode<mast::Variable>();
    receiver->Name = receiverName;
    receiver->Type = type.Node;
    receiver->SetCompactFileRange(location(recv));
    f->Receiver = receiver;
    auto ref = mast::As<mast::TypeReference>(unwrapPointer(type.Node));
    if (!ref) {
      std::vector<std::string> data{type.Node ? type.Node->String() : "", readable(decl)};
      return {nullptr, {NewInternalError(ErrUnsupportedASTNode, reflect::Any(data))}};
    }
    f->Name = ref->Name.empty() ? goName : ref->Name + "//" + goName;
  } else {
    f->Modifier |= mast::ModifierStatic;
    f->Name = qualified(goName);
  }

  const goast::Node* funcType = decl.Child(Field::FuncDecl_Type);
  auto params = handleFunctionParameters(funcType ? funcType->Child(Field::FuncType_Params) : nullptr);
  if (params.Err) return {nullptr, {params.Err}};
  f->Parameters = std::move(params.Node);
  auto results = handleFunctionReturns(funcType ? funcType->Child(Field::FuncType_Results) : nullptr);
  if (results.Err) return {nullptr, {results.Err}};
  f->Returns = std::move(results.Node);
  renameRepeatedBlanks(*f);
  if (Error e = handleProgramEntryPointModifier(f)) return {nullptr, {e}};

  f->SetCompactFileRange(location(&decl));
  if (Error e = addGlobal(f->Name, f, decl)) return {nullptr, {e}};
  auto analyzeSymbol = std::make_shared<model::AnalyzeSymbol>();
  if (file) static_cast<model::AnalyzeFile&>(*analyzeSymbol) = *file;
  analyzeSymbol->Symbol = symbol;
  T().Symbols.push_back({f, analyzeSymbol});
  SymbolOfFunction[f] = analyzeSymbol;
  return {f, {}};
}

void renameRepeatedBlanks(mast::Function& f) {
  std::vector<Ref<mast::Variable>*> vars;
  std::set<std::string> names;
  auto collect = [&](Ref<mast::Variable>& v) {
    if (!v) return;
    vars.push_back(&v);
    names.insert(v->Name);
  };
  collect(f.Receiver);
  for (auto* list : {&f.Parameters, &f.Returns}) {
    if (*list) for (auto& v : **list) collect(v);
  }
  bool first = true;
  int next = 0;
  for (auto* v : vars) {
    if ((*v)->Name != "_") continue;
    if (std::exchange(first, false)) continue;
    std::string fresh;
    do fresh = "_kelvatrixT" + std::to_string(next++);
    while (names.count(fresh));
    names.insert(fresh);
    (*v)->Name = fresh;
  }
}

Error Transpiler::handleProgramEntryPointModifier(const Ref<mast::Function>& function) {
  if (mast::FunctionName(function->Name) != "main" || !GoPackage || GoPackage->Name != "main") return nullptr;
  if (present(function->Parameters)) {
    return NewInternalError(ErrCallHasIncorrectAmountOfParameters, reflect::Any(Ref<mast::Node>(function)));
  }
  if (present(function->Returns)) {
    return NewInternalError(ErrIncorrectAmountOfReturnArguments, reflect::Any(Ref<mast::Node>(function)));
  }
  function->Modifier |= mast::ModifierProgramEntryPoint;
  return nullptr;
}

Handled<mast::List<Ref<mast::Variable>>> Transpiler::handleFunctionParameters(const goast::Node* fields) {
  mast::List<Ref<mast::Variable>> out;
  if (fields == nullptr) return {std::nullopt, nullptr};
  for (const goast::Node* field : fields->Children(Field::FieldList_List)) {
    auto vars = handleParameter(*field);
    if (vars.Err) return {std::nullopt, vars.Err};
    for (auto& v : vars.Node) append(out, v);
  }
  return {std::move(out), nullptr};
}

Handled<mast::List<Ref<mast::Variable>>> Transpiler::handleFunctionReturns(const goast::Node* fields) {
  mast::List<Ref<mast::Variable>> out;
  if (fields == nullptr) return {std::nullopt, nullptr};
  for (const goast::Node* field : fields->Children(Field::FieldList_List)) {
    auto vars = handleField(*field);
    if (vars.Err) return {std::nullopt, vars.Err};
    for (auto& v : vars.Node) {
      auto result = MakeNode<mast::Variable>();
      result->Name = v->Name;
      result->Type = v->Type;
      result->SetCompactFileRange(location(field));
      append(out, result);
    }
  }
  return {std::move(out), nullptr};
}

Handled<std::vector<Ref<mast::Declaration>>> Transpiler::handleGenDecl(const goast::Node& decl) {
  std::string_view tok = decl.Text(Field::GenDecl_Tok);
  const auto& specs = decl.Children(Field::GenDecl_Specs);
  if (tok == "import") return {{}, nullptr};
  if (tok == "type") {
    if (specs.size() != 1) return {{}, nodeError(ErrUnsupportedTypeDeclaration, decl)};
    if (std::string_view construct = genericConstruct(*specs[0]); !construct.empty()) {
      const goast::Node* name = specs[0]->Child(Field::TypeSpec_Name);
      return {{}, unsupportedConstruct(decl, std::string(name ? name->Text(Field::Ident_Name) : ""), construct)};
    }
    auto d = handleTypeSpec(*specs[0]);
    if (d.Err) return {{}, d.Err};
    if (Error e = addGlobal(d.Node->DeclarationName(), d.Node, decl)) return {{}, e};
    return {{d.Node}, nullptr};
  }
  if (tok == "var") {
    if (specs.size() != 1 || specs[0]->Child(Field::ValueSpec_Type) == nullptr) {
      return {{}, nodeError(ErrUnsupportedVariableDeclaration, decl)};
    }
    auto type = handleType(specs[0]->Child(Field::ValueSpec_Type));
    if (type.Err) return {{}, type.Err};
    std::vector<Ref<mast::Declaration>> out;
    for (const goast::Node* name : specs[0]->Children(Field::ValueSpec_Names)) {
      std::string goName(name->Text(Field::Ident_Name));
      if (goName == "_") continue;
      auto v = MakeNode<mast::Variable>();
      v->Name = qualified(goName);
      v->Type = type.Node;
      v->Modifier = mast::ModifierStatic | (isExported(goName) ? mast::ModifierVisibilityPublic
                                                                 : mast::ModifierVisibilityPackagePrivate);
      v->SetCompactFileRange(location(&decl));
      // The value a package variable has when a test calls a function is what the
      // package's initialization (which is not translated) and earlier calls left,
      // and written tests never set it: it is unknown, never the zero value or an
      // input the solver picks.
      v->DefaultValue = MakeNode<mast::Unsupported>();
      if (Error e = addGlobal(v->Name, v, decl)) return {{}, e};
      out.push_back(v);
    }
    return {std::move(out), nullptr};
  }
  return {{}, nodeError(ErrUnsupportedDeclarationKind, decl)};
}

Handled<Ref<mast::Declaration>> Transpiler::handleTypeSpec(const goast::Node& spec) {
  const goast::Node* nameNode = spec.Child(Field::TypeSpec_Name);
  std::string name = qualified(nameNode ? nameNode->Text(Field::Ident_Name) : "");
  const goast::Node* rhs = spec.Child(Field::TypeSpec_Type);
  if (rhs != nullptr && rhs->Is(NodeKind::Ident)) {
    log::Debugf("Handle alias %q", name);
    auto target = MakeNode<mast::TypeReference>();
    target->Name = std::string(rhs->Text(Field::Ident_Name));
    auto alias = MakeNode<mast::TypeAlias>();
    alias->Name = name;
    alias->Type = target;
    alias->SetCompactFileRange(location(rhs));
    return {alias, nullptr};
  }
  if (rhs != nullptr && rhs->Is(NodeKind::StructType)) {
    log::Debugf("Handle struct %q", name);
    auto s = MakeNode<mast::TypeStruct>();
    s->Name = name;
    s->SetCompactFileRange(location(rhs));
    const goast::Node* fields = rhs->Child(Field::StructType_Fields);
    for (const goast::Node* field : fields ? fields->Children(Field::FieldList_List) : goast::NodeList{}) {
      auto type = handleType(field->Child(Field::Field_Type));
      if (type.Err) return {nullptr, type.Err};
      const auto& names = field->Children(Field::Field_Names);
      if (!names.empty()) {
        for (const goast::Node* n : names) {
          if (Error e = handleFieldOfStruct(s, std::string(n->Text(Field::Ident_Name)), type.Node, *n, false)) {
            return {nullptr, e};
          }
        }
        continue;
      }
      if (!type.Node || !type.Node->IsFamily(mast::Family::TypeNamed)) {
        return {nullptr, nodeError(ErrUnsupportedTypeDeclaration, *field)};
      }
      std::string embedded = mast::FunctionName(type.Node->TypeName());
      if (Error e = handleFieldOfStruct(s, embedded, type.Node, *field->Child(Field::Field_Type), true)) {
        return {nullptr, e};
      }
    }
    return {s, nullptr};
  }
  return {nullptr, nodeError(ErrUnsupportedTypeDeclaration, spec)};
}

Error Transpiler::handleFieldOfStruct(const Ref<mast::TypeStruct>& s, const std::string& name,
                                      const Ref<mast::Type>& type, const goast::Node& rangeNode, bool embedded) {
  if (s->Modifier.Has(mast::ModifierInterface)) {
    return NewInternalError(ErrUnexpectedInterface, reflect::Any(Ref<mast::Node>(s)));
  }
  auto v = MakeNode<mast::Variable>();
  v->Name = name;
  v->Type = type;
  v->Modifier = isExported(name) ? mast::ModifierVisibilityPublic : mast::ModifierVisibilityPackagePrivate;
  v->SetCompactFileRange(location(&rangeNode));
  append(s->Declarations, v);
  if (embedded) EmbeddedFields[s].push_back(v);
  return nullptr;
}

}  // namespace kelvatrix::language::golang::symbol
