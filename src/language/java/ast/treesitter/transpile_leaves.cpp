// The leaves of the conversion: identifiers and dotted names, literals, comments,
// tokens and the operator tables. Texts stay as written.

#include <algorithm>
#include <array>
#include <string_view>

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

template <class T>
JRef<T> WithRange(const Node& n) {
  auto out = jast::MakeNode<T>();
  out->Range = RangeOf(n);
  return out;
}

// The whole text must match an entry; a prefix or another letter case does not count.
template <std::size_t N>
bool InTable(const std::array<std::string_view, N>& table, std::string_view text) {
  return std::find(table.begin(), table.end(), text) != table.end();
}

// The size must equal the number of entries. A larger one would pad the array with empty views,
// and InTable would then accept a token with an empty text.
constexpr std::array<std::string_view, 110> kTokenTexts = {
    "!",        "!=",        "%",          "%=",        "&",         "&&",        "&=",       "(",
    ")",        "*",         "*=",         "+",         "++",        "+=",        ",",        "-",
    "--",       "-=",        "->",         ".",         "...",       "/",         "/=",       ":",
    "::",       ";",         "<",          "<<",        "<<=",       "<=",        "=",        "==",
    ">",        ">=",        ">>",         ">>=",       ">>>",       ">>>=",      "?",        "@",
    "@interface", "[",       "]",          "^",         "^=",        "{",         "|",        "|=",
    "||",       "}",         "~",          "abstract",  "assert",    "break",     "byte",     "case",
    "catch",    "char",      "class",      "continue",  "default",   "do",        "double",   "else",
    "enum",     "exports",   "extends",    "final",     "finally",   "float",     "for",      "if",
    "implements", "import",  "instanceof", "int",       "interface", "long",      "module",   "native",
    "new",      "non-sealed", "open",      "opens",     "package",   "permits",   "private",  "protected",
    "provides", "public",    "record",     "requires",  "return",    "sealed",    "short",    "static",
    "strictfp", "switch",    "synchronized", "throw",   "throws",    "to",        "transient", "transitive",
    "try",      "uses",      "volatile",   "while",     "with",      "yield"};

// The operator handlers look only in their own tables, so a new operator needs an entry here even
// if kTokenTexts already has it.
constexpr std::array<std::string_view, 12> kAssignOperators = {"=",  "+=", "-=", "*=",  "/=",  "&=",
                                                               "|=", "^=", "%=", "<<=", ">>=", ">>>="};
// instanceof is not listed, since HandleInstanceOfExpression converts that test from its own node.
constexpr std::array<std::string_view, 19> kBinaryOperators = {"!=", "%",  "&",  "&&", "/",  "*",  "+",
                                                               "-",  "<",  "<<", "<=", "==", ">",  ">=",
                                                               ">>", ">>>", "^", "|",  "||"};
// The texts ++ and -- are in kTokenTexts but not here, so HandleUnaryExpressionOperator reports
// them as unknown.
constexpr std::array<std::string_view, 4> kUnaryOperators = {"+", "-", "!", "~"};

}  // namespace

JRef<jast::Expression> Transpiler::HandleIntegerLiteral(const Node* n, const std::string& text) {
  if (n == nullptr) return nullptr;
  // The last character alone picks the node kind: 10L becomes a long literal and 10 an integer
  // literal. The value stays text with its suffix, so nothing is computed and a number too large
  // for its type passes through unchanged.
  if (!text.empty() && (text.back() == 'l' || text.back() == 'L')) {
    auto out = WithRange<jast::LongLiteralExpr>(*n);
    out->Value = text;
    return out;
  }
  auto out = WithRange<jast::IntegerLiteralExpr>(*n);
  out->Value = text;
  return out;
}

// The text is kept whole and the suffix is not looked at, so 1.5f also becomes a
// DoubleLiteralExpr, with the value 1.5f.
JRef<jast::DoubleLiteralExpr> Transpiler::HandleFloatingPointLiteral(const Node* n, const std::string& text) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::DoubleLiteralExpr>(*n);
  out->Value = text;
  return out;
}

JRef<jast::CharLiteralExpr> Transpiler::HandleCharacterLiteral(const CharacterLiteral* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::CharLiteralExpr>(*n);
  // Drops the quote at each end: a quoted letter of three characters leaves one, and an escaped
  // line break leaves the backslash and the n. The size check matters because size() - 2 is
  // unsigned and would wrap for a shorter text.
  out->Value = n->Value.size() >= 2 ? n->Value.substr(1, n->Value.size() - 2) : std::string();
  return out;
}

JRef<jast::BooleanLiteralExpr> Transpiler::HandleBoolean(const Node* n, bool value) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::BooleanLiteralExpr>(*n);
  out->Value = value;
  return out;
}

JRef<jast::NullLiteralExpr> Transpiler::HandleNullLiteral(const NullLiteral* n) {
  if (n == nullptr) return nullptr;
  return WithRange<jast::NullLiteralExpr>(*n);
}

