/*
 * Holds the fixed knowledge the Java translator looks things up in: operator names, a forbidden
 * identifier, the index type and ready-made syntax trees for a set of native methods. The tables
 * are built on first use as function-local statics, which C++ initialises once even with several
 * threads, and are never freed, so references to them stay valid until the process ends. natives()
 * and nativeBody() draw on the same entry list and so know the same keys; the first shares its
 * nodes between callers, the second builds new ones. packageOfSource stands apart as a plain text
 * scan.
 */
#include "language/java/symbol/tables.h"

#include <vector>

#include "model/ast/predefined.h"

namespace kelvatrix::language::java::symbol {

namespace mast = ::kelvatrix::model::ast;
using mast::MakeNode;
using mast::Ref;

const Error ErrEnsureReceiversAreNotNil = NewError("receivers of method calls should always be checked to be not nil");
const Error ErrInitializerNotAllowedInInterface = NewError("initializers are not allowed in interfaces");

// Gives the binary operator hidden in a compound assignment: "a >>>= b" looks up ">>>=" and gets
// ">>>". "%=" yields "rem", the same name expressionBinaryOperators uses for "%", and the two
// tables must stay in step. The transparent comparator allows lookups by string view without
// building a string.
const std::map<std::string, std::string, std::less<>>& assignExprOperators() {
  static const auto* table = new std::map<std::string, std::string, std::less<>>{
      {"+=", "+"}, {"-=", "-"},   {"*=", "*"},   {"/=", "/"},   {"&=", "&"},    {"|=", "|"},
      {"^=", "^"}, {"%=", "rem"}, {"<<=", "<<"}, {">>=", ">>"}, {">>>=", ">>>"},
  };
  return *table;
}

const std::map<std::string, std::string, std::less<>>& expressionBinaryOperators() {
  static const auto* table = [] {
    // Filled through a non-const pointer inside the lambda; outside it the table can only be read.
    auto* t = new std::map<std::string, std::string, std::less<>>;
    for (const char* op : {"||", "&&", "|", "&", "^", "<<", ">>", ">>>", "==", "!=", "<", ">", "<=", ">=", "+", "-",
                           "*", "/"}) {
      (*t)[op] = op;
    }
    (*t)["%"] = "rem";
    return t;
  }();
  return *table;
}

// A lone underscore has been a Java keyword since Java 9. The set matches whole names, so "a_b" is
// not affected.
const std::set<std::string, std::less<>>& forbiddenIdentifiers() {
  static const auto* set = new std::set<std::string, std::less<>>{"_"};
  return *set;
}

// Java indexes arrays with int, which is 32 bits wide on every platform.
const Ref<mast::TypePrimitive>& indexType() { return mast::TypeInteger32; }

namespace {

Ref<mast::Variable> variable(const std::string& name, const Ref<mast::Type>& type) {
  auto v = MakeNode<mast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}

// Java object types are written as a pointer to a reference by path, never as the bare reference.
Ref<mast::Type> pointerTo(const std::string& path) {
  return MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(path));
}

Ref<mast::Identifier> id(const std::string& name) { return MakeNode<mast::Identifier>(name); }

// Usable only in an entry that has a receiver, because natives() declares the name "this" just for
// those. It selects the field "value", so here it serves the String entries alone.
Ref<mast::Expression> thisValue() {
  return MakeNode<mast::ExpressionSelect>(id("this"), std::string("value"));
}

// Describes one native method. The statement refers to parameters by name, so each identifier in
// it must match a parameter of the same entry or "this"; nothing here checks that.
struct NativeEntry {
  const char* key;
  Ref<mast::Type> receiver;  // null: static
  std::vector<Ref<mast::Variable>> parameters;
  Ref<mast::Type> result;  // null: none
  Ref<mast::Statement> statement;
};

Ref<mast::Statement> returns(const Ref<mast::Expression>& value) {
  return MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{value});
}

// `name` must be a parameter of the entry that uses the result.
Ref<mast::Expression> convertToString(const std::string& name) {
  return MakeNode<mast::ExpressionConvert>(id(name), mast::TypeString32WithUCS2);
}

