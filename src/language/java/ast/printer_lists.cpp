/*
 * Building blocks for printing Java syntax trees: separated lists, switch and class bodies, and
 * array brackets in variable declarations. Text goes into the Formatter that is passed in, and
 * child nodes go back through its FormatNode, so these helpers and the node formatters call each
 * other recursively. The order of calls is the order of the output.
 */
#include "language/java/ast/printer_formats.h"

namespace kelvatrix::language::java::ast {

Error FormatAnnotations(Formatter& f, const List<Ref<AnnotationExpr>>& annotations, bool separateWithSpace) {
  if (!annotations) return nullptr;
  for (const auto& a : *annotations) {
    KVX_JAVA_TRY(f.FormatNode(a));
    if (separateWithSpace) {
      f.Write(" ");
    } else {
      f.Newline();
    }
  }
  return nullptr;
}

// A space also follows the last modifier, so the next token can be written directly. An absent or
// empty list writes nothing, not even that space.
Error FormatModifiers(Formatter& f, const List<Ref<Modifier>>& modifiers) {
  if (!modifiers || modifiers->empty()) return nullptr;
  for (std::size_t i = 0; i < modifiers->size(); ++i) {
    if (i > 0) f.Write(" ");
    KVX_JAVA_TRY(f.FormatNode((*modifiers)[i]));
  }
  f.Write(" ");
  return nullptr;
}

Error FormatTypeParameters(Formatter& f, const List<Ref<TypeParameter>>& parameters) {
  if (!parameters || parameters->empty()) return nullptr;
  f.Write("<");
  KVX_JAVA_TRY(FormatSeparated(f, parameters, ",", true));
  f.Write(">");
  return nullptr;
}

// Writes the angle brackets even around an empty list, which gives the diamond `<>`. A caller that
// does not want it has to check the list first.
Error FormatTypeArguments(Formatter& f, const List<Ref<Type>>& arguments) {
  f.Write("<");
  KVX_JAVA_TRY(FormatSeparated(f, arguments, ", ", false));
  f.Write(">");
  return nullptr;
}

Error FormatClassOrInterfaceTypes(Formatter& f, const List<Ref<ClassOrInterfaceType>>& types) {
  return FormatSeparated(f, types, ",", true);
}

Error FormatExpressions(Formatter& f, const List<Ref<Expression>>& expressions) {
  return FormatSeparated(f, expressions, ",", true);
}

Error FormatParameters(Formatter& f, const List<Ref<Parameter>>& parameters) {
  return FormatSeparated(f, parameters, ",", true);
}

Error FormatAnnotationExpressionName(Formatter& f, const std::shared_ptr<Range>& r, const Ref<Name>& name) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(r));
  f.Write("@");
  return f.FormatNode(Required(name, "name of annotation"));
}

Error FormatSwitch(Formatter& f, const std::shared_ptr<Range>& r, const Ref<Expression>& selector,
                   const List<Ref<SwitchEntry>>& entries) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(r));
  f.Write("switch (");
  KVX_JAVA_TRY(f.FormatNode(Required(selector, "selector of switch")));
  f.Writeln(") {");
  if (entries) {
    // The loop runs over a copy, so it stays valid if printing an entry changes the node's own
    // list.
    std::vector<Ref<SwitchEntry>> list = *entries;
    for (const auto& e : list) KVX_JAVA_TRY(f.FormatNode(e));
  }
  return f.WriteClosingBracket(r);
}

// Returns one string per type, in the order of the list; an absent list gives an empty vector.
std::vector<std::string> StringifyAndSortReferenceTypes(const Formatter& f, const List<Ref<ReferenceType>>& types) {
  std::vector<std::string> out;
  if (!types) return out;
  for (const auto& t : *types) {
    if (!t) RequiredMissing("thrown exception type");
    // A separate printer per type keeps the text out of f and leaves its position untouched. Only
    // the indentation settings are carried over.
    Formatter own;
    own.line = 0;
    own.column = 0;
    own.indentation = f.indentation;
    own.indentationSymbol = f.indentationSymbol;
    // Types make no ordinary errors; crashes pass through.
    (void)FormatKind(own, *t);
    out.push_back(std::move(own.builder));
  }
  return out;
}

Error FormatMembersAsForClass(Formatter& f, const List<Ref<BodyDeclaration>>& members,
                              const std::shared_ptr<Range>& declarationRange) {
  // With no members the closing bracket follows directly, without the newline and the change of
  // level.
  f.Write(" {");
  if (members && !members->empty()) {
    f.Newline();
    f.Indent();
    std::vector<Ref<BodyDeclaration>> list = *members;
    for (const auto& m : list) KVX_JAVA_TRY(f.FormatNode(m));
    KVX_JAVA_TRY(f.WriteCommentsBeforeEnd(declarationRange));
    f.Outdent();
  }
  return f.WriteClosingBracket(declarationRange);
}

bool HasModifier(const List<Ref<Modifier>>& modifiers, std::string_view keyword) {
  if (!modifiers) return false;
  for (const auto& m : *modifiers) {
    if (m && m->Keyword == keyword) return true;
  }
  return false;
}

// Counts the outer array levels that were written behind the variable name and peels them off. If
// a name-origin array wraps a type-origin int array, as in `int[] a[]`, the result is base `int[]`
// with nameBrackets 1.
DeclaratorType SplitDeclaratorType(const Ref<Type>& type) {
  DeclaratorType out{type, 0};
  // Brackets that followed the variable's name in the source stay behind the name.
  while (out.base && out.base->KindOf() == NodeKind::ArrayType) {
    auto* a = static_cast<ArrayType*>(out.base.get());
    if (a->Origin != ArrayTypeOriginName) break;
    out.base = a->ComponentType;
    ++out.nameBrackets;
  }
  // A chain that ends in a missing component type cannot be split, so the whole type is returned
  // with no name brackets.
  if (!out.base) return {type, 0};
  return out;
}

// Number of array levels to strip from type to reach base: `int[][]` against `int` gives 2,
// against `int[]` gives 1. Zero means either that both are equal or that base was not found inside
// type.
int BracketsAround(const Ref<Type>& type, const Ref<Type>& base) {
  Ref<Type> t = type;
  int levels = 0;
  while (t && !Equals(t, base)) {
    if (t->KindOf() != NodeKind::ArrayType) return 0;
    t = static_cast<ArrayType*>(t.get())->ComponentType;
    ++levels;
  }
  return t ? levels : 0;
}

Error FormatDeclaratorTail(Formatter& f, VariableDeclarator& d, int brackets) {
  KVX_JAVA_TRY(f.FormatNode(Required(d.Name, "name of variable declarator")));
  for (int i = 0; i < brackets; ++i) f.Write("[]");
  if (d.Initializer) {
    f.Write(" = ");
    KVX_JAVA_TRY(f.FormatNode(d.Initializer));
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::ast
