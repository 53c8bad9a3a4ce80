#include "language/golang/ast/answer_reader.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "encoding/json.h"
#include "encoding/json_events.h"
#include "fmt/errorf.h"
#include "language/golang/ast/errors.h"
#include "model/errors/internal_error.h"
#include "reflect/record.h"
#include "task/channel.h"
#include "task/large_stack_thread.h"
#include "task/large_stack_workers.h"
#include "task/wait_group.h"

namespace kelvatrix::language::golang::ast {
namespace {

constexpr std::string_view kPkg = "kelvatrix/language/golang/ast";

// The JSON text of a file's syntax tree, left unparsed while the answer is read: its
// nodes are built straight from it (`TreeReader`), since a generic form of a
// package's trees took several times their memory. The text is a view of the
// answer's line, which outlives the reading of the answer.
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
  std::optional<FileAnswer> File;  // of the package that follows
  std::optional<LintHeadAnswer> Head;
  PackageAnswer Package;
  std::vector<TypeRecord> Types;
  std::vector<ObjectRecord> Objects;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<StreamedPackageAnswer>(kPkg, "StreamedPackageAnswer")
                                        .Field<&StreamedPackageAnswer::File>("File", {.json = "file"})
                                        .Field<&StreamedPackageAnswer::Head>("Head", {.json = "head"})
                                        .Field<&StreamedPackageAnswer::Package>("Package", {.json = "package"})
                                        .Field<&StreamedPackageAnswer::Types>("Types", {.json = "types"})
                                        .Field<&StreamedPackageAnswer::Objects>("Objects", {.json = "objects"})
                                        .Build();
    return t;
  }
};

// A package's line as it streams: its records stay text at first, to be read side
// by side (`DecodeRecords`).
struct StreamedPackageLine {
  std::optional<FileAnswer> File;
  std::optional<LintHeadAnswer> Head;
  PackageAnswer Package;
  RootText Types, Objects;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<StreamedPackageLine>(kPkg, "StreamedPackageLine")
                                        .Field<&StreamedPackageLine::File>("File", {.json = "file"})
                                        .Field<&StreamedPackageLine::Head>("Head", {.json = "head"})
                                        .Field<&StreamedPackageLine::Package>("Package", {.json = "package"})
                                        .Field<&StreamedPackageLine::Types>("Types", {.json = "types"})
                                        .Field<&StreamedPackageLine::Objects>("Objects", {.json = "objects"})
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
Error JSONFailure(const Error& err, std::string_view line) {
  if (encoding::JSONTooDeep(err)) return fmt::Errorf("%w: %s", ErrGoSourceTooDeep, err->Text());
  std::string head(line.substr(0, 200));
  return NewInternalError(ErrGoHelperMalformedAnswer, err->Text() + ": " + head);
}

template <class T>
Error Decode(std::string_view line, T* out) {
  if (Error err = encoding::JSONUnmarshal(line, out)) return JSONFailure(err, line);
  return nullptr;
}

using JSONObject = encoding::JSONObject;
using JSONArray = encoding::JSONArray;

template <class I>
bool AsInt(const reflect::Any* v, I* out) {
  const double* d = v ? v->As<double>() : nullptr;
  if (d == nullptr || std::trunc(*d) != *d) return false;
  *out = static_cast<I>(*d);
  return true;
}

// Builds a file's nodes straight from the JSON text of its syntax tree, part by part
// (`encoding::JSONEvents`), field by field after the kinds' definitions. The tree is
// as deep as the source's nesting (up to the JSON reader's limit): the reader's
// recursion is guarded, and what is being built sits on a stack of its own.
class TreeReader final : public encoding::JSONEvents {
 public:
  explicit TreeReader(File& file) : file_(file) {}

  // The root node, or null with `err` set.
  const Node* Read(std::string_view json, Error* err) {
    // The answer's line was checked whole when it was read.
    Error jsonErr = encoding::JSONReadEvents(json, *this, /*checked=*/true);
    if (!err_ && jsonErr) err_ = JSONFailure(jsonErr, json);
    if (!err_ && root_ == nullptr) err_ = Malformed("syntax node is not an object");
    *err = err_;
    return err_ ? nullptr : root_;
  }

