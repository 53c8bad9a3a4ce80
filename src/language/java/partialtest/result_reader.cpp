/*
 * Turns what a driver's run printed into model data: the report of an uncaught exception becomes a
 * critical problem, and a JSON value becomes an expression of the function's result type.
 * parseAndCompleteTest prepares the text, has it parsed as one JSON value and passes it to a
 * Reader, which descends along the type and not along the JSON, so the type decides which shape is
 * accepted. Classes are looked up in the caller's scope, where their names must already resolve.
 * The first error ends the whole read and is handed up through ExpressionResult.
 */
#include "language/java/partialtest/result_reader.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "encoding/json.h"
#include "language/java/partialtest/exception_messages.h"
#include "mathutil/go_float.h"
#include "model/ast/member_cache.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::java::partialtest {

namespace {

namespace m = model::ast;
using encoding::RawMessage;

// Results nest no deeper than this (the driver's own recursion gives out earlier).
constexpr int kMaxResultDepth = 1000;

// The launcher's report of an uncaught exception, up to the class's simple name.
constexpr std::string_view kUncaughtExceptionPrefix = "Exception in thread \"main\" java.lang.";

ExpressionResult fail(Error err) { return {nullptr, std::move(err)}; }

// The first byte of a JSON value's text: its kind.
char kindOf(const RawMessage& value) {
  for (char c : value.text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
  }
  // Text that is empty or all white space has no kind; '\0' equals none of the characters that the
  // readers test for.
  return '\0';
}

// Accepts an optional sign and at least one digit, with no limit on size. "-12" passes; "-", "3.0"
// and "1e3" do not.
bool isInteger(std::string_view text) {
  std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (at == text.size()) return false;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
  }
  return true;
}

