/*
 * Prints Java types, from primitives and arrays to class types, wildcards and type parameters.
 * FormatTypeKind handles `var` itself; for the rest it consumes the whitespace up to where the
 * type begins in the source, then FormatTypeSequence writes the tokens. Types nested inside others
 * are printed through FormatNode again.
 */
#include "language/java/ast/boxed_types.h"
#include "language/java/ast/printer_formats.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast {

namespace {

// Looks the keyword up in the table and falls back to lowering the ASCII letters of the name, so a
// name spelled `FLOAT` without an entry would print as `float`.
Error FormatPrimitive(Formatter& f, PrimitiveType& p) {
  const auto& keywords = JavaPrimitiveTypeToTypeKind();
  auto it = keywords.find(p.Type.String());
  if (it != keywords.end()) {
    f.Write(it->second);
    return nullptr;
  }
  std::string lower = p.Type.String();
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  f.Write(lower);
  return nullptr;
}

Error FormatTypeSequence(Formatter& f, Node& n) {
  switch (n.KindOf()) {
    case NodeKind::ArrayType:
      // The component comes first, so nested arrays gain their brackets from the inside out:
      // `int`, then `int[]`, then `int[][]`.
      KVX_JAVA_TRY(f.FormatNode(Required(static_cast<ArrayType&>(n).ComponentType, "component type of array type")));
      f.Write("[]");
      return nullptr;
    case NodeKind::ClassOrInterfaceType: {
      auto& t = static_cast<ClassOrInterfaceType&>(n);
      KVX_JAVA_TRY(FormatAnnotations(f, t.Annotations, true));
      if (t.Scope) {
        KVX_JAVA_TRY(f.FormatNode(t.Scope));
        f.Write(".");
      }
      KVX_JAVA_TRY(f.FormatNode(Required(t.Name, "name of class type")));
      // The test is for presence, not for content: a present but empty list must print `<>`, as in
      // `new ArrayList<>()`.
      if (t.TypeArguments) KVX_JAVA_TRY(FormatTypeArguments(f, t.TypeArguments));
      return nullptr;
    }
    case NodeKind::IntersectionType:
      return FormatSeparated(f, static_cast<IntersectionType&>(n).Elements, " & ", false);
    case NodeKind::PrimitiveType:
      return FormatPrimitive(f, static_cast<PrimitiveType&>(n));
    case NodeKind::TypeParameter: {
      auto& t = static_cast<TypeParameter&>(n);
      KVX_JAVA_TRY(f.FormatNode(Required(t.Name, "name of type parameter")));
      if (t.TypeBound && !t.TypeBound->empty()) {
        f.Write(" extends ");
        KVX_JAVA_TRY(FormatSeparated(f, t.TypeBound, " & ", false));
      }
      return nullptr;
    }
    case NodeKind::UnionType: {
      auto& u = static_cast<UnionType&>(n);
      // An empty union would print as no type at all, so it is reported as a missing part.
      if (!u.Elements || u.Elements->empty()) RequiredMissing("elements of union type");
      return FormatSeparated(f, u.Elements, " | ", false);
    }
    case NodeKind::UnknownType:
      return nullptr;
    case NodeKind::VoidType:
      f.Write("void");
      return nullptr;
    case NodeKind::WildcardType: {
      auto& w = static_cast<WildcardType&>(n);
      f.Write("?");
      if (w.ExtendedType) {
        f.Write(" extends ");
        KVX_JAVA_TRY(f.FormatNode(w.ExtendedType));
      }
      if (w.SuperType) {
        f.Write(" super ");
        KVX_JAVA_TRY(f.FormatNode(w.SuperType));
      }
      return nullptr;
    }
    default:
      PanicWith("not a type kind: " + std::string(NodeKindName(n.KindOf())));
  }
}

}  // namespace

// Picks b only when it has a positive position strictly before a. With a at 5:10, b at 5:3 or 4:20
// wins, while b at 5:10 or 0:0 leaves a. A null a stays null even if b is set.
std::shared_ptr<Range> EarlierBegin(const std::shared_ptr<Range>& a, const std::shared_ptr<Range>& b) {
  if (a == nullptr || b == nullptr || b->BeginLine <= 0 || b->BeginColumn <= 0) return a;
  if (b->BeginLine < a->BeginLine || (b->BeginLine == a->BeginLine && b->BeginColumn < a->BeginColumn)) return b;
  return a;
}

// Annotations are printed ahead of a class type, so its text may begin before its own range. With
// the type at 3:8 and its first annotation at 3:1, the annotation's range is returned.
std::shared_ptr<Range> WrittenBegin(Node& n) {
  std::shared_ptr<Range> r = n.NodeRange();
  if (r == nullptr || n.KindOf() != NodeKind::ClassOrInterfaceType) return r;
  const auto& annotations = static_cast<ClassOrInterfaceType&>(n).Annotations;
  if (!annotations || annotations->empty() || !(*annotations)[0]) return r;
  return EarlierBegin(r, (*annotations)[0]->NodeRange());
}

Error FormatTypeKind(Formatter& f, Node& n) {
  if (n.KindOf() == NodeKind::VarType) {
    f.Write("var");
    return nullptr;
  }
  KVX_JAVA_TRY(f.ConsumeWhitespace(WrittenBegin(n)));
  return FormatTypeSequence(f, n);
}

}  // namespace kelvatrix::language::java::ast