// The single list behind natives() and nativeBody(): an entry added here reaches both. Statements
// and variables are new nodes on each call, which nativeBody() relies on.
std::vector<NativeEntry> nativeEntries() {
  const auto& i8 = mast::TypeInteger8;
  const auto& i16 = mast::TypeInteger16;
  const auto& i32 = mast::TypeInteger32;
  const auto& i64 = mast::TypeInteger64;
  const auto& c16 = mast::TypeCharacterUnsigned16;
  const auto& b = mast::TypeBoolean;
  const auto& s = mast::TypeString32WithUCS2;
  // One node serves as the receiver type of all String entries made by the same call.
  auto string = pointerTo("java/lang/String");
  std::vector<NativeEntry> e;
  e.push_back({"java/lang/Byte//toPrimitiveString", nullptr, {variable("b", i8)}, s, returns(convertToString("b"))});
  e.push_back({"java/lang/Character//toPrimitiveString", nullptr, {variable("c", c16)}, s,
               returns(convertToString("c"))});
  e.push_back({"java/lang/Integer//toPrimitiveString", nullptr, {variable("i", i32)}, s,
               returns(convertToString("i"))});
  e.push_back({"java/lang/Long//toPrimitiveString", nullptr, {variable("l", i64)}, s, returns(convertToString("l"))});
  e.push_back({"java/lang/Short//toPrimitiveString", nullptr, {variable("s", i16)}, s,
               returns(convertToString("s"))});
  // Becomes a unary operator in the tree instead of a call.
  e.push_back({"java/lang/Math//sqrt", nullptr, {variable("a", mast::TypeFloat64)}, mast::TypeFloat64,
               returns(MakeNode<mast::ExpressionUnary>(std::string("sqrt"), id("a")))});
  // The hash comes from the receiver's address, not its fields, so two objects with equal contents
  // are not given equal hashes by this body.
  e.push_back({"java/lang/Object//hashCode", pointerTo("java/lang/Object"), {}, i32,
               returns(MakeNode<mast::ExpressionUnary>(std::string("addressOf"), id("this")))});
  // The indexed element is cast so that the returned value has the declared 16-bit character type.
  e.push_back({"java/lang/String//nativeCharAt", string, {variable("index", i32)}, c16,
               returns(MakeNode<mast::ExpressionCast>(MakeNode<mast::ExpressionIndex>(thisValue(), id("index")), c16))});
  // `suffix` is already a primitive string and is used directly, unlike the `str` of
  // nativeIndexOfString.
  e.push_back({"java/lang/String//nativeEndsWith", string, {variable("suffix", s)}, b,
               returns(MakeNode<mast::ExpressionBinary>(std::string("has-suffix"), thisValue(), id("suffix")))});
  e.push_back({"java/lang/String//nativeIndexOfCharacter", string, {variable("ch", c16), variable("fromIndex", i32)},
               i32,
               returns(MakeNode<mast::ExpressionCast>(
                   MakeNode<mast::ExpressionIndexOf>(thisValue(), id("ch"), id("fromIndex")), i32))});
  // `str` is a pointer to a String object, so its "value" has to be selected before the search,
  // just as for the receiver.
  e.push_back({"java/lang/String//nativeIndexOfString", string,
               {variable("str", pointerTo("java/lang/String")), variable("fromIndex", i32)}, i32,
               returns(MakeNode<mast::ExpressionCast>(
                   MakeNode<mast::ExpressionIndexOf>(thisValue(),
                                                     MakeNode<mast::ExpressionSelect>(id("str"), std::string("value")),
                                                     id("fromIndex")),
                   i32))});
  e.push_back({"java/lang/String//nativeReplace", string, {variable("oldChar", c16), variable("newChar", c16)}, s,
               returns(MakeNode<mast::ExpressionReplace>(thisValue(), id("oldChar"), id("newChar"),
                                                         MakeNode<mast::Literal>(i32, std::string("-1"))))});
  // Same tree as nativeReplace; only the parameter types and names differ, strings here and
  // characters there.
  e.push_back({"java/lang/String//nativeReplaceAll", string, {variable("target", s), variable("replacement", s)}, s,
               returns(MakeNode<mast::ExpressionReplace>(thisValue(), id("target"), id("replacement"),
                                                         MakeNode<mast::Literal>(i32, std::string("-1"))))});
  e.push_back({"java/lang/String//nativeStartsWith", string, {variable("prefix", s)}, b,
               returns(MakeNode<mast::ExpressionBinary>(std::string("has-prefix"), thisValue(), id("prefix")))});
  e.push_back({"java/lang/String//nativeSubstring", string,
               {variable("beginIndex", i32), variable("endIndex", i32)}, s,
               returns(MakeNode<mast::ExpressionSlice>(thisValue(), id("beginIndex"), id("endIndex")))});
  // The node itself is the statement: the entry has no result, so nothing is wrapped in a return.
  e.push_back({"java/lang/Kelvatrix//evaluatePartialPath", nullptr, {}, nullptr,
               MakeNode<mast::ExpressionPartialPath>()});
  e.push_back({"java/lang/Kelvatrix//unsupported", nullptr, {}, nullptr, MakeNode<mast::Unsupported>()});
  // Has a result type, unlike the entry before it, and so must return something; the nil literal
  // fits the object pointer.
  e.push_back({"java/lang/Kelvatrix//unsupportedObject", nullptr, {}, pointerTo("java/lang/Object"),
               returns(mast::DefaultNil())});
  e.push_back({"kelvatrix/Kelvatrix//nativeAssume", nullptr, {variable("condition", b)}, nullptr,
               MakeNode<mast::StatementAssume>(id("condition"))});
  // Mirrors nativeAssume in signature; the difference lies in the statement, which asserts the
  // condition instead of assuming it.
  e.push_back({"kelvatrix/Kelvatrix//nativeAssertTrue", nullptr, {variable("condition", b)}, nullptr,
               MakeNode<mast::StatementAssert>(id("condition"))});
  e.push_back({"kelvatrix/Kelvatrix//nativeEvaluatePartialPath", nullptr, {}, nullptr,
               MakeNode<mast::ExpressionPartialPath>()});
  return e;
}

}  // namespace

