/*
 * Turns the raw answer of the solver into a result, a table of values and a table of model
 * definitions. The first line decides the outcome; only after "sat" are up to two groups read,
 * first the values and then the model. Model bodies then replace the values of the same name.
 * Every failure returns a fresh output, so nothing read before it reaches the caller.
 */
#include "parser/smtlibv2/output.h"

#include "model/errors/internal_error.h"
#include "model/errors/catalogue.h"
#include "parser/smtlibv2/errors.h"
#include "parser/smtlibv2/group_reader.h"

namespace kelvatrix::parser {

namespace {

// Folds ASCII letters only, independent of the locale. The length check also keeps `b[i]` in
// range.
bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && detail::IsAnswerSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && detail::IsAnswerSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

SMTLibv2Output failure(Error err) {
  SMTLibv2Output out;
  out.err = std::move(err);
  return out;
}

SMTLibv2Output failure(const Error& err, reflect::Any data) {
  return failure(NewInternalError(err, std::move(data)));
}

// The get-value answer: ((name value) ...). The first pair of a name wins.
Error readValues(const Item& group, std::map<std::string, Item>& values) {
  for (const Item& pair : group.Items()) {
    // The size is checked before `pair[0]` is touched, since indexing an item does no bounds
    // check.
    if (!pair.IsList() || pair.Size() != 2) return NewInternalError(ErrNotAKeyValuePair, pair);
    if (!pair[0].IsText()) return NewInternalError(ErrKeyIsNotAString, pair);
    values.emplace(pair[0].Text(), pair[1]);
  }
  return nullptr;
}

// The model: ((define-fun name params sort body) ...). A later definition wins.
Error readModel(const Item& group, std::map<std::string, Item>& mappings) {
  for (const Item& def : group.Items()) {
    // The order of the tests matters: the size test guards the indexing after it.
    if (!def.IsList() || def.Size() != 5 || !def[0].Is("define-fun") || !def[1].IsText()) {
      return NewInternalError(ErrNotAFunction, def);
    }
    // Keyword and name are dropped, so (define-fun x () Int 1) is stored under x as (() Int 1),
    // with the body at index 2.
    mappings.insert_or_assign(def[1].Text(), ListItem({def[2], def[3], def[4]}));
  }
  return nullptr;
}

}  // namespace

SMTLibv2Output ParseSMTLibv2Output(std::string_view output) {
  std::size_t lineEnd = output.find('\n');
  // Without a newline `lineEnd` is npos and the header is the whole output. It is not trimmed, so
  // "sat " is not recognised.
  std::string_view header = output.substr(0, lineEnd);
  bool hasRest = lineEnd != std::string_view::npos;
  std::string_view rest = hasRest ? output.substr(lineEnd + 1) : std::string_view();

  if (equalFold(header, "timeout")) return failure(ErrTimeout, std::string(output));
  // Must come before the error test: after "unsat", requests for values or a model are answered
  // with error lines, which are expected here.
  if (equalFold(header, "unsat")) return {};
  if (equalFold(header, "unknown")) return failure(ErrResultUnknown, std::string(output));
  if (header.starts_with("(error") || rest.starts_with("(error")) {
    return failure(ErrErroredFormula, std::string(output));
  }
  if (!equalFold(header, "sat")) return failure(ErrResultHeaderNotFound, std::string(output));

  SMTLibv2Output out;
  out.sat = true;
  rest = trimSpace(rest);
  if (rest.empty()) return out;

  detail::GroupResult values = detail::ReadGroup(rest, 0);
  if (values.err) return failure(values.err);
  if (Error err = readValues(values.group, out.values)) return failure(err);

  // `values.end` counts from the start of `rest`, so the cut has to be made on the same view.
  std::string_view after = trimSpace(rest.substr(values.end));
  if (!after.empty()) {
    detail::GroupResult model = detail::ReadGroup(after, 0);
    if (model.err) return failure(model.err);
    if (Error err = readModel(model.group, out.mappings)) return failure(err);
  }

  // With a model, values come from the model's definitions. The solver leaves out
  // of its model constants that preprocessing eliminated; their get-value answer
  // stands.
  if (!out.mappings.empty()) {
    // Only names already asked for are updated; definitions of other names stay in `mappings`
    // alone.
    for (auto& [name, value] : out.values) {
      auto it = out.mappings.find(name);
      if (it == out.mappings.end()) continue;
      if (!it->second.IsList() || it->second.Size() != 3) {
        return failure(ErrInvalidEncodingForData, it->second);
      }
      value = it->second[2];
    }
  }
  return out;
}

}  // namespace kelvatrix::parser
