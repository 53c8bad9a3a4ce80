#include "language/golang/ast/answer_reader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "encoding/json.h"
#include "fmt/errorf.h"
#include "language/golang/ast/errors.h"
#include "model/errors/internal_error.h"
#include "reflect/record.h"

namespace kelvatrix::language::golang::ast {
namespace {

constexpr std::string_view kPkg = "kelvatrix/language/golang/ast";

// The JSON text of a file's syntax tree, left unparsed while the answer is read: its
// generic form is several times the size of the nodes built from it, so each file's
// is parsed only when its nodes are built and freed right after. The text is a view
// of the answer's line, which outlives the reading of the answer.
struct RootText {
  std::string_view json;
  bool IsNil() const { return json.empty() || json == "null"; }
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = [] {
      auto* rt = reflect::RecordBuilder<RootText>(kPkg, "RootText").Build();
      rt->hooks.unmarshalJSON = [](void* v, std::string_view json, std::string*) {
        static_cast<RootText*>(v)->json = json;
        return true;
      };
      return rt;
    }();
    return t;
  }
};

struct FileAnswer {
  std::string Name;
  Int Size = 0;
  std::vector<std::int64_t> Lines;
  std::vector<LineInfo> LineInfos;
  RootText Root;
  std::vector<ScopeObject> ScopeObjects;
  std::vector<SourceError> Errors;
  reflect::Any Lookups, Imports;  // packages answers only
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<FileAnswer>(kPkg, "FileAnswer")
                                        .Field<&FileAnswer::Name>("Name", {.json = "name"})
                                        .Field<&FileAnswer::Size>("Size", {.json = "size"})
                                        .Field<&FileAnswer::Lines>("Lines", {.json = "lines"})
                                        .Field<&FileAnswer::LineInfos>("LineInfos", {.json = "lineInfos"})
                                        .Field<&FileAnswer::Root>("Root", {.json = "root"})
                                        .Field<&FileAnswer::ScopeObjects>("ScopeObjects", {.json = "scopeObjects"})
                                        .Field<&FileAnswer::Errors>("Errors", {.json = "errors"})
                                        .Field<&FileAnswer::Lookups>("Lookups", {.json = "lookups"})
                                        .Field<&FileAnswer::Imports>("Imports", {.json = "imports"})
                                        .Build();
    return t;
  }
};

struct ParseAnswer {
  Int ID = 0;
  std::string Failure;
  std::vector<FileAnswer> Files;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<ParseAnswer>(kPkg, "ParseAnswer")
                                        .Field<&ParseAnswer::ID>("ID", {.json = "id"})
                                        .Field<&ParseAnswer::Failure>("Failure", {.json = "error"})
                                        .Field<&ParseAnswer::Files>("Files", {.json = "files"})
                                        .Build();
    return t;
  }
};

struct PackageAnswer {
  std::string Path, Name;
  bool Initial = false, Complete = false;
  std::vector<SourceError> Errors;
  std::vector<FileAnswer> Files;
  std::vector<std::string> FileNames;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<PackageAnswer>(kPkg, "PackageAnswer")
                                        .Field<&PackageAnswer::FileNames>("FileNames", {.json = "fileNames"})
                                        .Field<&PackageAnswer::Path>("Path", {.json = "path"})
                                        .Field<&PackageAnswer::Name>("Name", {.json = "name"})
                                        .Field<&PackageAnswer::Initial>("Initial", {.json = "initial"})
                                        .Field<&PackageAnswer::Complete>("Complete", {.json = "complete"})
                                        .Field<&PackageAnswer::Errors>("Errors", {.json = "errors"})
                                        .Field<&PackageAnswer::Files>("Files", {.json = "files"})
                                        .Build();
    return t;
  }
};

