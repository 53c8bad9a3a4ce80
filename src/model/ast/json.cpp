// What the JSON form of nodes does beyond the generated per-type code: the readings
// of `Nil` and `Literal` that hand out the shared nodes, the map decoder, and the
// enumeration and value decoders, which return errors for unknown texts (the JSON
// comes from editors, files and users' tests, so it must never crash the program).

#include <algorithm>

#include "model/ast/json_support.h"

namespace kelvatrix::model::ast {

namespace jsondetail {

// The inner error is created once and shared by all reports; each report wraps it and carries the
// depth limit as its data.
Error NestedTooDeeply() {
  static const Error err = NewError("syntax tree JSON is nested too deeply");
  return NewInternalError(err, static_cast<Int>(kMaxJSONNodeDepth));
}

void AppendString(std::string& out, std::string_view s) {
  encoding::EncodeResult r = encoding::JSONMarshal(std::string(s));
  out += r.bytes;
}

// The keys are written by hand and must stay in byte order, with Files before Set, as in the rest
// of the JSON form.
Error AppendFileSet(std::string& out, const location::FileSet& files) {
  out += "{\"Files\":";
  if (Error e = AppendValue(out, files.Files)) return e;
  out += ",\"Set\":";
  if (Error e = AppendKeyedMap(out, files.Set, [&](Int v) { return AppendValue(out, v); })) return e;
  out.push_back('}');
  return nullptr;
}

Error AppendDependencies(std::string& out, const Dependencies& deps) {
  // Absent dependencies are written as null, which keeps them distinct from a map without entries.
  if (!deps) {
    out += "null";
    return nullptr;
  }
  return AppendKeyedMap(out, *deps, [&](const std::vector<std::string>& v) { return AppendValue(out, v); });
}

Decoded<Ref<Node>> UnmarshalJSONCustomNil(const Members& m) {
  if (Has(m, "range")) {
    location::CompactFileRange r;
    std::string_view raw = Member(m, "range");
    if (Error e = ReadPlain(raw, &r)) return {nullptr, e};
    // Only a node with a real position gets an object of its own. Writing the range into the
    // shared node would give that position to every other user of it, so a missing range or one
    // without a start yields the shared node unchanged.
    if (r.Start != location::NoCompactFileLocation) {
      auto n = MakeNode<Nil>();
      n->CompactFileRange = r;
      return {n, nullptr};
    }
  }
  return {DefaultNil(), nullptr};
}

// Reads the literal into a fresh node first, since type, value and range are all needed to decide
// whether a shared constant takes its place.
Decoded<Ref<Node>> UnmarshalJSONCustomLiteral(const Members& m) {
  auto n = MakeNode<Literal>();
  auto t = UnmarshalJSONTypePrimitive(Member(m, "Type"));
  if (t.err) return {nullptr, t.err};
  n->Type = std::move(t.value);
  if (Has(m, "Value")) {
    // The reader's own error: a message compared byte for byte elsewhere.
    if (Error e = encoding::JSONUnmarshal(Member(m, "Value"), &n->Value)) return {nullptr, e};
  }
  if (Has(m, "range")) {
    if (Error e = ReadPlain(Member(m, "range"), &n->CompactFileRange)) return {nullptr, e};
  }
  // A bool without a position becomes one of the two shared constants, and the fresh node is
  // dropped. Here a value other than true or false is an error, as no constant stands for it. A
  // bool with a position keeps its own node.
  if (n->Type && n->Type->Kind == "bool" && n->CompactFileRange.Start == location::NoCompactFileLocation) {
    if (n->Value == "true") return {DefaultConstantTrue(), nullptr};
    if (n->Value == "false") return {DefaultConstantFalse(), nullptr};
    return {nullptr, NewInternalError(ErrNotABooleanValue, n->Value)};
  }
  return {n, nullptr};
}

}  // namespace jsondetail

using jsondetail::ReadPlain;
using jsondetail::Wrap;

Decoded<Map<Ref<Expression>>> UnmarshalJSONStringToExpressionMap(std::string_view raw) {
  if (raw.empty()) return {};
  // SplitObject works only inside a checked text, and the members are views into raw. This object
  // must therefore live until the loop is done, so that the nested readers find the same checked
  // text.
  jsondetail::CheckedText checked(raw);
  if (checked.err) return {std::nullopt, Wrap(checked.err, raw)};
  std::optional<jsondetail::Members> members;
  if (Error e = jsondetail::SplitObject(raw, &members)) return {std::nullopt, Wrap(e, raw)};
  // JSON null leaves the members unset and gives a null map without an error, whereas an empty
  // object gives a map with no entries.
  if (!members) return {};
  std::map<std::string, Ref<Expression>> out;
  for (const auto& [k, v] : *members) {
    auto d = UnmarshalJSONExpression(v);
    // The first expression that fails ends the reading, and the entries read so far are dropped.
    if (d.err) return {std::nullopt, d.err};
    out.emplace(k, std::move(d.value));
  }
  return {std::move(out), nullptr};
}

Decoded<Ref<Node>> UnmarshalJSONOfFamily(std::string_view family, std::string_view raw) {
  // The readers return differently typed references; this turns each result into one of a plain
  // node and keeps its error.
  auto widen = [](auto d) { return Decoded<Ref<Node>>{Ref<Node>(d.value), d.err}; };
  if (family == "Annotation") return widen(UnmarshalJSONAnnotation(raw));
  if (family == "Declaration") return widen(UnmarshalJSONDeclaration(raw));
  if (family == "Expression") return widen(UnmarshalJSONExpression(raw));
  if (family == "Statement") return widen(UnmarshalJSONStatement(raw));
  if (family == "Type") return widen(UnmarshalJSONType(raw));
  if (family == "TypeNamed") return widen(UnmarshalJSONTypeNamed(raw));
  // The remaining families have no reader called here, so the text is read as any node and the
  // family is checked afterwards. An absent node passes without that check.
  auto d = UnmarshalJSON(raw);
  if (d.err || !d.value || family == "Node") return d;
  static constexpr std::pair<std::string_view, Family> kOthers[] = {
      {"TypeWithMethods", Family::TypeWithMethods},
      {"DeclarationComposed", Family::DeclarationComposed},
      {"Evaluable", Family::Evaluable},
  };
  for (const auto& [name, f] : kOthers) {
    // A node that was read well but belongs to another family is an error carrying that node, for
    // instance a node that isn't Evaluable where Evaluable was asked for.
    if (name == family && !d.value->IsFamily(f)) {
      return {nullptr, NewInternalError(ErrUnsupportedASTNode, d.value)};
    }
  }
  return d;
}

namespace {
// A text value: the empty text when absent, null leaving it empty.
Decoded<std::string> ReadText(std::string_view raw) {
  Decoded<std::string> d;
  if (!raw.empty()) d.err = ReadPlain(raw, &d.value);
  return d;
}

// Reads a text and accepts it only if the list from known contains it. An absent text reads as
// empty and goes through the same search, so it is refused unless the list has an empty entry. The
// caller chooses the error for unknown texts.
template <class Known>
Decoded<std::string> ReadKind(std::string_view raw, Known known, const Error& unknown) {
  Decoded<std::string> d = ReadText(raw);
  if (d.err) return d;
  auto all = known();
  if (std::find(all.begin(), all.end(), std::string_view(d.value)) == all.end()) {
    return {std::string(), NewInternalError(unknown, d.value)};
  }
  return d;
}

constexpr std::string_view kBranchKinds[] = {"break", "continue", "fallthrough"};
constexpr std::string_view kPrimitiveKinds[] = {"bool", "char", "int", "float", "string"};
}  // namespace

Decoded<ExpressionBinaryOperatorKind> UnmarshalJSONExpressionBinaryOperatorKind(std::string_view raw) {
  return ReadKind(raw, AllExpressionBinaryOperatorKinds, ErrUnknownOperator);
}
Decoded<ExpressionUnaryOperatorKind> UnmarshalJSONExpressionUnaryOperatorKind(std::string_view raw) {
  return ReadKind(raw, AllExpressionUnaryOperatorKinds, ErrUnknownOperator);
}
Decoded<StatementBranchKind> UnmarshalJSONStatementBranchKind(std::string_view raw) {
  // The lambda gives the fixed array the same callable shape as the functions that list the
  // operators, so one template serves both.
  return ReadKind(raw, [] { return std::span<const std::string_view>(kBranchKinds); }, ErrUnknownKind);
}
Decoded<TypePrimitiveKind> UnmarshalJSONTypePrimitiveKind(std::string_view raw) {
  return ReadKind(raw, [] { return std::span<const std::string_view>(kPrimitiveKinds); }, ErrUnknownKind);
}
Decoded<ImportPath> UnmarshalJSONImportPath(std::string_view raw) { return ReadText(raw); }
Decoded<MediaType> UnmarshalJSONMediaType(std::string_view raw) { return ReadText(raw); }

// The number is read into a plain integer and converted only on success, so after an error the
// result keeps its default. An absent text gives 0.
Decoded<RequestMethod> UnmarshalJSONRequestMethod(std::string_view raw) {
  Decoded<RequestMethod> d;
  int64_t v = 0;
  if (!raw.empty()) d.err = ReadPlain(raw, &v);
  if (!d.err) d.value = static_cast<RequestMethod>(v);
  return d;
}

// The modifier is read as one unsigned 32-bit number rather than as a list of names; an absent
// text gives 0, with no bit set.
Decoded<Modifier> UnmarshalJSONModifier(std::string_view raw) {
  Decoded<Modifier> d;
  uint32_t v = 0;
  if (!raw.empty()) d.err = ReadPlain(raw, &v);
  if (!d.err) d.value = Modifier{v};
  return d;
}

Decoded<location::FileSet> UnmarshalJSONFileSet(std::string_view raw) {
  Decoded<location::FileSet> d;
  // The reader's failure is passed on as it reports it.
  if (!raw.empty()) d.err = encoding::JSONUnmarshal(raw, &d.value);
  // A failed reading may have filled part of the set, so it is cleared and the caller never gets
  // half a result beside an error.
  if (d.err) d.value = {};
  return d;
}

namespace {
// Splits the array into raw items and hands each one to the decoder of its kind. An empty text or
// null gives a null list, while [] gives a list with no items.
template <class T, class D>
Decoded<List<T>> ReadValueList(std::string_view raw, D decode) {
  if (raw.empty()) return {};
  std::optional<std::vector<encoding::RawMessage>> items;
  if (Error e = encoding::JSONUnmarshal(raw, &items)) return {std::nullopt, Wrap(e, raw)};
  if (!items) return {};
  std::vector<T> out(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    auto d = decode((*items)[i].text);
    // One bad item fails the whole list: if the second of three can't be read, the third isn't
    // tried and no list is returned.
    if (d.err) return {std::nullopt, d.err};
    out[i] = std::move(d.value);
  }
  return {std::move(out), nullptr};
}
}  // namespace

Decoded<List<MediaType>> UnmarshalJSONMediaTypeSlice(std::string_view raw) {
  return ReadValueList<MediaType>(raw, UnmarshalJSONMediaType);
}
Decoded<List<RequestMethod>> UnmarshalJSONRequestMethodSlice(std::string_view raw) {
  return ReadValueList<RequestMethod>(raw, UnmarshalJSONRequestMethod);
}

}  // namespace kelvatrix::model::ast
