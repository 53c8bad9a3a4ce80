/*
 * Builds terms with their width fixed at construction, and prints them either by a direct
 * recursive walk on one line or through a `Formatter` run.
 */
#include "model/smtlib/term.h"

#include "model/smtlib/formatter.h"

namespace kelvatrix::model::smtlib {

Term::Term() {
  static const std::shared_ptr<const Node> empty = std::make_shared<const Node>();
  node_ = empty;
}

Term Atom(std::string value) {
  auto n = std::make_shared<Term::Node>();
  // The length must be read before the text is moved into the node.
  n->width = value.size();
  n->value = std::move(value);
  if (n->value.empty()) return Term();  // an empty text is no atom: the empty list
  return Term(std::move(n));
}

Term List(std::vector<Term> expressions) {
  auto n = std::make_shared<Term::Node>();
  std::size_t width = 2;
  for (const Term& c : expressions) width += c.Width();
  // One blank goes between neighbours, so n children add n - 1; the guard keeps the unsigned
  // subtraction from wrapping at zero.
  if (!expressions.empty()) width += expressions.size() - 1;
  n->width = width;
  n->children = std::move(expressions);
  return Term(std::move(n));
}

void AppendOneLine(std::string& out, const Term& t) {
  if (t.IsAtom()) {
    out += t.Value();
    return;
  }
  out += '(';
  bool first = true;
  for (const Term& c : t.Children()) {
    if (!first) out += ' ';
    first = false;
    AppendOneLine(out, c);
  }
  out += ')';
}

std::string StringOneLine(const Term& t) {
  std::string out;
  out.reserve(t.Width());
  AppendOneLine(out, t);
  return out;
}

std::string String(const Term& t) {
  Formatter f;
  f.FormatTerm(t);
  return f.String();
}

}  // namespace kelvatrix::model::smtlib