struct LoadAnswer {
  Int ID = 0;
  std::string Failure;
  std::optional<SourceError> LoadError;
  std::vector<SourceError> Reported, Refused;
  std::vector<PackageAnswer> Packages;
  std::vector<TypeRecord> Types;
  std::vector<ObjectRecord> Objects;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<LoadAnswer>(kPkg, "LoadAnswer")
                                        .Field<&LoadAnswer::ID>("ID", {.json = "id"})
                                        .Field<&LoadAnswer::Failure>("Failure", {.json = "error"})
                                        .Field<&LoadAnswer::LoadError>("LoadError", {.json = "loadError"})
                                        .Field<&LoadAnswer::Reported>("Reported", {.json = "reported"})
                                        .Field<&LoadAnswer::Refused>("Refused", {.json = "refused"})
                                        .Field<&LoadAnswer::Packages>("Packages", {.json = "packages"})
                                        .Field<&LoadAnswer::Types>("Types", {.json = "types"})
                                        .Field<&LoadAnswer::Objects>("Objects", {.json = "objects"})
                                        .Build();
    return t;
  }
};

struct LintAnswer {
  Int ID = 0;
  std::string Failure, GOROOT, Expansion;
  std::vector<std::string> Paths;
  std::optional<SourceError> LoadError;
  std::vector<SourceError> Reported;
  std::vector<ImportFailure> ImportErrors;
  std::vector<PackageAnswer> Packages;
  std::vector<TypeRecord> Types;
  std::vector<ObjectRecord> Objects;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<LintAnswer>(kPkg, "LintAnswer")
                                        .Field<&LintAnswer::ID>("ID", {.json = "id"})
                                        .Field<&LintAnswer::Failure>("Failure", {.json = "error"})
                                        .Field<&LintAnswer::GOROOT>("GOROOT", {.json = "goroot"})
                                        .Field<&LintAnswer::Paths>("Paths", {.json = "paths"})
                                        .Field<&LintAnswer::Expansion>("Expansion", {.json = "expansion"})
                                        .Field<&LintAnswer::LoadError>("LoadError", {.json = "loadError"})
                                        .Field<&LintAnswer::Reported>("Reported", {.json = "reported"})
                                        .Field<&LintAnswer::ImportErrors>("ImportErrors", {.json = "importErrors"})
                                        .Field<&LintAnswer::Packages>("Packages", {.json = "packages"})
                                        .Field<&LintAnswer::Types>("Types", {.json = "types"})
                                        .Field<&LintAnswer::Objects>("Objects", {.json = "objects"})
                                        .Build();
    return t;
  }
};

// What a streamed lint answer sends ahead of its packages.
struct LintHeadAnswer {
  std::string GOROOT;
  std::vector<PackageAnswer> Packages;  // path and file names only
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<LintHeadAnswer>(kPkg, "LintHeadAnswer")
                                        .Field<&LintHeadAnswer::GOROOT>("GOROOT", {.json = "goroot"})
                                        .Field<&LintHeadAnswer::Packages>("Packages", {.json = "packages"})
                                        .Build();
    return t;
  }
};

struct StreamedPackageAnswer {
  std::optional<LintHeadAnswer> Head;
  PackageAnswer Package;
  std::vector<TypeRecord> Types;
  std::vector<ObjectRecord> Objects;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<StreamedPackageAnswer>(kPkg, "StreamedPackageAnswer")
                                        .Field<&StreamedPackageAnswer::Head>("Head", {.json = "head"})
                                        .Field<&StreamedPackageAnswer::Package>("Package", {.json = "package"})
                                        .Field<&StreamedPackageAnswer::Types>("Types", {.json = "types"})
                                        .Field<&StreamedPackageAnswer::Objects>("Objects", {.json = "objects"})
                                        .Build();
    return t;
  }
};

struct PackageErrorAnswer {
  std::string Text;
  Int Kind = 0;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<PackageErrorAnswer>(kPkg, "PackageErrorAnswer")
                                        .Field<&PackageErrorAnswer::Text>("Text", {.json = "text"})
                                        .Field<&PackageErrorAnswer::Kind>("Kind", {.json = "kind"})
                                        .Build();
    return t;
  }
};