// Gson writes NaN and the infinities as bare words, which JSON does not have; they
// become the model's texts of those values, as strings.
std::string quoteSpecialFloatingPointValues(std::string_view text) {
  // A word is matched at its first byte, so "-Infinity" is taken whole at its minus sign. Without
  // that entry the minus would be left standing before "+Inf".
  static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
      {"NaN", "\"NaN\""}, {"-Infinity", "\"-Inf\""}, {"Infinity", "\"+Inf\""}};
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Inside a string nothing is replaced, so a Java string with the text NaN stays as it is. A
    // backslash takes the next byte along, so an escaped quote does not end the string.
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) {
        out += text[++i];
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') inString = true;
    bool replaced = false;
    for (const auto& [word, quoted] : kWords) {
      if (text.substr(i).starts_with(word)) {
        out += quoted;
        // The loop adds one more: for "NaN" at 0, i becomes 2 here and the next byte looked at is
        // 3.
        i += word.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += c;
  }
  return out;
}

// The literal text of a JSON number for a primitive kind.
std::pair<std::string, Error> numberText(std::string_view text, const m::TypePrimitive& primitive) {
  bool isFloat = primitive.Kind == "float";
  // Integers keep their digits as text. Through a double, 9007199254740993 would turn into
  // 9007199254740992.
  if (!isFloat && isInteger(text)) return {std::string(text), nullptr};
  // Reached by every floating point value and by integers not written as plain digits, such as
  // 1e3, which becomes "1000". 32-bit values are parsed with 64 bits too, so 0.1 stays "0.1" and
  // does not pick up the digits of the widened float.
  auto parsed = mathutil::ParseGoFloat(text, 64);
  if (parsed.err) return {"", NewInternalError(parsed.err, std::string(text))};
  std::string out = mathutil::FormatGoFloat(parsed.value, 'f', -1, 64);
  // Keeps a floating point literal recognizable as one: 3 is formatted as "3" and becomes "3.0".
  if (isFloat && isInteger(out)) out += ".0";
  return {std::move(out), nullptr};
}

// Reads one JSON value by recursion over its type. It holds a reference to the scope, which
// therefore has to outlive it, and counts the nesting across all the levels.
class Reader {
 public:
  explicit Reader(m::Scope& scope) : scope(scope) {}

  ExpressionResult read(const RawMessage& value, const m::Ref<m::Type>& t) {
    // Pointers count as levels as well, so an object behind a pointer takes two. The count is not
    // taken back here, since a failure ends the whole read and parseExpression starts each read
    // with a new Reader.
    if (++depth > kMaxResultDepth) return fail(NewInternalError(ErrMalformedData, std::string("result nests too deeply")));
    ExpressionResult out = readValue(value, t);
    --depth;
    return out;
  }

 private:
  m::Scope& scope;
  int depth = 0;

  ExpressionResult readValue(const RawMessage& value, const m::Ref<m::Type>& t);
  ExpressionResult primitive(const RawMessage& value, const m::Ref<m::TypePrimitive>& p);
  ExpressionResult array(const RawMessage& value, const m::Ref<m::Type>& t, const m::Ref<m::TypeArray>& a);
  ExpressionResult enumeration(const RawMessage& value, const m::Ref<m::Type>& t, const m::Ref<m::TypeEnum>& e);
  ExpressionResult object(const RawMessage& value, const m::Ref<m::Type>& t);
};

ExpressionResult Reader::readValue(const RawMessage& value, const m::Ref<m::Type>& t) {
  // `resolved` serves only to choose the branch. Literals keep `t`, so they name the type as it
  // was declared.
  auto [resolved, err] = m::resolve(scope, t, m::kAliasesAndVariadic);
  if (err) return fail(err);
  // Only null begins with a small n. It is handled before the branches below because it fits any
  // type: an interface gives nil, anything else the zero value of its type.
  if (kindOf(value) == 'n') {
    auto [isInterface, ierr] = m::IsInterface(scope, resolved);
    if (ierr) return fail(ierr);
    if (isInterface) return {m::DefaultNil(), nullptr};
    auto [zero, zerr] = m::ZeroValue(scope, t);
    return {zero, zerr};
  }
  if (auto p = m::As<m::TypePrimitive>(resolved)) return primitive(value, p);
  if (auto a = m::As<m::TypeArray>(resolved)) return array(value, t, a);
  if (auto e = m::As<m::TypeEnum>(resolved)) return enumeration(value, t, e);
  // JSON knows no pointers, so the same value is read once more as the type pointed to and the
  // outcome is wrapped in "&". A null has already been dealt with above.
  if (auto p = m::As<m::TypePointer>(resolved)) {
    ExpressionResult pointee = read(value, p->Type);
    if (pointee.Err) return pointee;
    return {m::MakeNode<m::ExpressionUnary>(std::string("&"), pointee.Expression), nullptr};
  }
  if (m::As<m::TypeStruct>(resolved) || m::As<m::TypeGenericInstance>(resolved)) return object(value, t);
  return fail(NewInternalError(ErrUnsupportedType, t));
}

ExpressionResult Reader::primitive(const RawMessage& value, const m::Ref<m::TypePrimitive>& p) {
  switch (kindOf(value)) {
    case '"': {
      std::string text;
      if (Error err = encoding::JSONUnmarshal(value.text, &text)) return fail(err);
      // A Java char is written as the string of that one character; the model's
      // literal holds its code.
      if (p->Kind == "char") {
        // Exactly one character has to fill the whole string, and its code must fit Java's 16
        // bits. For "é" the width is 2, equal to the size of the text, and the literal becomes
        // "233"; "ab" or an empty string fails.
        strconv::DecodedRune decoded = strconv::DecodeRune(text);
        if (text.empty() || decoded.width != text.size() || decoded.rune > 0xFFFF) {
          return fail(NewInternalError(ErrMalformedData, value.text));
        }
        text = std::to_string(static_cast<uint32_t>(decoded.rune));
      }
      // This is also the way of the quoted special values: "NaN", "+Inf" and "-Inf" become
      // literals with just that text.
      return {m::MakeNode<m::Literal>(p, text), nullptr};
    }
    case 't':
    case 'f':
      return {m::MakeNode<m::Literal>(p, kindOf(value) == 't' ? "true" : "false"), nullptr};
    case '[':
    case '{':
      return fail(NewInternalError(ErrMalformedData, value.text));
    default: {
      auto [text, err] = numberText(value.text, *p);
      if (err) return fail(err);
      return {m::MakeNode<m::Literal>(p, text), nullptr};
    }
  }
}

ExpressionResult Reader::array(const RawMessage& value, const m::Ref<m::Type>& t, const m::Ref<m::TypeArray>& a) {
  std::optional<std::vector<RawMessage>> elements;
  // The optional tells a list that was read from one that was not; an empty array still counts as
  // read.
  if (kindOf(value) != '[' || encoding::JSONUnmarshal(value.text, &elements) || !elements) {
    return fail(NewInternalError(ErrMalformedData, value.text));
  }
  auto literal = m::MakeNode<m::LiteralComposite>();
  literal->Type = t;
  // An empty array is a literal whose Values stay unset, not one with an empty list.
  if (elements->empty()) return {literal, nullptr};
  literal->Values.emplace();
  for (const auto& element : *elements) {
    ExpressionResult read = this->read(element, a->Type);
    if (read.Err) return read;
    literal->Values->push_back(read.Expression);
  }
  return {literal, nullptr};
}

ExpressionResult Reader::enumeration(const RawMessage& value, const m::Ref<m::Type>& t, const m::Ref<m::TypeEnum>& e) {
  std::string name;
  // A constant counts only by its name, so a number or a name that the enum lacks is malformed.
  if (kindOf(value) != '"' || encoding::JSONUnmarshal(value.text, &name) || !e->Enumerators ||
      !e->Enumerators->count(name)) {
    return fail(NewInternalError(ErrMalformedData, value.text));
  }
  auto literal = m::MakeNode<m::LiteralComposite>();
  literal->Type = t;
  literal->Values = std::vector<m::Ref<m::Expression>>{m::MakeNode<m::Literal>(m::TypeString32WithUCS2, name)};
  return {literal, nullptr};
}

ExpressionResult Reader::object(const RawMessage& value, const m::Ref<m::Type>& t) {
  m::GenericInstanceAndStruct resolved = m::ResolveGenericInstanceAndStruct(scope, t);
  if (resolved.err) return fail(resolved.err);
  // An interface has no fields to build a value from, so for it only null can be read, and that is
  // settled in readValue.
  if (!resolved.structure || resolved.structure->IsInterface()) return fail(NewInternalError(ErrUnsupportedType, t));
  std::optional<std::map<std::string, RawMessage>> members;
  if (kindOf(value) == '{') {
    if (Error err = encoding::JSONUnmarshal(value.text, &members)) return fail(err);
  } else if (resolved.structure->Name == "java/lang/String") {
    // A string may come as plain text; it is brought into the form {"value": ...}, so that both
    // spellings take the same path from here on.
    members = std::map<std::string, RawMessage>{{"value", value}};
  } else {
    return fail(NewInternalError(ErrMalformedData, value.text));
  }
  (*members)["@java/lang/Object"] = RawMessage{"{}"};

  // The superclass part is among the fields, named "@" and its path. The empty object entered
  // above serves the part of java/lang/Object, so the JSON need not contain it.
  auto [fields, err] = m::Fields(scope, t);
  if (err) return fail(err);
  auto literal = m::MakeNode<m::LiteralComposite>();
  literal->Type = t;
  if (!fields || fields->empty()) return {literal, nullptr};
  if (resolved.instance) {
    // Puts the instance's type arguments into the scope, so that a field of type T can be read.
    // From here to ScopeExit an error must leave the loop by `break`; a return would keep the
    // arguments in the scope.
    if (Error visitErr = resolved.instance->ScopeVisit(scope)) return fail(visitErr);
  }
  literal->Values.emplace();
  ExpressionResult out{literal, nullptr};
  // The class's fields lead, not the JSON's members: a field without a member is malformed, a
  // member without a field is passed over, and the values come in the order of the fields.
  for (const auto& field : *fields) {
    auto member = members->find(field->Name);
    if (member == members->end()) {
      out = fail(NewInternalError(ErrMalformedData, value.text));
      break;
    }
    ExpressionResult read = this->read(member->second, field->Type);
    if (read.Err) {
      out = read;
      break;
    }
    literal->Values->push_back(m::MakeNode<m::ExpressionFieldValue>(field->Name, read.Expression));
  }
  if (resolved.instance) resolved.instance->ScopeExit(scope);
  return out;
}

}  // namespace