// Turns each entry into a complete function node, once. Callers share these nodes and must not
// edit them; a body that will be changed has to come from nativeBody().
const std::map<std::string, Ref<mast::Function>, std::less<>>& natives() {
  static const auto* table = [] {
    auto* t = new std::map<std::string, Ref<mast::Function>, std::less<>>;
    for (auto& entry : nativeEntries()) {
      auto f = MakeNode<mast::Function>();
      f->Name = entry.key;
      // Receiver, parameters and result are set only where the entry has them. Object//hashCode,
      // for example, gets a receiver and a result but no parameters, and Math//sqrt has no
      // receiver.
      if (entry.receiver) f->Receiver = variable("this", entry.receiver);
      if (!entry.parameters.empty()) f->Parameters = entry.parameters;
      // The result variable has no name, since the bodies return their value directly.
      if (entry.result) f->Returns = std::vector<Ref<mast::Variable>>{variable("", entry.result)};
      f->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{entry.statement});
      (*t)[entry.key] = f;
    }
    return t;
  }();
  return *table;
}

// Gives null for a key without an entry, so the caller has to test the result. Each call builds
// the full list and searches it from the front, which costs more than a lookup in natives().
Ref<mast::StatementBlock> nativeBody(std::string_view key) {
  // Built anew: completing a method edits its body, which the table's must not see.
  for (auto& entry : nativeEntries()) {
    // Compares the text, not the pointer, because one side is a string view.
    if (entry.key == key) return MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{entry.statement});
  }
  return nullptr;
}

// Scans line by line and does not parse Java: the first line that starts with "package " in its
// first column and has a ";" after a name decides. For "package a.b;" the semicolon is at 11, so 3
// characters from position 8 give "a.b". Text after the semicolon, such as a carriage return or a
// comment, is left out.
std::string packageOfSource(std::string_view source) {
  // Has no step of its own: `at` moves past the newline at the end of the body. An empty source
  // never enters the loop and gives the empty package.
  for (std::size_t at = 0; at < source.size();) {
    std::size_t end = source.find('\n', at);
    std::string_view line = source.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.starts_with("package ")) {
      // At least one character before the first ";" of the line.
      std::size_t semicolon = line.find(';', 9);
      // A line without a fitting semicolon does not end the search; the scan goes on with the next
      // one.
      if (semicolon != std::string_view::npos) return std::string(line.substr(8, semicolon - 8));
    }
    // The last line may lack a newline; it has been examined by now, and there is nothing after
    // it.
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return "";
}

}  // namespace kelvatrix::language::java::symbol