struct ListedPackageAnswer {
  std::string ID, Path, Name;
  std::vector<std::string> GoFiles;
  std::vector<PackageErrorAnswer> Errors;
  std::vector<FileAnswer> Files;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<ListedPackageAnswer>(kPkg, "ListedPackageAnswer")
                                        .Field<&ListedPackageAnswer::ID>("ID", {.json = "id"})
                                        .Field<&ListedPackageAnswer::Path>("Path", {.json = "path"})
                                        .Field<&ListedPackageAnswer::Name>("Name", {.json = "name"})
                                        .Field<&ListedPackageAnswer::GoFiles>("GoFiles", {.json = "goFiles"})
                                        .Field<&ListedPackageAnswer::Errors>("Errors", {.json = "errors"})
                                        .Field<&ListedPackageAnswer::Files>("Files", {.json = "files"})
                                        .Build();
    return t;
  }
};

struct PackagesAnswer {
  Int ID = 0;
  std::string Failure;
  std::optional<SourceError> LoadError;
  std::vector<ListedPackageAnswer> Packages;
  std::vector<TypeRecord> Types;
  std::vector<ObjectRecord> Objects;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<PackagesAnswer>(kPkg, "PackagesAnswer")
                                        .Field<&PackagesAnswer::ID>("ID", {.json = "id"})
                                        .Field<&PackagesAnswer::Failure>("Failure", {.json = "error"})
                                        .Field<&PackagesAnswer::LoadError>("LoadError", {.json = "loadError"})
                                        .Field<&PackagesAnswer::Packages>("Packages", {.json = "packages"})
                                        .Field<&PackagesAnswer::Types>("Types", {.json = "types"})
                                        .Field<&PackagesAnswer::Objects>("Objects", {.json = "objects"})
                                        .Build();
    return t;
  }
};

struct EditedFileAnswer {
  std::string Name, PrintError, FormatError;
  std::vector<std::uint8_t> Output, Printed;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<EditedFileAnswer>(kPkg, "EditedFileAnswer")
                                        .Field<&EditedFileAnswer::Name>("Name", {.json = "name"})
                                        .Field<&EditedFileAnswer::Output>("Output", {.json = "output"})
                                        .Field<&EditedFileAnswer::PrintError>("PrintError", {.json = "printError"})
                                        .Field<&EditedFileAnswer::FormatError>("FormatError", {.json = "formatError"})
                                        .Field<&EditedFileAnswer::Printed>("Printed", {.json = "printed"})
                                        .Build();
    return t;
  }
};

struct EditAnswer {
  Int ID = 0;
  std::string Failure, EditError;
  std::vector<EditedFileAnswer> Outputs;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<EditAnswer>(kPkg, "EditAnswer")
                                        .Field<&EditAnswer::ID>("ID", {.json = "id"})
                                        .Field<&EditAnswer::Failure>("Failure", {.json = "error"})
                                        .Field<&EditAnswer::EditError>("EditError", {.json = "editError"})
                                        .Field<&EditAnswer::Outputs>("Outputs", {.json = "outputs"})
                                        .Build();
    return t;
  }
};

struct FormatAnswer {
  Int ID = 0;
  std::string Failure, FormatError;
  std::vector<std::uint8_t> Output;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<FormatAnswer>(kPkg, "FormatAnswer")
                                        .Field<&FormatAnswer::ID>("ID", {.json = "id"})
                                        .Field<&FormatAnswer::Failure>("Failure", {.json = "error"})
                                        .Field<&FormatAnswer::FormatError>("FormatError", {.json = "formatError"})
                                        .Field<&FormatAnswer::Output>("Output", {.json = "output"})
                                        .Build();
    return t;
  }
};

struct CheckAnswer {
  Int ID = 0;
  std::string Failure;
  bool Ok = false;
  Int Line = 0;
  std::string Want, Got;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<CheckAnswer>(kPkg, "CheckAnswer")
                                        .Field<&CheckAnswer::ID>("ID", {.json = "id"})
                                        .Field<&CheckAnswer::Failure>("Failure", {.json = "error"})
                                        .Field<&CheckAnswer::Ok>("Ok", {.json = "ok"})
                                        .Field<&CheckAnswer::Line>("Line", {.json = "line"})
                                        .Field<&CheckAnswer::Want>("Want", {.json = "want"})
                                        .Field<&CheckAnswer::Got>("Got", {.json = "got"})
                                        .Build();
    return t;
  }
};

