/*
 * Turns symbols into JSON and back, orders them, and describes them to the reflection layer and to
 * the table that stores them. The writer and the reader are hand-written, and the reflection
 * descriptor's JSON hooks call them, so a symbol nested in another record takes the same form as
 * one written directly. The linked files depend on this, since the descriptor does not list them
 * as a field. Sorting rests on a comparison that accepts absent symbols, files and functions.
 */
#include "model/symbol.h"

#include <algorithm>
#include <optional>

#include "encoding/raw_message.h"
#include "model/ast/json.h"
#include "reflect/record.h"

namespace kelvatrix::model {

namespace {

using RawObject = std::optional<std::map<std::string, encoding::RawMessage>>;

// An unset key stays as it is; a present one replaces its field.
template <class T>
Error DecodeInto(const RawObject& object, const char* key, T* field) {
  // The optional must hold a map here; UnmarshalJSON returns early for null before it calls this.
  auto it = object->find(key);
  if (it == object->end()) return nullptr;
  return encoding::JSONUnmarshal(it->second.text, field);
}

}  // namespace

encoding::EncodeResult Symbol::MarshalJSON() const {
  std::string out = "{";
  // Appends one key with its value, or hands back the value's error and leaves the text as it was.
  auto member = [&](const char* key, encoding::EncodeResult value) -> Error {
    if (value.err) return value.err;
    // The text starts as a lone brace, so a size above 1 means that a member is already there and
    // a comma is due.
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += value.bytes.empty() ? "null" : value.bytes;
    return nullptr;
  };
  std::string linked = "null";
  // An empty set is written as null, not as an empty object. Otherwise each name becomes a key
  // with an empty object, in the set's sorted order: b.go and a.go give {"a.go":{},"b.go":{}}.
  if (!LinkedFiles.empty()) {
    linked = "{";
    for (const std::string& name : LinkedFiles) {
      if (linked.size() > 1) linked += ',';
      linked += encoding::JSONMarshal(name).bytes + ":{}";
    }
    linked += "}";
  }
  // A braced list is evaluated from left to right, which fixes the order of the keys. All nine
  // members are appended before the loop looks at the first error, and on an error the text built
  // so far is dropped.
  for (Error err : {member("ProjectID", encoding::JSONMarshal(ProjectID)), member("ID", encoding::JSONMarshal(ID)),
                    member("File", encoding::JSONMarshal(File)), member("Function", ast::MarshalNodeJSON(Function.raw())),
                    member("CoverageStructure", encoding::JSONMarshal(CoverageStructure)),
                    member("Packages", encoding::JSONMarshal(Packages)),
                    member("GlobalUsages", encoding::JSONMarshal(GlobalUsages)),
                    member("LinkedFiles", encoding::EncodeResult{linked, nullptr}),
                    member("Metrics", encoding::JSONMarshal(Metrics))}) {
    if (err) return {"", err};
  }
  return {out + "}", nullptr};
}

Error Symbol::UnmarshalJSON(std::string_view data) {
  RawObject object;
  // JSON null leaves the optional empty, which is told apart from an object without keys: the
  // first resets the symbol, the second changes nothing.
  if (Error err = encoding::JSONUnmarshal(data, &object)) return err;
  if (!object) {
    *this = Symbol{};
    return nullptr;
  }
  // Each step returns on its own error, so input that fails part way leaves the fields read before
  // it already replaced.
  if (Error err = DecodeInto(object, "ProjectID", &ProjectID)) return err;
  if (Error err = DecodeInto(object, "ID", &ID)) return err;
  if (Error err = DecodeInto(object, "File", &File)) return err;
  // Function nodes have their own decoder, which also refuses other node kinds; the field is
  // assigned only once decoding has succeeded.
  if (auto it = object->find("Function"); it != object->end()) {
    auto d = ast::UnmarshalJSONFunction(it->second.text);
    if (d.err) return d.err;
    Function = d.value;
  }
  if (Error err = DecodeInto(object, "CoverageStructure", &CoverageStructure)) return err;
  if (Error err = DecodeInto(object, "Packages", &Packages)) return err;
  if (auto it = object->find("GlobalUsages"); it != object->end()) {
    auto d = ast::UnmarshalJSONVariableSlice(it->second.text);
    if (d.err) return d.err;
    GlobalUsages = d.value;
  }
  if (auto it = object->find("LinkedFiles"); it != object->end()) {
    RawObject names;
    if (Error err = encoding::JSONUnmarshal(it->second.text, &names)) return err;
    // The names replace the old set instead of joining it, and a null value leaves the set empty.
    // Only the keys count; their values are ignored.
    LinkedFiles.clear();
    if (names) {
      for (const auto& [name, ignored] : *names) LinkedFiles.insert(name);
    }
  }
  return DecodeInto(object, "Metrics", &Metrics);
}

const reflect::Type* Symbol::ReflectType() {
  // The descriptor is built on the first call and shared afterwards; initialization of a local
  // static is thread-safe.
  static const reflect::Type* t = [] {
    reflect::Type* r = reflect::RecordBuilder<Symbol>("model", "Symbol")
                           .Field<&Symbol::Function>("Function")
                           .Field<&Symbol::ProjectID>("ProjectID")
                           .Field<&Symbol::ID>("ID")
                           .Field<&Symbol::File>("File")
                           .Field<&Symbol::CoverageStructure>("CoverageStructure")
                           .Field<&Symbol::Packages>("Packages")
                           .Field<&Symbol::GlobalUsages>("GlobalUsages")
                           .Field<&Symbol::Metrics>("Metrics")
                           .Build();
    r->hooks.marshalJSON = [](const void* v) { return static_cast<const Symbol*>(v)->MarshalJSON().bytes; };
    // The error text is filled in only on failure, and the result is true on success.
    r->hooks.unmarshalJSON = [](void* v, std::string_view json, std::string* error) {
      Error err = static_cast<Symbol*>(v)->UnmarshalJSON(json);
      if (err) *error = err->Text();
      return err == nullptr;
    };
    return r;
  }();
  return t;
}

int CompareSymbol(const Symbol* a, const Symbol* b) {
  // With one side absent the difference gives the order directly: null against a symbol is 0 - 1 =
  // -1, and two nulls give 0.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (int c = CompareProjectFile(a->File.get(), b->File.get()); c != 0) return c;
  // A symbol without a function compares as if its name were empty, so within one file it comes
  // before the named ones.
  std::string_view na = a->Function ? std::string_view(a->Function->Name) : std::string_view();
  std::string_view nb = b->Function ? std::string_view(b->Function->Name) : std::string_view();
  int c = na.compare(nb);
  // compare may return any positive or negative number; this reduces it to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

void SortSymbolByOrder(std::vector<std::shared_ptr<Symbol>>& symbols) {
  // Symbols that compare equal keep their input order, because the sort is stable.
  std::stable_sort(symbols.begin(), symbols.end(),
                   [](const auto& a, const auto& b) { return CompareSymbol(a.get(), b.get()) < 0; });
}

void Symbol::AdaptTableMap(TableMap& table) const {
  for (const char* column : {"throws", "returns", "packages", "receiver", "parameters", "linked_files",
                             "global_usages", "type_parameters", "coverage_structure"}) {
    table.SetColumnType(column, "bytea");
  }
}

}  // namespace kelvatrix::model
