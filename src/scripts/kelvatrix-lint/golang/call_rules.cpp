// The call rules: pattern matches on call expressions, one of them also on the
// type facts. Three of them return false at every call, so that they leave
// nested calls and the function literals within calls alone.

#include <string_view>

#include "scripts/kelvatrix-lint/golang/rules.h"
#include "scripts/kelvatrix-lint/golang/syntax_match.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

// Call only with a matched c, since Args is dereferenced. nullptr stands for a call without
// arguments.
const ast::Node* FirstArg(const QualifiedCall& c) { return c.Args->empty() ? nullptr : c.Args->front(); }

// The type of an expression as the checker writes it; empty without a type fact.
std::string_view TypeText(const Pass& pass, const ast::Node* n) {
  if (!n || !n->Facts || !pass.Prog.Types) return {};
  const ast::TypeRecord* t = pass.Prog.Types->Type(n->Facts->Type);
  return t ? std::string_view(t->String) : std::string_view();
}

}  // namespace

bool ErrorsCreation(const Pass& pass, const ast::Node& node) {
  auto c = QualifiedCallOf(node);
  if (c && c.Qualifier == "fmt" && c.Name == "Errorf" && c.Args->size() == 1) {
    pass.Report(node.Pos, "`fmt.Errorf` should be replaced with `errors.New` if only 1 argument is given.");
  }
  return true;
}

bool FormatCalls(const Pass& pass, const ast::Node& node) {
  auto c = QualifiedCallOf(node);
  // Two arguments mean the format and one value, so `Sprintf("%d", n)` qualifies and a call with a
  // second value does not.
  if (!c || c.Qualifier != "fmt" || c.Name != "Sprintf" || c.Args->size() != 2) return true;
  // The quotes belong to the expected text. The type of the value is not consulted, so an int64 is
  // reported as well as an int.
  if (IsLiteralWritten(pass, FirstArg(c), "\"%d\"")) {
    pass.Report(node.Pos, "Use \"strconv.Itoa\" instead of \"fmt.Sprintf\" for converting an integer to a string");
  } else if (IsLiteralWritten(pass, FirstArg(c), "\"%q\"")) {
    pass.Report(node.Pos, "Use \"strconv.Quote\" instead of \"fmt.Sprintf\" for quoting a single value");
  }
  return true;
}

bool MarkUnnecessaryPrintfs(const Pass& pass, const ast::Node& node) {
  // Other nodes must answer true, or the walk would end before it reached a call. The final false
  // then applies to each call, reported or not, so `f(fmt.Printf("x"))` yields nothing.
  if (!node.Is(ast::NodeKind::CallExpr)) return true;
  auto c = QualifiedCallOf(node);
  // The suffix leaves out the letter that differs in case, so it fits both Printf and Sprintf.
  if (c && c.Qualifier == "fmt" && c.Name.ends_with("rintf") && c.Args->size() == 1) {
    pass.Report(node.Pos,
                "Unnecessary use of `Printf(x)` resp. `Sprintf(x)` since `Print(x)` resp. just using the format "
                "string suffices");
  }
  return false;
}

bool PrintAndPrintlnAreForDebuggingOnly(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::CallExpr)) return true;
  const ast::Node* fun = node.Child(ast::Field::CallExpr_Fun);
  // The match is by name alone, so a function declared in the linted code as `print` is reported
  // too.
  if (std::string_view name = IdentName(fun); name == "print" || name == "println") {
    pass.Report(fun->Pos, "Do not use `print` or `println` calls as they are debugging functions");
  }
  return false;
}

bool RegexShouldUseARawStringLiteral(const Pass& pass, const ast::Node& node) {
  auto c = QualifiedCallOf(node);
  if (!c || c.Qualifier != "regexp") return true;
  if (c.Name != "Compile" && c.Name != "MustCompile" && c.Name != "CompilePOSIX" && c.Name != "MustCompilePOSIX") {
    return true;
  }
  const ast::Node* pattern = FirstArg(c);
  // A backquote as first character marks a raw literal. A pattern given as a variable or a
  // concatenation is no BasicLit and passes.
  if (pattern && pattern->Is(ast::NodeKind::BasicLit) && !pass.File.SourceValue(*pattern).starts_with('`')) {
    pass.Report(pattern->Pos, "Use a raw string literal for regular expression patterns");
  }
  return true;
}