Error Malformed(std::string what) { return NewInternalError(ErrGoHelperMalformedAnswer, std::move(what)); }

// Refused requests come back as {"error": text}.
Error Refusal(const std::string& text) { return text.empty() ? nullptr : NewInternalError(ErrGoHelperFailed, text); }

// A syntax tree nests as deep as its source; one too deep for the JSON reader is
// the source's fault, not the helper's.
template <class T>
Error Decode(std::string_view line, T* out) {
  if (Error err = encoding::JSONUnmarshal(line, out)) {
    if (encoding::JSONTooDeep(err)) return fmt::Errorf("%w: %s", ErrGoSourceTooDeep, err->Text());
    std::string head(line.substr(0, 200));
    return NewInternalError(ErrGoHelperMalformedAnswer, err->Text() + ": " + head);
  }
  return nullptr;
}

using JSONObject = encoding::JSONObject;
using JSONArray = encoding::JSONArray;

const reflect::Any* Member(const std::map<std::string, reflect::Any>& m, std::string_view key) {
  auto it = m.find(std::string(key));
  return it == m.end() ? nullptr : &it->second;
}

template <class I>
bool AsInt(const reflect::Any* v, I* out) {
  const double* d = v ? v->As<double>() : nullptr;
  if (d == nullptr || std::trunc(*d) != *d) return false;
  *out = static_cast<I>(*d);
  return true;
}

std::vector<std::int64_t> IntList(const reflect::Any* v) {
  std::vector<std::int64_t> out;
  const JSONArray* a = v ? v->As<JSONArray>() : nullptr;
  if (a == nullptr || !a->has_value()) return out;
  for (const auto& e : **a) {
    std::int64_t i = 0;
    if (AsInt(&e, &i)) out.push_back(i);
  }
  return out;
}

// Builds nodes from the generic JSON of a syntax tree, field by field after the
// kinds' definitions. The tree is as deep as the source's nesting (up to the JSON
// reader's limit), so it is built with a stack of its own, not on the thread's.
class TreeBuilder {
 public:
  explicit TreeBuilder(File& file) : file_(file) {}

