// The top-level declarations of Go files: functions and methods, struct types,
// aliases and package-level variables, filed in the package, the global scope level
// and the translator's maps.

#include <algorithm>
#include <set>
#include <utility>

#include "language/golang/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "model/symbol.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

// Creates the optional list on first use. A list that never receives an element therefore stays
// absent, which is why `present` has to accept both forms of "nothing".
template <class T, class V>
void append(mast::List<T>& list, V&& value) {
  if (!list) list.emplace();
  list->push_back(std::forward<V>(value));
}

bool present(const mast::List<Ref<mast::Variable>>& l) { return l && !l->empty(); }


/// The type behind one pointer level.
Ref<mast::Type> unwrapPointer(const Ref<mast::Type>& t) {
  // Strips a single level, so T and *T give the same type, while **T still comes back as a
  // pointer.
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
    // The type parameters of a method stand on its receiver, not in the function type. In `func (l
    // *List[T]) Add()` the star is removed first and List[T] is then an IndexExpr; with two
    // parameters, as in Map[K, V], it is an IndexListExpr.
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

// What a refused declaration met, in one line: the innermost error's text, without
// the data and traces of the internal errors around it.
std::string refusedText(const Error& err) {
  Error e = err;
  // Each round steps into the wrapped error of an InternalError or a Problem and stops at the
  // first one that wraps nothing. The limit of 100 ends the loop even if errors were to wrap each
  // other in a circle.
  for (int depth = 0; e && depth < 100; ++depth) {
    if (auto* internal = dynamic_cast<const InternalError*>(e.get()); internal != nullptr && internal->Err) {
      e = internal->Err;
    } else if (auto* problem = dynamic_cast<const Problem*>(e.get()); problem != nullptr && problem->Err) {
      e = problem->Err;
    } else {
      break;
    }
  }
  std::string text;
  if (auto* problem = e ? dynamic_cast<const Problem*>(e.get()) : nullptr) {
    text = problem->Message;
  } else if (e) {
    text = e->Text();
  }
  // Without a newline find gives npos, and substr then keeps the whole text.
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::string Transpiler::sourceOf(const goast::Node& node) const {
  // Pos and End are byte offsets into the source with End exclusive. A node without a usable range
  // gives "", so callers can put the result into a message without checking it.
  if (!File || node.Pos < 0 || node.End <= node.Pos) return "";
  const std::string& source = File->Source();
  if (static_cast<std::size_t>(node.End) > source.size()) return "";
  std::string text = source.substr(static_cast<std::size_t>(node.Pos), static_cast<std::size_t>(node.End - node.Pos));
  // One line of the problem: a long or multi-line construct is cut.
  constexpr std::size_t kLongest = 60;
  // With no newline find gives npos and the limit of 60 wins. A struct type whose fields start on
  // the next line becomes "struct {...", a one-line text of 75 bytes keeps its first 60 plus the
  // dots, and a short one stays unchanged.
  std::size_t cut = std::min(text.find('\n'), kLongest);
  if (cut < text.size()) text = text.substr(0, cut) + "...";
  return text;
}

// Returns the type node of the first field that holds a function value, or null when there is
// none. Only the field's own type is looked at, not a function type nested inside a slice or a
// struct.
const goast::Node* Transpiler::functionValueField(const goast::Node* fields) const {
  if (fields == nullptr) return nullptr;
  for (const goast::Node* field : fields->Children(Field::FieldList_List)) {
    const goast::Node* type = field->Child(Field::Field_Type);
    if (type == nullptr) continue;
    if (type->Is(NodeKind::FuncType)) return type;
    // A named function type (type Op func(int) int) holds a function value as well.
    const goast::TypeRecord* record = typeOf(*type);
    // A named type's record says only "named", so its underlying record must be fetched before the
    // kind can be compared with "signature". Without type records, only function types written out
    // in place are found.
    const goast::TypeTables* tables = types();
    if (record != nullptr && record->Kind == "named" && tables != nullptr) record = tables->Type(record->Underlying);
    if (record != nullptr && record->Kind == "signature") return type;
  }
  return nullptr;
}

Error Transpiler::refusedSignature(const goast::Node& decl, const goast::Node* part, std::string_view kind,
                                   const Error& err) const {
  // A problem of its own (a runtime exception text, a located one) stays as it is.
  if (std::dynamic_pointer_cast<const model::AnalyzeProblem>(err)) return err;
  const goast::Node* name = decl.Child(Field::FuncDecl_Name);
  std::string construct;
  if (part != nullptr) {
    construct = std::string(kind) + " " + sourceOf(*part) + " (" + refusedText(err) + ")";
  } else {
    construct = "signature (" + refusedText(err) + ")";
  }
  if (err->HasEraseStackTrace()) err->EraseStackTrace();
  return unsupportedConstruct(part != nullptr ? *part : decl, std::string(name ? name->Text(Field::Ident_Name) : ""),
                              construct);
}

Error Transpiler::unsupportedConstruct(const goast::Node& node, const std::string& name,
                                       std::string_view construct) const {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Severity = ProblemSeverityUnsupported;
  p->Category = ProblemCategorySourceCode;
  std::optional<mast::location::FileRange> range = File ? convertGoASTRange(*File, &node) : std::nullopt;
  std::string line;
  if (range) {
    // Both ends of the range get the rewritten path before it is copied, so File and Location name
    // the same file.
    range->Start.File = range->End.File = belowDataOffset(range->Start.File);
    p->File = range->Start.File;
    p->Location = *range;
    line = " at line " + std::to_string(range->Start.Line);
  }
  p->Message = name + line + ": unsupported " + std::string(construct);
  return p;
}

// Handles the top-level declarations of one file in source order and collects errors instead of
// stopping, so a refused declaration does not keep the later ones out. It also sets File, which
// sourceOf and unsupportedConstruct read, so it must be set before any declaration is handled.
std::vector<Error> Transpiler::handleFileSignatures(const std::shared_ptr<model::AnalyzeFile>& file,
                                                    const std::shared_ptr<goast::File>& goFile) {
  log::Debugf("Handle file %q", file && file->File ? file->File->Path : std::string());
  File = goFile;
  auto& records = PackageFiles[Package];
  records.push_back(fileDeclaration{file, goFile, {}});
  // The index is kept rather than a reference to the element, because a vector may move its
  // elements when it grows. The record is added before the root is checked, so a file without a
  // root still has an entry, with no functions in it.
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
      // Static marks a function without a receiver. Methods are not added to the package's
      // declarations, but like functions they are entered in FileOfDeclaration and in the file's
      // record below.
      if (function->Modifier.Has(mast::ModifierStatic)) {
        if (Error e = Package->AddDeclaration(function)) {
          errs.push_back(e);
          continue;
        }
      }
      T().FileOfDeclaration[function] = file;
      PackageFiles[Package][record].FunctionDeclarations.push_back({decl, function});
    } else if (decl->Is(NodeKind::GenDecl) && decl->Text(Field::GenDecl_Tok) == "type") {
      // Each type of a group stands alone: a refused one leaves the others, and the
      // functions that do not use it, translated.
      const auto& specs = decl->Children(Field::GenDecl_Specs);
      for (const goast::Node* spec : specs) {
        // A lone spec is located by the whole declaration, so its range includes the `type`
        // keyword. In a group each spec is located by itself, since otherwise all of them would
        // point at the same place.
        auto d = handleTypeDeclaration(specs.size() == 1 ? *decl : *spec, *spec);
        if (d.Err) {
          errs.push_back(d.Err);
          continue;
        }
        if (Error e = Package->AddDeclaration(d.Node)) {
          errs.push_back(e);
          continue;
        }
        T().FileOfDeclaration[d.Node] = file;
      }
    } else if (decl->Is(NodeKind::GenDecl)) {
      // Imports come back as an empty list without an error, so they pass through here with no
      // effect.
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

// Enters a declaration in the global scope level and in the translator's map, together with its
// source position. The name is checked first, so a duplicate leaves both unchanged. Only the
// global level is asked; the same name at another level is no conflict.
Error Transpiler::addGlobal(const std::string& name, const Ref<mast::Declaration>& declaration,
                            const goast::Node& source) {
  // Go allows several functions of one name (init, the blank name); the scope holds
  // one, so every later one is reported instead of entered.
  if (Scope().GetFromLevel(name, Scope().GlobalIndex())) return nodeError(ErrNameAlreadyDefined, source);
  Scope().AddGlobal(name, declaration);
  T().AddDeclaration(declaration, reflect::Any(static_cast<Int>(source.Pos)));
  return nullptr;
}

// Builds the function node without its body. The receiver comes first because it decides the name,
// then parameters and results, then the steps that need both. The function is entered in the scope
// and the symbol maps only at the end, so a refused signature leaves no entry of its own there.
// The result is either a function with no errors or null with one error.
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
    // A receiver has exactly one field with at most one name. `func (T) M()` has no name and is
    // accepted with an empty receiver name.
    if (fields.size() != 1 || fields[0]->Children(Field::Field_Names).size() > 1) {
      return {nullptr, {refusedSignature(decl, recv, "receiver", NewError("more than one receiver"))}};
    }
    const goast::Node& field = *fields[0];
    std::string receiverName;
    if (!field.Children(Field::Field_Names).empty()) {
      receiverName = std::string(field.Children(Field::Field_Names)[0]->Text(Field::Ident_Name));
    }
    auto type = handleType(field.Child(Field::Field_Type));
    if (type.Err) return {nullptr, {refusedSignature(decl, field.Child(Field::Field_Type), "receiver type", type.Err)}};
    if (TypeCheckDisabled()) {
      // With type checking off, the package prefix is added to the reference here: with prefix
      // "a/b", T becomes "a/b/T". This changes the node that the receiver's type also holds, and
      // it must happen before the function name is built from it below.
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
      return {nullptr, {refusedSignature(decl, field.Child(Field::Field_Type), "receiver type",
                                         NewError("not a named type"))}};
    }
    // A method M on "a/b/T" is named "a/b/T//M", whether the receiver is T or *T. The type in the
    // name keeps methods of the same name on different types from colliding in the global scope.
    f->Name = ref->Name.empty() ? goName : ref->Name + "//" + goName;
  } else {
    f->Modifier |= mast::ModifierStatic;
    f->Name = qualified(goName);
  }

  const goast::Node* funcType = decl.Child(Field::FuncDecl_Type);
  // A parameter or result the translator cannot hold refuses the function alone, with
  // a problem that names it and the type.
  for (Field list : {Field::FuncType_Params, Field::FuncType_Results}) {
    // Looked for before the types are translated, so that the problem names the function value as
    // its reason rather than whatever translating the type would report.
    if (const goast::Node* type = functionValueField(funcType ? funcType->Child(list) : nullptr)) {
      return {nullptr, {refusedSignature(decl, type, list == Field::FuncType_Params ? "parameter type" : "result type",
                                         NewError("function values are not translated"))}};
    }
  }
  // Stays null until one of the two handlers below fails and stores the type node it stopped at,
  // which refusedSignature then points to.
  const goast::Node* failed = nullptr;
  auto params = handleFunctionParameters(funcType ? funcType->Child(Field::FuncType_Params) : nullptr, &failed);
  if (params.Err) return {nullptr, {refusedSignature(decl, failed, "parameter type", params.Err)}};
  f->Parameters = std::move(params.Node);
  auto results = handleFunctionReturns(funcType ? funcType->Child(Field::FuncType_Results) : nullptr, &failed);
  if (results.Err) return {nullptr, {refusedSignature(decl, failed, "result type", results.Err)}};
  f->Returns = std::move(results.Node);
  // Runs once the receiver, parameters and results are all in place, since blanks are counted
  // across the three together.
  renameRepeatedBlanks(*f);
  // Reads the name, parameters and results, so it has to follow all of them.
  if (Error e = handleProgramEntryPointModifier(f)) return {nullptr, {e}};

  f->SetCompactFileRange(location(&decl));
  if (Error e = addGlobal(f->Name, f, decl)) return {nullptr, {e}};
  auto analyzeSymbol = std::make_shared<model::AnalyzeSymbol>();
  // Copies the file's fields into the base part of the symbol; the symbol itself is set
  // afterwards.
  if (file) static_cast<model::AnalyzeFile&>(*analyzeSymbol) = *file;
  analyzeSymbol->Symbol = symbol;
  T().Symbols.push_back({f, analyzeSymbol});
  SymbolOfFunction[f] = analyzeSymbol;
  return {f, {}};
}

// Gives every blank variable after the first a name of its own, in the order receiver, parameters,
// results. For `func (_ T) f(_ int, _kelvatrixT0 int)` the receiver keeps "_". The first parameter
// tries _kelvatrixT0, finds it taken by the second, and becomes _kelvatrixT1. All names are
// gathered before any renaming, so a name that stands later in the signature is avoided too.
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
    // exchange returns the old value, so only the first blank is skipped.
    if (std::exchange(first, false)) continue;
    std::string fresh;
    // The counter runs on between blanks, and each new name joins the set, so no name is given out
    // twice.
    do fresh = "_kelvatrixT" + std::to_string(next++);
    while (names.count(fresh));
    names.insert(fresh);
    (*v)->Name = fresh;
  }
}