bool UseBytesStringsReplaceAll(const Pass& pass, const ast::Node& node) {
  auto c = QualifiedCallOf(node);
  // The emptiness test has to precede back(). `strings.Replace(s, a, b, 2)` stops here because its
  // last argument is not negated.
  if (!c || c.Name != "Replace" || c.Args->empty() || !IsNegatedIntegerLiteral(c.Args->back())) return true;
  if (c.Qualifier == "bytes") {
    pass.Report(node.Pos, "Instead of `bytes.Replace(x, y, z, -1)` use `bytes.ReplaceAll()`");
  } else if (c.Qualifier == "strings") {
    pass.Report(node.Pos, "Instead of `strings.Replace(x, y, z, -1)` use `strings.ReplaceAll()`");
  }
  return true;
}

bool UseAtoiForParseInt(const Pass& pass, const ast::Node& node) {
  auto c = QualifiedCallOf(node);
  // The count is checked before the indexing. Bit size 0 means int in Go, which is also what Atoi
  // returns, so `ParseInt(s, 10, 64)` is left alone.
  if (c && c.Qualifier == "strconv" && c.Name == "ParseInt" && c.Args->size() == 3 &&
      IsIntegerLiteral(pass, (*c.Args)[1], "10") && IsIntegerLiteral(pass, (*c.Args)[2], "0")) {
    pass.Report(node.Pos, "Instead of `strconv.ParseInt(s, 10, 0)` use `strconv.Atoi(s)`");
  }
  return true;
}

bool UnnecessaryMakes(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::CallExpr)) return true;
  const auto& args = node.Children(ast::Field::CallExpr_Args);
  // A channel is exempt because no composite literal can create one. `make(map[int]int)` is
  // reported; `make([]int, 0)` is not, as it has a second argument.
  if (IdentName(node.Child(ast::Field::CallExpr_Fun)) == "make" && args.size() == 1 && args[0] &&
      !args[0]->Is(ast::NodeKind::ChanType)) {
    pass.Report(node.Pos, "Unnecessary use of `make(T)` since the object can be initialized using a composite literal");
  }
  return false;
}

bool UnnecessaryParenthesis(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::CallExpr)) return true;
  // Each parenthesized argument is reported separately, so `g((a), (b))` gives two findings.
  for (const ast::Node* arg : node.Children(ast::Field::CallExpr_Args)) {
    if (arg && arg->Is(ast::NodeKind::ParenExpr)) pass.Report(arg->Pos, "Parenthesis is unnecessary`");
  }
  return true;
}

bool NoAssertEqualValues(const Pass& pass, const ast::Node& node) {
  auto c = QualifiedCallOf(node);
  if (!c || c.Qualifier != "assert") return true;
  if (c.Name == "EqualValues") {
    pass.Report(node.Pos, "Use assert.Equal instead of assert.EqualValues to avoid implicit conversions");
  } else if (c.Name == "EqualValuesf") {
    pass.Report(node.Pos, "Use assert.Equalf instead of assert.EqualValuesf to avoid implicit conversions");
  }
  return true;
}

bool NoAssertNilForErrors(const Pass& pass, const ast::Node& node) {
  auto c = QualifiedCallOf(node);
  // At least two arguments are needed because the checked value follows the test handle, at index
  // 1.
  if (!c || c.Qualifier != "assert" || c.Args->size() < 2) return true;
  const ast::Node* value = (*c.Args)[1];
  // The type must read exactly `error`; a concrete type implementing it is not reported, nor is a
  // value without a type fact, whose text is empty.
  if ((c.Name != "Nil" && c.Name != "Nilf") || TypeText(pass, value) != "error") return true;
  if (c.Name == "Nil") {
    pass.Report(value->Pos, "Use assert.NoError instead of assert.Nil to increase the readability of outputs");
  } else {
    pass.Report(value->Pos, "Use assert.NoErrorf instead of assert.Nilf to increase the readability of outputs");
  }
  return true;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
