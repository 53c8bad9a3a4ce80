// The documentation rules: they look at every node and return true.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mathutil/unicode_class.h"
#include "scripts/kelvatrix-lint/golang/patterns.h"
#include "scripts/kelvatrix-lint/golang/rules.h"
#include "strconv/utf8.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

// Abbreviations whose period does not end a sentence.
const std::array<std::string_view, 4> periodWhitelist{"e.g.", "etc.", "i.e.", "resp."};

using Documented = std::pair<const ast::Node*, std::string>;  // documentation (may be null), name

// A null node or one that is not an identifier gives an empty name, so callers can pass a child
// without checking it first.
std::string NameOf(const ast::Node* ident) {
  return ident && ident->Is(ast::NodeKind::Ident) ? std::string(ident->Text(ast::Field::Ident_Name)) : std::string();
}

// The documentation comment groups of a declaration node with the names they document.
std::vector<Documented> commentsOfDeclarations(const Pass& pass, const ast::Node& node) {
  // Constants and variables are gathered from the File node, so only those at package level are
  // seen. Types come from their own GenDecl node, which also covers types declared inside
  // functions.
  std::vector<Documented> out;
  switch (node.Kind) {
    case ast::NodeKind::Field:
      if (const auto& names = node.Children(ast::Field::Field_Names); !names.empty()) {
        // Only the first name counts when a field declares several. Embedded fields have no names
        // and add no entry.
        out.emplace_back(pass.File.CommentGroup(node.Number(ast::Field::Field_Doc)), NameOf(names[0]));
      }
      break;
    case ast::NodeKind::File:
      for (const ast::Node* decl : node.Children(ast::Field::File_Decls)) {
        if (!decl || !decl->Is(ast::NodeKind::GenDecl)) continue;
        std::string_view tok = decl->Text(ast::Field::GenDecl_Tok);
        if (tok != "const" && tok != "var") continue;
        // A negative position means that the declaration has no parenthesis.
        bool grouped = decl->Number(ast::Field::GenDecl_Lparen) >= 0;
        for (const ast::Node* spec : decl->Children(ast::Field::GenDecl_Specs)) {
          if (!spec || !spec->Is(ast::NodeKind::ValueSpec)) continue;
          const auto& names = spec->Children(ast::Field::ValueSpec_Names);
          // For a spec such as A, B = 1, 2 there is no single name the comment could start with,
          // so it is left out.
          if (names.size() != 1) continue;
          // In a parenthesised group each spec carries its own comment; without parentheses the
          // comment belongs to the whole declaration.
          std::int64_t doc = grouped ? spec->Number(ast::Field::ValueSpec_Doc) : decl->Number(ast::Field::GenDecl_Doc);
          out.emplace_back(pass.File.CommentGroup(doc), NameOf(names[0]));
        }
      }
      break;
    case ast::NodeKind::FuncDecl:
      out.emplace_back(pass.File.CommentGroup(node.Number(ast::Field::FuncDecl_Doc)),
                       NameOf(node.Child(ast::Field::FuncDecl_Name)));
      break;
    case ast::NodeKind::GenDecl:
      if (node.Text(ast::Field::GenDecl_Tok) == "type") {
        const auto& specs = node.Children(ast::Field::GenDecl_Specs);
        // A group of several types is passed over, because its one comment cannot start with all
        // of their names.
        if (specs.size() == 1 && specs[0] && specs[0]->Is(ast::NodeKind::TypeSpec)) {
          out.emplace_back(pass.File.CommentGroup(node.Number(ast::Field::GenDecl_Doc)),
                           NameOf(specs[0]->Child(ast::Field::TypeSpec_Name)));
        }
      }
      break;
    default:
      break;
  }
  return out;
}

// The first comment of a present, non-empty documentation group.
const ast::Node* FirstComment(const ast::Node* doc) {
  if (!doc) return nullptr;
  const auto& list = doc->Children(ast::Field::CommentGroup_List);
  return list.empty() ? nullptr : list[0];
}

// The callers test for an empty name first, so there is a rune to decode.
char32_t FirstRune(std::string_view name) { return strconv::DecodeRune(name).rune; }

// The test is Unicode's upper case on the first rune, not an ASCII range; a name that starts with
// an underscore counts as unexported.
bool IsExported(std::string_view name) { return !name.empty() && mathutil::IsUpper(FirstRune(name)); }