// Marks `main` of package main as the entry point and leaves other functions untouched. A main
// with parameters or results is an error, not merely left unmarked, and the caller then drops the
// function.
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

// One field can give several variables, as in `a, b int`, and they are appended in order. Null
// fields, or a field list with no entries, give an absent list. On failure the partial list is
// thrown away and *failed, if asked for, is set to the type of the field that failed.
Handled<mast::List<Ref<mast::Variable>>> Transpiler::handleFunctionParameters(const goast::Node* fields,
                                                                                const goast::Node** failed) {
  mast::List<Ref<mast::Variable>> out;
  if (fields == nullptr) return {std::nullopt, nullptr};
  for (const goast::Node* field : fields->Children(Field::FieldList_List)) {
    auto vars = handleParameter(*field);
    if (vars.Err) {
      if (failed != nullptr) *failed = field->Child(Field::Field_Type);
      return {std::nullopt, vars.Err};
    }
    for (auto& v : vars.Node) append(out, v);
  }
  return {std::move(out), nullptr};
}

// Works like handleFunctionParameters, but goes through handleField and copies name and type into
// new nodes. A function without results has no field list here, which gives an absent list and no
// error.
Handled<mast::List<Ref<mast::Variable>>> Transpiler::handleFunctionReturns(const goast::Node* fields,
                                                                             const goast::Node** failed) {
  mast::List<Ref<mast::Variable>> out;
  if (fields == nullptr) return {std::nullopt, nullptr};
  for (const goast::Node* field : fields->Children(Field::FieldList_List)) {
    auto vars = handleField(*field);
    if (vars.Err) {
      if (failed != nullptr) *failed = field->Child(Field::Field_Type);
      return {std::nullopt, vars.Err};
    }
    for (auto& v : vars.Node) {
      auto result = MakeNode<mast::Variable>();
      result->Name = v->Name;
      result->Type = v->Type;
      // The range is that of the whole field, so in `(a, b int)` both results share one range.
      result->SetCompactFileRange(location(field));
      append(out, result);
    }
  }
  return {std::move(out), nullptr};
}