// The value is joined from the fragments and escapes in source order. Escapes are added as written
// and not decoded, so a tab escape stays a backslash and a t.
JRef<jast::Expression> Transpiler::HandleStringLiteral(const StringLiteral* n) {
  if (n == nullptr) return nullptr;
  std::string value;
  // Set by the first multiline fragment. It picks the node kind at the end and also marks that the
  // line break after the opening delimiter has been dealt with.
  bool textBlock = false;
  for (const NodeRef& child : n->Children) {
    const Node* c = child.get();
    if (const auto* f = As<StringFragment>(c)) {
      value += f->Value;
    } else if (const auto* e = As<EscapeSequence>(c)) {
      value += e->Value;
    } else if (const auto* m = As<MultilineStringFragment>(c)) {
      std::string_view text = m->Value;
      // Only the line break after the opening delimiter belongs to the delimiter; the
      // grammar splits a block at every escape, and a fragment after an escape keeps
      // its leading line break.
      if (!textBlock && !text.empty() && text.front() == '\n') text.remove_prefix(1);
      textBlock = true;
      value += text;
    } else {
      // One unexpected child drops the whole literal, including the text gathered so far, so that
      // no shortened string gets into the tree.
      AddError(ErrUnsupportedNodeType, c);
      return nullptr;
    }
  }
  if (textBlock) {
    auto out = WithRange<jast::TextBlockLiteralExpr>(*n);
    out->Value = std::move(value);
    return out;
  }
  auto out = WithRange<jast::StringLiteralExpr>(*n);
  out->Value = std::move(value);
  return out;
}

JRef<jast::SimpleName> Transpiler::HandleIdentifier(const Identifier* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::SimpleName>(*n);
  out->Identifier = n->Value;
  return out;
}

JRef<jast::Name> Transpiler::HandleIdentifierAsName(const Identifier* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::Name>(*n);
  out->Identifier = n->Value;
  return out;
}

// Recursion follows the scope, so a.b.c becomes the Name c with the qualifier b, which in turn has
// the qualifier a. The outer node takes the range of the whole dotted name.
JRef<jast::Name> Transpiler::HandleScopedIdentifier(const ScopedIdentifier* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::Name>(*n);
  Node* scope = n->Scope.get();
  if (auto* id = As<Identifier>(scope)) {
    out->Qualifier = HandleIdentifierAsName(id);
  } else if (auto* scoped = As<ScopedIdentifier>(scope)) {
    out->Qualifier = HandleScopedIdentifier(scoped);
  } else if (scope != nullptr) {
    // An unknown scope is reported, but the name is still returned, without a qualifier.
    UnknownNode(scope);
  }
  if (n->Name) out->Identifier = n->Name->Value;
  return out;
}

// Accepts a simple or a dotted name. Another kind of node is reported and gives null, so callers
// must expect null for a node that was present.
JRef<jast::Name> Transpiler::HandleAnyName(Node* n) {
  if (n == nullptr) return nullptr;
  if (auto* id = As<Identifier>(n)) return HandleIdentifierAsName(id);
  if (auto* scoped = As<ScopedIdentifier>(n)) return HandleScopedIdentifier(scoped);
  UnknownNode(n);
  return nullptr;
}

JRef<jast::ThisExpr> Transpiler::HandleThis(const This* n) {
  if (n == nullptr) return nullptr;
  return WithRange<jast::ThisExpr>(*n);
}

// This sets the range alone. The TypeName of a qualified form such as Outer.super is not filled in
// here.
JRef<jast::SuperExpr> Transpiler::HandleSuper(const Super* n) {
  if (n == nullptr) return nullptr;
  return WithRange<jast::SuperExpr>(*n);
}

JRef<jast::Comment> Transpiler::HandleBlockComment(const BlockComment* n) {
  if (n == nullptr) return nullptr;
  std::string_view text = n->Value;
  // The delimiters are removed before the test for a documentation comment. An empty comment,
  // slash, two stars, slash, is then empty and stays a BlockComment; testing the raw text for a
  // second star would take it for documentation.
  if (text.size() >= 2 && text.substr(0, 2) == "/*") text.remove_prefix(2);
  if (text.size() >= 2 && text.substr(text.size() - 2) == "*/") text.remove_suffix(2);
  // A star left at the front marks a documentation comment, and it is dropped as well. The comment
  // with the word doc in the fuzz source ends up as doc with a space on either side.
  if (!text.empty() && text.front() == '*') {
    auto out = WithRange<jast::JavadocComment>(*n);
    out->Content = std::string(text.substr(1));
    return out;
  }
  auto out = WithRange<jast::BlockComment>(*n);
  out->Content = std::string(text);
  return out;
}

JRef<jast::LineComment> Transpiler::HandleLineComment(const LineComment* n) {
  if (n == nullptr) return nullptr;
  std::string_view text = n->Value;
  // Just the two slashes go; a space after them stays in the content.
  if (text.size() >= 2 && text.substr(0, 2) == "//") text.remove_prefix(2);
  auto out = WithRange<jast::LineComment>(*n);
  out->Content = std::string(text);
  return out;
}

// Nothing is built from a plain token. The call is a check that reports a text missing from
// kTokenTexts.
void Transpiler::HandleToken(const Token* t) {
  if (t == nullptr) return;
  if (!InTable(kTokenTexts, t->Identifier)) UnknownNode(t);
}

// An unknown operator is reported, yet its text is still returned, so the caller can finish its
// node. A null token gives an empty string and no report. The binary and unary versions below work
// the same way with their own tables.
std::string Transpiler::HandleAssignmentExpressionOperator(const Token* t) {
  if (t == nullptr) return {};
  if (!InTable(kAssignOperators, t->Identifier)) UnknownNode(t);
  return t->Identifier;
}

std::string Transpiler::HandleBinaryExpressionOperator(const Token* t) {
  if (t == nullptr) return {};
  if (!InTable(kBinaryOperators, t->Identifier)) UnknownNode(t);
  return t->Identifier;
}

std::string Transpiler::HandleUnaryExpressionOperator(const Token* t) {
  if (t == nullptr) return {};
  if (!InTable(kUnaryOperators, t->Identifier)) UnknownNode(t);
  return t->Identifier;
}

}  // namespace kelvatrix::language::java::ast::treesitter