// Deletes each occurrence of old and goes on from the place of the deletion. The argument must not
// be empty, since an empty string would be found at the same place forever.
void ReplaceAll(std::string& s, std::string_view old) {
  for (std::size_t at = s.find(old); at != std::string::npos; at = s.find(old, at)) s.erase(at, old.size());
}

}  // namespace

// Looks at functions and methods only; an undocumented type passes. Unexported names are skipped
// unless the setting asks for them.
bool DeclarationDocumentation(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::FuncDecl)) return true;
  std::string name = NameOf(node.Child(ast::Field::FuncDecl_Name));
  if (!pass.Config.EnableDeclarationDocumentationOnUnexportedFunctions && !IsExported(name)) return true;
  // The exemption needs all three: no receiver, a Test or Benchmark prefix, and a file name ending
  // in _test.go. A method called TestZ is therefore still reported, and so is TestX in a.go.
  if (node.Child(ast::Field::FuncDecl_Recv) == nullptr && (name.starts_with("Test") || name.starts_with("Benchmark"))) {
    const ast::Node* root = pass.File.Root();
    if (root && pass.File.PositionOf(root->Number(ast::Field::File_Package)).Filename.ends_with("_test.go")) return true;
  }
  // The presence of a comment group is enough here; its wording is left to the two rules below.
  if (node.Number(ast::Field::FuncDecl_Doc) >= 0) return true;
  pass.Report(node.Pos, "This declaration should be documented");
  return true;
}

// Judges the first comment of each group, line or block. Declarations without documentation are
// skipped, so they are left to DeclarationDocumentation.
bool DocumentationMustStartWithName(const Pass& pass, const ast::Node& node) {
  for (const auto& [doc, name] : commentsOfDeclarations(pass, node)) {
    const ast::Node* first = FirstComment(doc);
    if (!first) continue;
    std::string text = pass.File.SourceValue(*first);
    if (IsWhitelistedComment(text)) continue;
    auto m = FindSubmatch(*pass.Re.LineOrBlockComment, text);
    // When the pattern does not match, the content stays empty and the comment is reported.
    std::string content = m.size() > 2 ? m[2] : std::string();
    // The space makes the name a whole word: for Bar, both "Bar." and "Barrel is" fail, while "Bar
    // is" passes.
    if (!content.starts_with(name + " ")) {
      pass.Report(first->Number(ast::Field::Comment_Slash),
                  "The documentation of a declaration should start with the name of the declaration.");
    }
  }
  return true;
}

bool DocumentationNewLines(const Pass& pass, const ast::Node& node) {
  for (const auto& [doc, name] : commentsOfDeclarations(pass, node)) {
    const ast::Node* first = FirstComment(doc);
    if (!first) continue;
    std::string text = pass.File.SourceValue(*first);
    // Only line comments that already start with the name are examined, so block comments drop out
    // here. No space is required after the name, unlike in the rule above.
    if (!text.starts_with("// " + name)) continue;
    // The abbreviations must go before the pattern runs, or "e.g. That" would look like the end of
    // one sentence and the start of the next. The text is a local copy, so the source stays as it
    // is.
    for (auto abbreviation : periodWhitelist) ReplaceAll(text, abbreviation);
    if (Matches(*pass.Re.MultipleSentencesRe, text)) {
      pass.Report(first->Number(ast::Field::Comment_Slash),
                  "The first line in a documentation string should consist of a single sentence");
    }
  }
  return true;
}

// Walks the methods in source order and stops at the first entry that is embedded or starts with a
// lower-case letter; exported methods after it are not looked at.
bool InterfaceMethods(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::InterfaceType)) return true;
  const ast::Node* methods = node.Child(ast::Field::InterfaceType_Methods);
  if (!methods) return true;
  for (const ast::Node* field : methods->Children(ast::Field::FieldList_List)) {
    if (!field) break;
    const auto& names = field->Children(ast::Field::Field_Names);
    if (names.empty()) break;
    std::string name = NameOf(names[0]);
    // The empty test has to come first because FirstRune needs a non-empty name.
    if (name.empty() || mathutil::IsLower(FirstRune(name))) break;
    if (field->Number(ast::Field::Field_Doc) < 0) {
      pass.Report(names[0]->Pos, "Methods that are exported in interfaces should be documented.");
    }
  }
  return true;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