  const Node* Build(const reflect::Any& root, Error* err) {
    std::vector<Frame> stack;
    if (!Begin(root, stack, err)) return nullptr;
    const Node* done = nullptr;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (done != nullptr) {
        Deliver(top, done);
        done = nullptr;
      }
      const reflect::Any* child = nullptr;
      if (!Advance(top, &child, err)) return nullptr;
      if (child != nullptr) {
        if (!Begin(*child, stack, err)) return nullptr;
        continue;
      }
      ReadFacts(*top.node, *top.members);
      done = top.node;
      stack.pop_back();
    }
    return done;
  }

 private:
  // A node being filled: the next of its fields, and the list being read.
  struct Frame {
    Node* node;
    const std::map<std::string, reflect::Any>* members;
    std::size_t field = 0;
    const std::vector<reflect::Any>* elements = nullptr;
    std::size_t element = 0;
    NodeList list;
  };

  // Makes the node of a JSON object and puts it on the stack.
  bool Begin(const reflect::Any& v, std::vector<Frame>& stack, Error* err) {
    const JSONObject* obj = v.As<JSONObject>();
    if (obj == nullptr || !obj->has_value()) {
      *err = Malformed("syntax node is not an object");
      return false;
    }
    const auto& m = **obj;
    const reflect::Any* t = Member(m, "t");
    const std::string* name = t ? t->As<std::string>() : nullptr;
    std::optional<NodeKind> kind = name ? NodeKindNamed(*name) : std::nullopt;
    if (!kind) {
      *err = Malformed("unknown syntax node kind " + (name ? *name : std::string("(none)")));
      return false;
    }
    Node* n = file_.NewNode(*kind);
    std::vector<std::int64_t> p = IntList(Member(m, "p"));
    if (p.size() != 2) {
      *err = Malformed("syntax node " + *name + " without its range");
      return false;
    }
    n->Pos = p[0];
    n->End = p[1];
    stack.push_back(Frame{n, &m});
    return true;
  }

  // Fills the frame's fields up to the next child node to build, which it returns
  // in `child` (null when the node is complete).
  bool Advance(Frame& fr, const reflect::Any** child, Error* err) {
    const auto fields = fr.node->Definition().fields;
    while (fr.field < fields.size()) {
      const FieldDefinition& def = fields[fr.field];
      if (fr.elements != nullptr) {
        if (fr.element < fr.elements->size()) {
          *child = &(*fr.elements)[fr.element++];
          return true;
        }
        fr.node->Fields[def.index] = std::move(fr.list);
        fr.list = NodeList();
        fr.elements = nullptr;
        ++fr.field;
        continue;
      }
      const reflect::Any* f = Member(*fr.members, def.name);
      if (f == nullptr || f->IsNil()) {
        ++fr.field;
        continue;
      }
      if (def.kind == FieldKind::Node) {
        *child = f;
        return true;
      }
      if (def.kind == FieldKind::List) {
        const JSONArray* a = f->As<JSONArray>();
        if (a == nullptr) return WrongType(*fr.node, def, err);
        if (!a->has_value()) {
          fr.node->Fields[def.index] = NodeList();
          ++fr.field;
          continue;
        }
        fr.elements = &**a;
        fr.element = 0;
        continue;
      }
      if (!SetScalar(*fr.node, def, *f, err)) return false;
      ++fr.field;
    }
    *child = nullptr;
    return true;
  }

  // Stores a built child in the field (or list) the frame waits on.
  static void Deliver(Frame& fr, const Node* child) {
    if (fr.elements != nullptr) {
      fr.list.push_back(child);
      return;
    }
    fr.node->Fields[fr.node->Definition().fields[fr.field].index] = child;
    ++fr.field;
  }

  static bool WrongType(const Node& n, const FieldDefinition& def, Error* err) {
    *err = Malformed("field " + std::string(n.TypeName()) + "." + std::string(def.name) + " of the wrong type");
    return false;
  }

  static bool SetScalar(Node& n, const FieldDefinition& def, const reflect::Any& f, Error* err) {
    switch (def.kind) {
      case FieldKind::Pos:
      case FieldKind::Int:
      case FieldKind::Comments:
      case FieldKind::Object: {
        std::int64_t i = 0;
        if (!AsInt(&f, &i)) return WrongType(n, def, err);
        n.Fields[def.index] = i;
        return true;
      }
      case FieldKind::Bool: {
        const bool* b = f.As<bool>();
        if (b == nullptr) return WrongType(n, def, err);
        n.Fields[def.index] = std::int64_t{*b ? 1 : 0};
        return true;
      }
      case FieldKind::Token:
      case FieldKind::String: {
        const std::string* s = f.As<std::string>();
        if (s == nullptr) return WrongType(n, def, err);
        n.Fields[def.index] = *s;
        return true;
      }
      case FieldKind::Node:
      case FieldKind::List:
      case FieldKind::Source: return true;  // children are built by the caller; bytes come from the file
    }
    return true;
  }

  void ReadFacts(Node& n, const std::map<std::string, reflect::Any>& m) {
    TypeFacts facts;
    bool any = false;
    auto num = [&](std::string_view key, auto* out) {
      std::int64_t i = 0;
      if (AsInt(Member(m, key), &i)) {
        *out = static_cast<std::remove_pointer_t<decltype(out)>>(i);
        any = true;
      }
    };
    num("type", &facts.Type);
    num("mode", &facts.Mode);
    num("def", &facts.Def);
    num("use", &facts.Use);
    num("implicit", &facts.Implicit);
    if (const reflect::Any* v = Member(m, "value"); v && v->As<std::string>()) {
      facts.Value = *v->As<std::string>();
      any = true;
    }
    if (const reflect::Any* v = Member(m, "selection"); v && v->As<JSONObject>() && v->As<JSONObject>()->has_value()) {
      const auto& s = **v->As<JSONObject>();
      Selection sel;
      if (auto* k = Member(s, "kind"); k && k->As<std::string>()) sel.Kind = *k->As<std::string>();
      AsInt(Member(s, "recv"), &sel.Recv);
      AsInt(Member(s, "obj"), &sel.Obj);
      AsInt(Member(s, "type"), &sel.Type);
      for (std::int64_t i : IntList(Member(s, "index"))) sel.Index.push_back(i);
      if (auto* b = Member(s, "indirect"); b && b->As<bool>()) sel.Indirect = *b->As<bool>();
      facts.Selection = std::move(sel);
      any = true;
    }
    if (const reflect::Any* v = Member(m, "instance"); v && v->As<JSONObject>() && v->As<JSONObject>()->has_value()) {
      const auto& s = **v->As<JSONObject>();
      Instance inst;
      AsInt(Member(s, "type"), &inst.Type);
      for (std::int64_t i : IntList(Member(s, "typeArgs"))) inst.TypeArgs.push_back(i);
      facts.Instance = std::move(inst);
      any = true;
    }
    if (any) n.Facts = std::make_unique<TypeFacts>(std::move(facts));
  }

  File& file_;
};

