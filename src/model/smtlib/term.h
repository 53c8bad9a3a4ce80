#pragma once
// SMT-LIB v2 expressions as a small immutable tree of atoms and lists. Terms are
// shared freely: a subterm may sit in many parents, and the operator atoms are single
// package-wide terms.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kelvatrix::model::smtlib {

/// One SMT-LIB s-expression: an atom (non-empty `Value`) or a list of terms. Its
/// one-line width is computed once at construction, so the printer decides between
/// one line and several in constant time.
class Term {
 public:
  /// The empty list "()".
  Term();

  /// The atom's text exactly as printed; empty for a list.
  const std::string& Value() const { return node_->value; }
  /// The list's elements; empty for an atom.
  const std::vector<Term>& Children() const { return node_->children; }
  /// Byte length of the one-line form.
  std::size_t Width() const { return node_->width; }
  /// Whether the term is an atom (its `Value` is not empty).
  bool IsAtom() const { return !node_->value.empty(); }
  /// Whether both handles refer to the very same term (identity, not text).
  bool SameAs(const Term& other) const { return node_ == other.node_; }

 private:
  struct Node {
    std::string value;
    std::vector<Term> children;
    std::size_t width = 2;
  };
  explicit Term(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;

  friend Term Atom(std::string value);
  friend Term List(std::vector<Term> expressions);
};

/// The atom of a text; its width is the text's byte length.
Term Atom(std::string value);

/// The list of the given terms in the given order.
Term List(std::vector<Term> expressions);
inline Term List(std::initializer_list<Term> expressions) {
  return List(std::vector<Term>(expressions));
}

/// Whether the term is an atom.
inline bool IsAtom(const Term& t) { return t.IsAtom(); }

/// The pretty form: lists of width 80 and more are broken, child per line.
std::string String(const Term& t);

/// The one-line form.
std::string StringOneLine(const Term& t);

/// Appends the one-line form of `t` to `out`.
void AppendOneLine(std::string& out, const Term& t);

}  // namespace kelvatrix::model::smtlib