  // The root node of the tree at the start of `text`, read in one checked pass,
  // with `*end` just behind it; null on any fault, which the caller finds again
  // the checked way. `depth`: how deep the tree is nested in its line.
  const Node* ReadPrefix(std::string_view text, int depth, std::size_t* end) {
    if (!encoding::JSONReadEventsPrefix(text, *this, end, depth) || err_) return nullptr;
    return root_;
  }

  bool BeginObject() override {
    if (stack_.empty()) return Push(In::Node);
    Frame& top = stack_.back();
    switch (top.in) {
      case In::Skip: ++top.depth; return true;
      case In::List: return Push(In::Node);
      case In::Node:
        switch (top.slot) {
          case Slot::Field:
            if (top.field->kind == FieldKind::Node) return Push(In::Node);
            if (top.field->kind == FieldKind::Source) return Push(In::Skip);
            return WrongType(top);
          case Slot::Kind: return Fail(Malformed("unknown syntax node kind (none)"));
          case Slot::Selection: return Push(In::Selection);
          case Slot::Instance: return Push(In::Instance);
          default: return Push(In::Skip);
        }
      default: return Push(In::Skip);
    }
  }

  bool BeginArray() override {
    if (stack_.empty()) return Fail(Malformed("syntax node is not an object"));
    Frame& top = stack_.back();
    switch (top.in) {
      case In::Skip: ++top.depth; return true;
      case In::List: return Fail(Malformed("syntax node is not an object"));
      case In::Node:
        switch (top.slot) {
          case Slot::Range:
            top.rangeCount = 0;  // a repeated range replaces the one before
            return Push(In::Range);
          case Slot::Field:
            if (top.field->kind == FieldKind::List) return Push(In::List);
            if (top.field->kind == FieldKind::Node) return Fail(Malformed("syntax node is not an object"));
            if (top.field->kind == FieldKind::Source) return Push(In::Skip);
            return WrongType(top);
          case Slot::Kind: return Fail(Malformed("unknown syntax node kind (none)"));
          default: return Push(In::Skip);
        }
      case In::Selection:
      case In::Instance: return Push(top.slot == Slot::Ints ? In::Ints : In::Skip);
      default: return Push(In::Skip);
    }
  }

  bool Key(std::string name) override {
    // Compared as a view: against a literal that is a length and a memcmp, where
    // the string's compare measured the literal each time (a tenth of reading).
    std::string_view key = name;
    Frame& top = stack_.back();
    switch (top.in) {
      case In::Node:
        if (top.node == nullptr) {
          if (key != "t") return Fail(Malformed("unknown syntax node kind (none)"));
          top.slot = Slot::Kind;
          return true;
        }
        top.slot = NodeSlot(top, key);
        return true;
      case In::Selection:
        top.slot = key == "kind" ? Slot::Text : key == "index" ? Slot::Ints : key == "indirect" ? Slot::Flag : Slot::Number;
        top.number = key == "recv" ? &top.selection->Recv : key == "obj" ? &top.selection->Obj
                   : key == "type" ? &top.selection->Type : nullptr;
        return true;
      case In::Instance:
        top.slot = key == "typeArgs" ? Slot::Ints : Slot::Number;
        top.number = key == "type" ? &top.instance->Type : nullptr;
        return true;
      default: return true;
    }
  }

