// The text forms that do not follow the default of nodes.def.

#include <algorithm>
#include <vector>

#include "model/ast/node_support.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "strconv/quote.h"

namespace kelvatrix::model::ast {

namespace {
// Wraps the catalogue error together with the node itself into an internal error and panics with
// it. It never returns, so a String method may end in this call without a return value. The
// const_cast is needed because the String methods are const.
template <class T>
[[noreturn]] void CrashWith(const Error& err, const T& node) {
  PanicWithError(NewInternalError(err, Ref<Node>::FromNode(const_cast<T*>(&node))));
}
}  // namespace

// The form follows the kind of the type: an int literal 5 prints as 5, while a string literal 5 is
// quoted, so the two stay apart in the output.
std::string Literal::String() const {
  if (!Type) CrashWith(ErrTypeNotDefined, *this);
  const auto& k = Type->Kind;
  if (k == "bool" || k == "char" || k == "int" || k == "float") return Value;
  if (k == "string") return strconv::Quote(Value);
  CrashWith(ErrUnknownTypeKind, *this);
}

std::string LiteralComposite::String() const {
  if (!Type) CrashWith(ErrTypeNotDefined, *this);
  return "composite(" + Type->String() + ", [" + JoinNodes(Values) + "])";
}

std::string TypeEnum::String() const {
  std::vector<std::string> entries;
  if (Enumerators) {
    for (const auto& [name, value] : *Enumerators) {
      entries.push_back(name + ": " + (value ? value->String() : "nil"));
    }
  }
  // Sorting the finished entries makes the text independent of the iteration order of Enumerators.
  // Whole entries are compared, so "A1: 2" comes before "A: 1", as '1' sorts before ':'.
  std::sort(entries.begin(), entries.end());
  std::string s = "enum(" + Name + ", {";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) s += ", ";
    s += entries[i];
  }
  return s + "})";
}

std::string TypeGenericInstance::String() const {
  // A raw use is written without arguments, whatever the node holds.
  return "genericInstance(" + NodeText(Type.raw()) + ", [" + (IsRaw ? "" : JoinNodes(TypeArguments)) + "])";
}

std::string TypeWildcard::String() const {
  // A missing bound leaves its place empty but keeps the comma, so an unbounded wildcard gives
  // "wildcard(, )".
  return "wildcard(" + (AncestorOf ? AncestorOf->String() : "") + ", " +
         (DescendantOf ? DescendantOf->String() : "") + ")";
}

std::string StatementDeclaration::String() const {
  std::string types;
  if (Type) {
    for (std::size_t i = 0; i < Type->size(); ++i) {
      if (i > 0) types += ", ";
      // A null entry still prints "nil", which keeps later types at their own position in the
      // list.
      types += (*Type)[i] ? (*Type)[i]->String() : "nil";
    }
  }
  return "declaration([" + JoinTexts(Name) + "], [" + types + "], [" + JoinNodes(Value) + "], " +
         Modifier.String() + ")";
}

std::string Catch::String() const {
  return "catch([" + JoinNodes(Types) + "], " + (Exception ? Exception->Name : "<nil>") + " , " +
         NodeText(Body.raw()) + ")";
}

// Annotations have no text of their own: they print their position.
std::string AnnotationExpression::String() const { return CompactFileRange.String(); }
std::string AnnotationRequestHandler::String() const { return CompactFileRange.String(); }

}  // namespace kelvatrix::model::ast