// Handles imports, types and variables; other keywords, such as const, are refused at the end. For
// types the first error ends the group, whereas handleFileSignatures goes through type groups
// itself, spec by spec.
Handled<std::vector<Ref<mast::Declaration>>> Transpiler::handleGenDecl(const goast::Node& decl) {
  std::string_view tok = decl.Text(Field::GenDecl_Tok);
  const auto& specs = decl.Children(Field::GenDecl_Specs);
  if (tok == "import") return {{}, nullptr};
  if (tok == "type") {
    std::vector<Ref<mast::Declaration>> out;
    for (const goast::Node* spec : specs) {
      auto d = handleTypeDeclaration(specs.size() == 1 ? decl : *spec, *spec);
      if (d.Err) return {{}, d.Err};
      out.push_back(d.Node);
    }
    return {std::move(out), nullptr};
  }
  if (tok == "var") {
    // Needs exactly one spec with a written type. `var a, b int` passes and gives two variables
    // that share one type node; `var x = 1` and a group with two specs are refused.
    if (specs.size() != 1 || specs[0]->Child(Field::ValueSpec_Type) == nullptr) {
      return {{}, nodeError(ErrUnsupportedVariableDeclaration, decl)};
    }
    auto type = handleType(specs[0]->Child(Field::ValueSpec_Type));
    if (type.Err) return {{}, type.Err};
    std::vector<Ref<mast::Declaration>> out;
    for (const goast::Node* name : specs[0]->Children(Field::ValueSpec_Names)) {
      std::string goName(name->Text(Field::Ident_Name));
      // A blank variable cannot be referred to, and a second one would clash with the first in the
      // global scope.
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

// Checks and translates one type, then enters it in the global scope. `at` is the node that errors
// and the scope entry are located by, while `spec` holds the type itself. Type parameters must be
// ruled out first, since handleTypeSpec does not look at them.
Handled<Ref<mast::Declaration>> Transpiler::handleTypeDeclaration(const goast::Node& at, const goast::Node& spec) {
  const goast::Node* nameNode = spec.Child(Field::TypeSpec_Name);
  std::string name(nameNode ? nameNode->Text(Field::Ident_Name) : "");
  if (std::string_view construct = genericConstruct(spec); !construct.empty()) {
    return {nullptr, unsupportedConstruct(at, name, construct)};
  }
  auto d = handleTypeSpec(spec);
  if (d.Err) {
    if (std::dynamic_pointer_cast<const model::AnalyzeProblem>(d.Err)) return d;
    const goast::Node* type = spec.Child(Field::TypeSpec_Type);
    std::string written = type != nullptr ? " " + sourceOf(*type) : std::string();
    if (d.Err->HasEraseStackTrace()) d.Err->EraseStackTrace();
    std::string why = refusedText(d.Err);
    why = why == "unsupported type declaration" ? "" : " (" + why + ")";
    return {nullptr, unsupportedConstruct(at, name, "type declaration" + written + why)};
  }
  if (Error e = addGlobal(d.Node->DeclarationName(), d.Node, at)) return {nullptr, e};
  return d;
}

// Translates two forms: a plain identifier on the right gives an alias, so `type ID int` becomes a
// TypeAlias to int, and a struct type gives a TypeStruct. Anything else is refused. The new node
// is not entered anywhere here; handleTypeDeclaration does that once it has succeeded.
Handled<Ref<mast::Declaration>> Transpiler::handleTypeSpec(const goast::Node& spec) {
  const goast::Node* nameNode = spec.Child(Field::TypeSpec_Name);
  std::string name = qualified(nameNode ? nameNode->Text(Field::Ident_Name) : "");
  const goast::Node* rhs = spec.Child(Field::TypeSpec_Type);
  if (rhs != nullptr && rhs->Is(NodeKind::Ident)) {
    log::Debugf("Handle alias %q", name);
    auto target = MakeNode<mast::TypeReference>();
    // The target keeps the name as written in the source, while the alias's own name went through
    // qualified.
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
      // The type is translated once per field, so X and Y of `X, Y int` share one type node but
      // have ranges of their own. One field that fails refuses the whole struct.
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
      // A field without names is an embedded one. Its name has to be derived from its type, so the
      // type must belong to the named family.
      if (!type.Node || !type.Node->IsFamily(mast::Family::TypeNamed)) {
        return {nullptr, nodeError(ErrUnsupportedTypeDeclaration, *field)};
      }
      // Go names an embedded field after its type without the package, so only the last part of
      // the type's name is used.
      std::string embedded = mast::FunctionName(type.Node->TypeName());
      if (Error e = handleFieldOfStruct(s, embedded, type.Node, *field->Child(Field::Field_Type), true)) {
        return {nullptr, e};
      }
    }
    return {s, nullptr};
  }
  return {nullptr, nodeError(ErrUnsupportedTypeDeclaration, spec)};
}

// Appends one field to the struct, so Declarations keeps the source order. Visibility follows Go's
// rule for the field's name, for embedded fields too.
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
  // The same variable node stands in both lists, so an embedded field is found among the ordinary
  // ones as well.
  if (embedded) EmbeddedFields[s].push_back(v);
  return nullptr;
}

}  // namespace kelvatrix::language::golang::symbol