  bool String(std::string value) override {
    if (stack_.empty()) return Fail(Malformed("syntax node is not an object"));
    Frame& top = stack_.back();
    if (top.in == In::Node && top.slot == Slot::Kind) {
      std::optional<NodeKind> kind = NodeKindNamed(value);
      if (!kind) return Fail(Malformed("unknown syntax node kind " + value));
      top.node = file_.NewNode(*kind);
      return Done(top);
    }
    if (top.in == In::Node && top.slot == Slot::Field) {
      if (top.field->kind == FieldKind::Token || top.field->kind == FieldKind::String) {
        top.node->Fields[top.field->index] = std::move(value);
        return Done(top);
      }
      return Scalar(top);
    }
    if (top.in == In::Node && top.slot == Slot::Value) {
      top.facts.Value = std::move(value);
      top.anyFacts = true;
    }
    if (top.in == In::Selection && top.slot == Slot::Text) top.selection->Kind = std::move(value);
    return Scalar(top);
  }

  bool Number(double value) override {
    if (stack_.empty()) return Fail(Malformed("syntax node is not an object"));
    Frame& top = stack_.back();
    bool whole = std::trunc(value) == value;
    auto i = static_cast<std::int64_t>(value);
    switch (top.in) {
      case In::Ints:
        if (whole) top.ints.push_back(i);
        return true;
      case In::Range:
        if (whole) {
          Frame& node = stack_[stack_.size() - 2];
          if (node.rangeCount < 2) node.range[node.rangeCount] = i;
          ++node.rangeCount;
        }
        return true;
      case In::Node:
        if (top.slot == Slot::Field && IsNumberField(top.field->kind)) {
          if (!whole) return WrongType(top);
          top.node->Fields[top.field->index] = i;
          return Done(top);
        }
        if (top.slot == Slot::Number && whole) {
          *top.number = i;
          top.anyFacts = true;
        }
        if (top.slot == Slot::Mode && whole) {
          top.facts.Mode = static_cast<int>(i);
          top.anyFacts = true;
        }
        return Scalar(top);
      case In::Selection:
      case In::Instance:
        if (top.slot == Slot::Number && top.number != nullptr && whole) *top.number = i;
        return true;
      default: return Scalar(top);
    }
  }

  bool Bool(bool value) override {
    if (stack_.empty()) return Fail(Malformed("syntax node is not an object"));
    Frame& top = stack_.back();
    if (top.in == In::Node && top.slot == Slot::Field && top.field->kind == FieldKind::Bool) {
      top.node->Fields[top.field->index] = std::int64_t{value ? 1 : 0};
      return Done(top);
    }
    if (top.in == In::Selection && top.slot == Slot::Flag) top.selection->Indirect = value;
    return Scalar(top);
  }

  bool Null() override {
    if (stack_.empty()) return Fail(Malformed("syntax node is not an object"));
    Frame& top = stack_.back();
    if (top.in == In::Node && top.slot == Slot::Field) return Done(top);  // an absent field
    return Scalar(top);
  }

  bool EndArray() override { return End(); }
  bool EndObject() override { return End(); }

 private:
  // What is being read: a node's object, a list of nodes, a node's range (its two
  // numbers go straight to the node's frame: a list for each of a million nodes
  // cost two allocations each), a list of integers (a selection's index, an
  // instance's type arguments), the two objects of a node's facts, or a value of
  // no use that is skipped.
  enum class In { Node, List, Range, Ints, Selection, Instance, Skip };
  // What the next value is, after the member's key.
  enum class Slot { None, Kind, Range, Field, Number, Mode, Value, Selection, Instance, Text, Ints, Flag };

  struct Frame {
    In in;
    Node* node = nullptr;
    const FieldDefinition* field = nullptr;  // of the member being read
    Slot slot = Slot::None;
    Int* number = nullptr;  // the id or type a number goes to
    int depth = 0;          // of a skipped value
    NodeList list;
    std::vector<Int> ints;
    Int range[2] = {0, 0};  // written by its own frame, without a list of its own
    int rangeCount = 0;
    TypeFacts facts;
    bool anyFacts = false;
    // Made only in the frames of a selection or an instance: a frame is built and
    // taken down for each object and array of a tree.
    std::unique_ptr<Selection> selection;
    std::unique_ptr<Instance> instance;
  };

  static bool IsNumberField(FieldKind k) {
    return k == FieldKind::Pos || k == FieldKind::Int || k == FieldKind::Comments || k == FieldKind::Object;
  }