Error ReadSource(const std::string& name, const GivenSources& given, std::string* out) {
  if (auto it = given.find(name); it != given.end()) {
    *out = it->second;
    return nullptr;
  }
  // The helper parses regular files only; anything else under the name (a FIFO, a
  // device) is no longer the file it read, and could block the read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) return NewInternalError(ErrGoSourceChanged, name);
  std::ifstream in(name, std::ios::binary);
  if (!in) return NewInternalError(ErrGoSourceChanged, name);
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return nullptr;
}

std::pair<std::shared_ptr<File>, Error> MakeFile(FileAnswer& a, const GivenSources& given) {
  auto f = std::make_shared<File>();
  f->MutableErrors() = std::move(a.Errors);
  f->MutableScopeObjects() = std::move(a.ScopeObjects);
  if (a.Root.IsNil()) {  // not parsed at all: its errors say why
    f->SetLines(LineTable(a.Name, 0, {}, {}));
    return {f, nullptr};
  }
  Error err;
  const Node* root = nullptr;
  {
    reflect::Any tree;
    if ((err = Decode(a.Root.json, &tree))) return {nullptr, err};
    root = TreeBuilder(*f).Build(tree, &err);
  }
  if (err) return {nullptr, err};
  if (!root->Is(NodeKind::File)) return {nullptr, Malformed("the root of " + a.Name + " is no File")};
  f->SetRoot(root);
  std::string source;
  // A tree without any position has no known file (a loaded file without package
  // clause); it has no bytes either.
  if (a.Name.empty() && a.Size == 0) return {f, nullptr};
  if ((err = ReadSource(a.Name, given, &source))) return {nullptr, err};
  if (static_cast<Int>(source.size()) != a.Size) return {nullptr, NewInternalError(ErrGoSourceChanged, a.Name)};
  f->SetSource(std::move(source));
  f->SetLines(LineTable(a.Name, a.Size, std::move(a.Lines), std::move(a.LineInfos)));
  return {f, nullptr};
}

}  // namespace

ParseResult ReadParseAnswer(std::string_view line, const GivenSources& given) {
  ParseResult r;
  ParseAnswer a;
  if ((r.Err = Decode(line, &a))) return r;
  if ((r.Err = Refusal(a.Failure))) return r;
  for (auto& fa : a.Files) {
    auto [f, err] = MakeFile(fa, given);
    if (err) {
      r.Err = err;
      r.Files.clear();
      return r;
    }
    r.Files.push_back(std::move(f));
  }
  return r;
}