// A new Reader for each call, so the nesting count starts at zero.
ExpressionResult parseExpression(m::Scope& scope, const RawMessage& value, const m::Ref<m::Type>& t) {
  return Reader(scope).read(value, t);
}

// Looks for the launcher's report anywhere in the output and takes the first row that fits, so the
// order of the table decides between rows that both match. A match returns null, since an
// exception of the tested function is a valid outcome; without one, the whole output goes into the
// error.
Error parseException(model::AnalyzeTest& test, std::string_view output) {
  for (const auto& row : JavaExceptionMessages()) {
    if (output.find(std::string(kUncaughtExceptionPrefix) + row.Exception) == std::string_view::npos) continue;
    if (!test.Test) test.Test = std::make_shared<model::ProjectTest>();
    if (!test.Test->Result) test.Test->Result = std::make_shared<model::ProjectTestResult>();
    auto problem = std::make_shared<model::AnalyzeProblem>();
    problem->Message = row.Message;
    problem->Severity = ProblemSeverityCritical;
    // Replaces the problems that were there before, so exactly one remains.
    test.Test->Result->Problems = {problem};
    return nullptr;
  }
  return NewInternalError(ErrInternalPartialTestExecutionFailure, std::string(output));
}

Error parseAndCompleteTest(m::Scope& scope, model::AnalyzeTest& test, std::string_view output) {
  // Symbol, its function and test.Test have to be set by the caller; only the result is created
  // when it is missing.
  const auto& function = test.Symbol->Function;
  const auto& results = function->Returns;
  if (results && results->size() > 1) return NewInternalError(ErrUnsupportedNode, reflect::Any(results));
  // For a void function the output is not looked at, and the test is left unchanged.
  if (!results || results->empty()) return nullptr;
  if (!test.Test->Result) test.Test->Result = std::make_shared<model::ProjectTestResult>();
  if (output.ends_with('\n')) output.remove_suffix(1);
  RawMessage value;
  // The quoting has to come first, as the bare words are not JSON. Parsing into a RawMessage
  // checks that the text is one complete value, which makes lines printed by the tested function
  // fail here.
  if (Error err = encoding::JSONUnmarshal(quoteSpecialFloatingPointValues(output), &value)) return err;
  ExpressionResult read = parseExpression(scope, value, (*results)[0]->Type);
  if (read.Err) return read.Err;
  auto& result = *test.Test->Result;
  result.Data.ReturnArguments = std::vector<m::Ref<m::Expression>>{read.Expression};
  // The test is verified while its expressions still carry their types; only then are those
  // removed that the function's signature already gives, first from the arguments and then from
  // the result.
  if (Error err = test.Test->Verify(scope, test.Symbol.get())) return err;
  if (Error err = test.Test->Data.RemoveRedundantTypes(scope, *function)) return err;
  return result.Data.RemoveRedundantTypes(scope, *function);
}

}  // namespace kelvatrix::language::java::partialtest