  static Slot NodeSlot(Frame& top, std::string_view key) {
    if (key == "p") return Slot::Range;
    if (key == "t") return Slot::None;
    // go/ast's fields begin with a capital, the facts' keys do not; a field's first
    // byte and length settle most comparisons (a quarter of reading a tree was here).
    if (!key.empty() && key[0] >= 'A' && key[0] <= 'Z') {
      for (const FieldDefinition& def : top.node->Definition().fields) {
        if (def.name.size() == key.size() && def.name[0] == key[0] && def.name == key) {
          top.field = &def;
          return Slot::Field;
        }
      }
      return Slot::None;
    }
    if (key == "mode") return Slot::Mode;
    if (key == "value") return Slot::Value;
    if (key == "selection") return Slot::Selection;
    if (key == "instance") return Slot::Instance;
    top.number = key == "type" ? &top.facts.Type : key == "def" ? &top.facts.Def
               : key == "use" ? &top.facts.Use : key == "implicit" ? &top.facts.Implicit : nullptr;
    return top.number ? Slot::Number : Slot::None;
  }

  // Frames are built and taken down in place: a frame is large (facts, selection,
  // instance), and a package has a million nodes.
  bool Push(In in) {
    Frame& f = stack_.emplace_back();
    f.in = in;
    if (in == In::Skip) f.depth = 1;
    if (in == In::Selection) f.selection = std::make_unique<Selection>();
    if (in == In::Instance) f.instance = std::make_unique<Instance>();
    return true;
  }

  // A value of a member is read: the frame waits for the next key.
  static bool Done(Frame& top) {
    top.slot = Slot::None;
    return true;
  }

  // A scalar of no use where it stands, or of the wrong type for a field.
  bool Scalar(Frame& top) {
    if (top.in == In::List) return Fail(Malformed("syntax node is not an object"));
    if (top.in == In::Node && top.slot == Slot::Field) {
      if (top.field->kind == FieldKind::Node) return Fail(Malformed("syntax node is not an object"));
      if (top.field->kind != FieldKind::Source) return WrongType(top);
    }
    if (top.in == In::Node && top.slot == Slot::Kind) return Fail(Malformed("unknown syntax node kind (none)"));
    if (top.in != In::Ints && top.in != In::Range && top.in != In::Skip) top.slot = Slot::None;
    return true;
  }

  bool End() {
    Frame& done = stack_.back();
    if (done.in == In::Skip && --done.depth > 0) return true;
    if (done.in == In::Node && !Finish(done)) return false;
    if (stack_.size() == 1) {
      root_ = done.node;
      stack_.pop_back();
      return true;
    }
    Frame& parent = stack_[stack_.size() - 2];
    Lower(done, parent);
    stack_.pop_back();
    return true;
  }

  // Hands a finished frame's value to the frame below it.
  static void Lower(Frame& done, Frame& parent) {
    switch (done.in) {
      case In::Node:
        if (parent.in == In::List) {
          parent.list.push_back(done.node);
          return;
        }
        parent.node->Fields[parent.field->index] = done.node;
        break;
      case In::List: parent.node->Fields[parent.field->index] = std::move(done.list); break;
      case In::Ints:
        if (parent.in == In::Selection) parent.selection->Index = std::move(done.ints);
        else parent.instance->TypeArgs = std::move(done.ints);
        break;
      case In::Selection:
        parent.facts.Selection = std::move(done.selection);
        parent.anyFacts = true;
        break;
      case In::Instance:
        parent.facts.Instance = std::move(done.instance);
        parent.anyFacts = true;
        break;
      case In::Range:
      case In::Skip: break;
    }
    if (parent.in != In::Ints) parent.slot = Slot::None;
  }