namespace {

// Turns the packages of an answer into loaded packages; false with `err` set when
// a file cannot be read.
bool ReadPackages(std::vector<PackageAnswer>& answers, std::vector<LoadedPackage>* out, Error* err) {
  for (auto& pa : answers) {
    LoadedPackage p{pa.Path, pa.Name, pa.Initial, pa.Complete, std::move(pa.Errors), {}, std::move(pa.FileNames)};
    for (auto& fa : pa.Files) {
      auto [f, ferr] = MakeFile(fa, {});
      if (ferr) {
        *err = ferr;
        return false;
      }
      p.Files.push_back(std::move(f));
    }
    out->push_back(std::move(p));
  }
  return true;
}

// The type tables and packages of a load or lint answer; a package that cannot be
// read leaves only the error.
template <class Result, class Answer>
void ReadTablesAndPackages(Answer& a, Result& r) {
  r.Types = std::make_shared<TypeTables>(TypeTables{std::move(a.Types), std::move(a.Objects)});
  Error err;
  if (!ReadPackages(a.Packages, &r.Packages, &err)) {
    r = Result{};
    r.Err = err;
  }
}

// Streamed records continue the ids of those before them.
void AppendRecords(TypeTables& to, std::vector<TypeRecord> types, std::vector<ObjectRecord> objects) {
  to.Types.insert(to.Types.end(), std::make_move_iterator(types.begin()), std::make_move_iterator(types.end()));
  to.Objects.insert(to.Objects.end(), std::make_move_iterator(objects.begin()),
                    std::make_move_iterator(objects.end()));
}

}  // namespace

StreamedPackages::StreamedPackages(LintedPackageFn onLinted)
    : tables_(std::make_shared<TypeTables>()), onLinted_(std::move(onLinted)) {}

Error StreamedPackages::ReadLine(std::string_view line) {
  StreamedPackageAnswer a;
  if (Error err = Decode(line, &a)) return err;
  if (a.Head) {
    head_ = LintLoadHead{std::move(a.Head->GOROOT), {}};
    for (auto& p : a.Head->Packages) head_->Packages.push_back(LoadedPackage{p.Path, {}, {}, {}, {}, {}, std::move(p.FileNames)});
    return nullptr;
  }
  AppendRecords(*tables_, std::move(a.Types), std::move(a.Objects));
  std::vector<PackageAnswer> one;
  one.push_back(std::move(a.Package));
  Error err;
  if (!ReadPackages(one, &packages_, &err)) return err;
  LoadedPackage& pkg = packages_.back();
  if (onLinted_ && pkg.Initial) {
    if (!head_) return Malformed("lint answer streams package " + pkg.Path + " before its head");
    if ((err = onLinted_(*head_, pkg, tables_))) return err;
    // Only one package's trees are held at a time.
    pkg.Files.clear();
    pkg.Files.shrink_to_fit();
  }
  return nullptr;
}

namespace {

template <class Result>
void JoinStreamed(Result& r, std::vector<LoadedPackage>& packages, std::shared_ptr<TypeTables>& tables) {
  if (r.Err) return;
  if (r.Types) AppendRecords(*tables, r.Types->Types, r.Types->Objects);
  r.Types = std::move(tables);
  packages.insert(packages.end(), std::make_move_iterator(r.Packages.begin()),
                  std::make_move_iterator(r.Packages.end()));
  r.Packages = std::move(packages);
}

}  // namespace

void StreamedPackages::Finish(LoadResult& r) { JoinStreamed(r, packages_, tables_); }
void StreamedPackages::Finish(LintLoadResult& r) { JoinStreamed(r, packages_, tables_); }

LintLoadResult ReadLintAnswer(std::string_view line) {
  LintLoadResult r;
  LintAnswer a;
  if ((r.Err = Decode(line, &a))) return r;
  if ((r.Err = Refusal(a.Failure))) return r;
  r.GOROOT = std::move(a.GOROOT);
  r.Paths = std::move(a.Paths);
  r.Expansion = std::move(a.Expansion);
  r.LoadError = std::move(a.LoadError);
  r.Reported = std::move(a.Reported);
  r.ImportErrors = std::move(a.ImportErrors);
  ReadTablesAndPackages(a, r);
  return r;
}

LoadResult ReadLoadAnswer(std::string_view line) {
  LoadResult r;
  LoadAnswer a;
  if ((r.Err = Decode(line, &a))) return r;
  if ((r.Err = Refusal(a.Failure))) return r;
  r.Reported = std::move(a.Reported);
  r.Refused = std::move(a.Refused);
  r.LoadError = std::move(a.LoadError);
  ReadTablesAndPackages(a, r);
  return r;
}