  // A node's object is complete: its range and facts.
  bool Finish(Frame& fr) {
    if (fr.node == nullptr) return Fail(Malformed("unknown syntax node kind (none)"));
    if (fr.rangeCount != 2) {
      return Fail(Malformed("syntax node " + std::string(fr.node->TypeName()) + " without its range"));
    }
    fr.node->Pos = fr.range[0];
    fr.node->End = fr.range[1];
    if (fr.anyFacts) fr.node->Facts = std::make_unique<TypeFacts>(std::move(fr.facts));
    return true;
  }

  bool WrongType(const Frame& fr) {
    return Fail(Malformed("field " + std::string(fr.node->TypeName()) + "." + std::string(fr.field->name) +
                          " of the wrong type"));
  }

  bool Fail(Error err) {
    if (!err_) err_ = std::move(err);
    return false;
  }

  File& file_;
  std::vector<Frame> stack_;
  const Node* root_ = nullptr;
  Error err_;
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

// Completes a file whose tree is built.
Error CompleteFile(File& f, const Node* root, FileAnswer& a, const GivenSources& given) {
  if (!root->Is(NodeKind::File)) return Malformed("the root of " + a.Name + " is no File");
  f.SetRoot(root);
  std::string source;
  // A tree without any position has no known file (a loaded file without package
  // clause); it has no bytes either.
  if (a.Name.empty() && a.Size == 0) return nullptr;
  if (Error err = ReadSource(a.Name, given, &source)) return err;
  if (static_cast<Int>(source.size()) != a.Size) return NewInternalError(ErrGoSourceChanged, a.Name);
  f.SetSource(std::move(source));
  f.SetLines(LineTable(a.Name, a.Size, std::move(a.Lines), std::move(a.LineInfos)));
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
  const Node* root = TreeReader(*f).Read(a.Root.json, &err);
  if (err) return {nullptr, err};
  if ((err = CompleteFile(*f, root, a, given))) return {nullptr, err};
  return {f, nullptr};
}

// Files' trees are built side by side: each file's nodes and source are its own.
// Every file is read on a thread with a large stack, so that a tree is read as deep
// as the check of its line allowed, whichever thread asked.
constexpr std::size_t kTreeWorkers = 4;

// Each file's tree or error, in order.
std::vector<std::pair<std::shared_ptr<File>, Error>> MakeEachFile(const std::vector<FileAnswer*>& answers,
                                                                  const GivenSources& given) {
  std::vector<std::pair<std::shared_ptr<File>, Error>> made(answers.size());
  task::ForEachOnLargeStacks(answers.size(), task::WorkersForCores(kTreeWorkers),
                             [&](std::size_t i) { made[i] = MakeFile(*answers[i], given); });
  return made;
}

// The files in order; the error is the first file's (in order) that fails.
std::pair<std::vector<std::shared_ptr<File>>, Error> MakeFiles(const std::vector<FileAnswer*>& answers,
                                                               const GivenSources& given) {
  std::vector<std::pair<std::shared_ptr<File>, Error>> made = MakeEachFile(answers, given);
  std::vector<std::shared_ptr<File>> files;
  files.reserve(made.size());
  for (auto& [f, err] : made) {
    if (err) return {{}, err};
    files.push_back(std::move(f));
  }
  return {std::move(files), nullptr};
}

}  // namespace

ParseResult ReadParseAnswer(std::string_view line, const GivenSources& given) {
  ParseResult r;
  ParseAnswer a;
  if ((r.Err = Decode(line, &a))) return r;
  if ((r.Err = Refusal(a.Failure))) return r;
  std::vector<FileAnswer*> answers;
  for (auto& fa : a.Files) answers.push_back(&fa);
  std::tie(r.Files, r.Err) = MakeFiles(answers, given);
  return r;
}

namespace {

// Turns the packages of an answer into loaded packages; false with `err` set when
// a file cannot be read.
bool ReadPackages(std::vector<PackageAnswer>& answers, std::vector<LoadedPackage>* out, Error* err) {
  std::vector<FileAnswer*> files;
  for (auto& pa : answers) {
    for (auto& fa : pa.Files) files.push_back(&fa);
  }
  auto [made, ferr] = MakeFiles(files, {});
  if (ferr) {
    *err = ferr;
    return false;
  }
  auto next = made.begin();
  for (auto& pa : answers) {
    LoadedPackage p{pa.Path, pa.Name, pa.Initial, pa.Complete, std::move(pa.Errors), {}, std::move(pa.FileNames)};
    p.Files.assign(std::make_move_iterator(next), std::make_move_iterator(next + std::ssize(pa.Files)));
    next += std::ssize(pa.Files);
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

// The elements of a JSON array that was checked whole, as views of its text.
std::vector<std::string_view> ArrayElements(std::string_view array) {
  std::vector<std::string_view> out;
  std::size_t start = std::string_view::npos, end = 0;
  int depth = 0;
  for (std::size_t i = array.find('[') + 1; i < array.size(); ++i) {
    char c = array[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (depth == 0 && (c == ',' || c == ']')) {
      if (start != std::string_view::npos) out.push_back(array.substr(start, end - start));
      if (c == ']') break;
      start = std::string_view::npos;
      continue;
    }
    if (start == std::string_view::npos) start = i;
    if (c == '"') {
      for (++i; i < array.size() && array[i] != '"'; ++i) {
        if (array[i] == '\\') ++i;
      }
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    }
    end = i + 1;
  }
  return out;
}

// A package's records, whose line may hold hundreds of thousands: read in chunks side
// by side and joined in order, so that the package's line, which comes last, is not
// read on one thread while the others wait for it.
constexpr std::size_t kRecordsPerChunk = 2048;

template <class Record>
Error DecodeRecords(const RootText& text, std::string_view line, std::vector<Record>* out) {
  if (text.IsNil()) return nullptr;
  std::vector<std::string_view> elements;
  if (text.json.front() == '[') elements = ArrayElements(text.json);
  if (elements.size() <= kRecordsPerChunk) {
    if (Error err = encoding::JSONUnmarshal(text.json, out)) return JSONFailure(err, line);
    return nullptr;
  }
  std::size_t chunks = (elements.size() + kRecordsPerChunk - 1) / kRecordsPerChunk;
  std::vector<std::vector<Record>> read(chunks);
  std::vector<Error> errs(chunks);
  task::ForEachOnLargeStacks(chunks, task::WorkersForCores(kTreeWorkers), [&](std::size_t i) {
    std::string_view first = elements[i * kRecordsPerChunk];
    std::string_view last = elements[std::min(elements.size(), (i + 1) * kRecordsPerChunk) - 1];
    std::string chunk = "[";
    chunk.append(first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data()));
    chunk += "]";
    if (Error err = encoding::JSONUnmarshal(chunk, &read[i])) errs[i] = JSONFailure(err, line);
  });
  for (const Error& err : errs) {
    if (err) return err;
  }
  out->reserve(elements.size());
  for (auto& part : read) out->insert(out->end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  return nullptr;
}

// Streamed records continue the ids of those before them.
void AppendRecords(TypeTables& to, std::vector<TypeRecord> types, std::vector<ObjectRecord> objects) {
  to.Types.insert(to.Types.end(), std::make_move_iterator(types.begin()), std::make_move_iterator(types.end()));
  to.Objects.insert(to.Objects.end(), std::make_move_iterator(objects.begin()),
                    std::make_move_iterator(objects.end()));
}

// What a streamed file line gives: the file, whose tree is built from a view of the
// line, and the table records the file added.
struct FileLine {
  std::shared_ptr<File> Tree;
  std::vector<TypeRecord> Types;
  std::vector<ObjectRecord> Objects;
};

// A streamed file line begins with its file's tree (the helper writes it first).
constexpr std::string_view kTreeFirst = R"({"file":{"root":)";

// The line's tree read straight from it in one checked pass, where checking the
// whole line, finding the tree's end and reading the tree took three; the rest of
// the line, with the tree left out, is read as before. False on any fault, which
// the usual way then reports exactly.
bool ReadFileLineAtOnce(std::string_view line, FileLine* out) {
  if (!line.starts_with(kTreeFirst)) return false;
  auto f = std::make_shared<File>();
  std::size_t end = 0;
  TreeReader reader(*f);
  const Node* root = reader.ReadPrefix(line.substr(kTreeFirst.size()), 2, &end);
  if (root == nullptr) return false;
  std::string rest(kTreeFirst);
  rest += "null";
  rest.append(line.substr(kTreeFirst.size() + end));
  StreamedPackageAnswer a;
  if (encoding::JSONUnmarshal(rest, &a) || !a.File) return false;
  f->MutableErrors() = std::move(a.File->Errors);
  f->MutableScopeObjects() = std::move(a.File->ScopeObjects);
  if (CompleteFile(*f, root, *a.File, {})) return false;
  *out = FileLine{std::move(f), std::move(a.Types), std::move(a.Objects)};
  return true;
}

std::pair<FileLine, Error> ReadFileLine(std::string_view line) {
  if (FileLine read; ReadFileLineAtOnce(line, &read)) return {std::move(read), nullptr};
  StreamedPackageAnswer a;
  if (Error err = Decode(line, &a)) return {{}, err};
  if (!a.File) return {{}, Malformed("streamed file line without its file")};
  auto [file, err] = MakeFile(*a.File, {});
  if (err) return {{}, err};
  return {FileLine{std::move(file), std::move(a.Types), std::move(a.Objects)}, nullptr};
}

}  // namespace

// The trees of a package's file lines, built on worker threads while the next
// lines arrive. A line is kept until its tree is built; the trees are taken in
// line order when the package's own line comes. The reading thread only copies a
// line: checking it takes as long as building its tree, and the helper waits on a
// full pipe meanwhile.
class StreamedPackages::FileTrees {
 public:
  ~FileTrees() {
    queue_.Close();
    workers_.clear();  // joined once the queue is drained
  }

  void Add(std::string_view line) {
    auto f = std::make_shared<Pending>();
    f->line.assign(line);
    pending_.push_back(f);
    if (workers_.empty()) {
      for (std::size_t i = 0; i < task::WorkersForCores(kTreeWorkers); ++i) workers_.emplace_back([this] { Work(); });
    }
    done_.Add(1);
    queue_.Send(std::move(f));
  }

  bool Empty() const { return pending_.empty(); }

  // The trees of the files added since the last call, in order, with their records
  // appended to `tables` in the same order, or the first file's error; a crash in
  // building one is raised here.
  std::pair<std::vector<std::shared_ptr<File>>, Error> Take(TypeTables& tables) {
    done_.Wait();
    std::vector<std::shared_ptr<Pending>> taken = std::move(pending_);
    pending_.clear();
    // Room for every record at once: growing the tables line by line moves all the
    // records before them each time.
    std::size_t types = tables.Types.size(), objects = tables.Objects.size();
    for (const auto& f : taken) {
      if (f->crash) std::rethrow_exception(f->crash);
      if (f->err) return {{}, f->err};
      types += f->read.Types.size();
      objects += f->read.Objects.size();
    }
    tables.Types.reserve(types);
    tables.Objects.reserve(objects);
    std::vector<std::shared_ptr<File>> files;
    files.reserve(taken.size());
    for (auto& f : taken) {
      files.push_back(std::move(f->read.Tree));
      AppendRecords(tables, std::move(f->read.Types), std::move(f->read.Objects));
    }
    return {std::move(files), nullptr};
  }

 private:
  struct Pending {
    std::string line;
    FileLine read;
    Error err;
    std::exception_ptr crash;
  };

  void Work() {
    while (std::optional<std::shared_ptr<Pending>> next = queue_.Receive()) {
      Pending& f = **next;
      try {
        std::tie(f.read, f.err) = ReadFileLine(f.line);
      } catch (...) {
        f.crash = std::current_exception();
      }
      f.line = std::string();
      done_.Done();
    }
  }

  task::Channel<std::shared_ptr<Pending>> queue_{std::numeric_limits<std::size_t>::max()};
  task::WaitGroup done_;
  std::vector<std::shared_ptr<Pending>> pending_;
  std::vector<task::LargeStackThread> workers_;
};

StreamedPackages::StreamedPackages(LintedPackageFn onLinted)
    : tables_(std::make_shared<TypeTables>()), onLinted_(std::move(onLinted)) {}

StreamedPackages::~StreamedPackages() = default;

Error StreamedPackages::ReadLine(std::string_view line) {
  // A file's tree stays a view of its line, which the caller replaces with the
  // next one: it is read from a copy.
  if (line.starts_with(R"({"file":)")) {
    if (!trees_) trees_ = std::make_unique<FileTrees>();
    trees_->Add(line);
    return nullptr;
  }
  StreamedPackageLine a;
  if (Error err = Decode(line, &a)) return err;
  std::vector<TypeRecord> types;
  std::vector<ObjectRecord> objects;
  if (Error err = DecodeRecords(a.Types, line, &types)) return err;
  if (Error err = DecodeRecords(a.Objects, line, &objects)) return err;
  if (a.File) return Malformed("a streamed file line that does not begin with its file");
  if (a.Head) {
    head_ = LintLoadHead{std::move(a.Head->GOROOT), {}};
    for (auto& p : a.Head->Packages) head_->Packages.push_back(LoadedPackage{p.Path, {}, {}, {}, {}, {}, std::move(p.FileNames)});
    return nullptr;
  }
  // The package's files added their records before the package did.
  std::vector<std::shared_ptr<File>> streamedFiles;
  if (trees_) {
    auto [files, err] = trees_->Take(*tables_);
    if (err) return err;
    streamedFiles = std::move(files);
  }
  AppendRecords(*tables_, std::move(types), std::move(objects));
  std::vector<PackageAnswer> one;
  one.push_back(std::move(a.Package));
  Error err;
  if (!ReadPackages(one, &packages_, &err)) return err;
  LoadedPackage& pkg = packages_.back();
  pkg.Files.insert(pkg.Files.begin(), std::make_move_iterator(streamedFiles.begin()),
                   std::make_move_iterator(streamedFiles.end()));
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

// `filesLeft`: file lines came after the last package's line.
template <class Result>
void JoinStreamed(Result& r, std::vector<LoadedPackage>& packages, std::shared_ptr<TypeTables>& tables,
                  bool filesLeft) {
  if (r.Err) return;
  if (filesLeft) {
    r = Result{};
    r.Err = Malformed("streamed answer ends with files outside a package");
    return;
  }
  if (r.Types) AppendRecords(*tables, r.Types->Types, r.Types->Objects);
  r.Types = std::move(tables);
  packages.insert(packages.end(), std::make_move_iterator(r.Packages.begin()),
                  std::make_move_iterator(r.Packages.end()));
  r.Packages = std::move(packages);
}

}  // namespace

void StreamedPackages::Finish(LoadResult& r) { JoinStreamed(r, packages_, tables_, trees_ && !trees_->Empty()); }
void StreamedPackages::Finish(LintLoadResult& r) { JoinStreamed(r, packages_, tables_, trees_ && !trees_->Empty()); }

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
  std::vector<FileAnswer*> answers;
  for (auto& pa : a.Packages) {
    for (auto& fa : pa.Files) answers.push_back(&fa);
  }
  std::vector<std::pair<std::shared_ptr<File>, Error>> made = MakeEachFile(answers, {});
  auto next = made.begin();
  for (auto& pa : a.Packages) {
    ListedPackage p{std::move(pa.ID), std::move(pa.Path), std::move(pa.Name), std::move(pa.GoFiles), {}, {}};
    for (auto& e : pa.Errors) p.Errors.push_back(std::move(e.Text));
    for (auto& fa : pa.Files) {
      auto& [f, err] = *next++;
      LookedUpFile lf;
      if (!ReadLookups(fa, &lf)) {
        PackagesResult bad;
        bad.Err = Malformed("malformed scope lookups of " + fa.Name);
        return bad;
      }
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