namespace {

// The lookups of a packages answer's file: [offset, inScope, kind, packageName]
// per identifier, and [offset, boundName] per import spec.
bool ReadLookups(const FileAnswer& a, LookedUpFile* out) {
  auto rows = [](const reflect::Any& v) -> const std::vector<reflect::Any>* {
    const JSONArray* arr = v.As<JSONArray>();
    return arr && arr->has_value() ? &**arr : nullptr;
  };
  if (const auto* lookups = rows(a.Lookups)) {
    for (const auto& row : *lookups) {
      const auto* r = rows(row);
      std::int64_t offset = 0;
      if (r == nullptr || r->size() != 4 || !AsInt(&(*r)[0], &offset)) return false;
      const bool* in = (*r)[1].As<bool>();
      const std::string* kind = (*r)[2].As<std::string>();
      const std::string* name = (*r)[3].As<std::string>();
      if (!in || !kind || !name) return false;
      out->Lookups[offset] = IdentLookup{*in, *kind, *name};
    }
  }
  if (const auto* imports = rows(a.Imports)) {
    for (const auto& row : *imports) {
      const auto* r = rows(row);
      std::int64_t offset = 0;
      if (r == nullptr || r->size() != 2 || !AsInt(&(*r)[0], &offset) || !(*r)[1].As<std::string>()) return false;
      out->ImportNames[offset] = *(*r)[1].As<std::string>();
    }
  }
  return true;
}

}  // namespace

PackagesResult ReadPackagesAnswer(std::string_view line) {
  PackagesResult r;
  PackagesAnswer a;
  if ((r.Err = Decode(line, &a))) return r;
  if ((r.Err = Refusal(a.Failure))) return r;
  r.LoadError = std::move(a.LoadError);
  r.Types = std::make_shared<TypeTables>(TypeTables{std::move(a.Types), std::move(a.Objects)});
  for (auto& pa : a.Packages) {
    ListedPackage p{std::move(pa.ID), std::move(pa.Path), std::move(pa.Name), std::move(pa.GoFiles), {}, {}};
    for (auto& e : pa.Errors) p.Errors.push_back(std::move(e.Text));
    for (auto& fa : pa.Files) {
      LookedUpFile lf;
      if (!ReadLookups(fa, &lf)) {
        PackagesResult bad;
        bad.Err = Malformed("malformed scope lookups of " + fa.Name);
        return bad;
      }
      auto [f, err] = MakeFile(fa, {});
      if (err) {
        PackagesResult bad;
        bad.Err = err;
        return bad;
      }
      lf.Tree = std::move(f);
      p.Files.push_back(std::move(lf));
    }
    r.Packages.push_back(std::move(p));
  }
  return r;
}

EditResult ReadEditAnswer(std::string_view line) {
  EditResult r;
  EditAnswer a;
  if ((r.Err = Decode(line, &a))) return r;
  if ((r.Err = Refusal(a.Failure))) return r;
  r.EditError = std::move(a.EditError);
  for (auto& o : a.Outputs) {
    r.Outputs.push_back(EditedFile{std::move(o.Name), std::string(o.Output.begin(), o.Output.end()),
                                   std::move(o.PrintError), std::move(o.FormatError),
                                   std::string(o.Printed.begin(), o.Printed.end())});
  }
  return r;
}

FormatResult ReadFormatAnswer(std::string_view line) {
  FormatResult r;
  FormatAnswer a;
  if ((r.Err = Decode(line, &a))) return r;
  if ((r.Err = Refusal(a.Failure))) return r;
  r.Output.assign(a.Output.begin(), a.Output.end());
  r.FormatError = std::move(a.FormatError);
  return r;
}

CheckResult ReadCheckAnswer(std::string_view line) {
  CheckResult r;
  CheckAnswer a;
  if ((r.Err = Decode(line, &a))) return r;
  if ((r.Err = Refusal(a.Failure))) return r;
  r.Ok = a.Ok;
  r.Line = a.Line;
  r.Want = std::move(a.Want);
  r.Got = std::move(a.Got);
  return r;
}

}  // namespace kelvatrix::language::golang::ast
