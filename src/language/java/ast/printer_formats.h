#pragma once
// The per-kind token sequences of the Java printer, grouped by what they print, and
// the list functions they share. Internal to the printer.

#include <string>
#include <string_view>
#include <vector>

#include "language/java/ast/formatter.h"

namespace kelvatrix::language::java::ast {

// Groups of kinds; each crashes on a kind outside its group.
Error FormatUnitKind(Formatter& f, Node& n);         // units, imports, names, modules
Error FormatDeclarationKind(Formatter& f, Node& n);  // declarations and their parts
Error FormatStatementKind(Formatter& f, Node& n);    // statements, switch entries, catch clauses
Error FormatExpressionKind(Formatter& f, Node& n);   // expressions and annotations
Error FormatTypeKind(Formatter& f, Node& n);         // types
Error FormatCommentKind(Formatter& f, Node& n);      // the three comment kinds

/// Each element through `FormatNode`; before all but the first, `separator` is written
/// and, with `spaceAfter`, a pending space asked for (which a located element drops).
template <class T>
Error FormatSeparated(Formatter& f, const List<Ref<T>>& list, std::string_view separator, bool spaceAfter) {
  if (!list) return nullptr;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (i > 0) {
      f.Write(separator);
      if (spaceAfter) f.Space();
    }
    KVX_JAVA_TRY(f.FormatNode((*list)[i].raw()));
  }
  return nullptr;
}

Error FormatAnnotations(Formatter& f, const List<Ref<AnnotationExpr>>& annotations, bool separateWithSpace);
Error FormatModifiers(Formatter& f, const List<Ref<Modifier>>& modifiers);
Error FormatTypeParameters(Formatter& f, const List<Ref<TypeParameter>>& parameters);
Error FormatTypeArguments(Formatter& f, const List<Ref<Type>>& arguments);
Error FormatClassOrInterfaceTypes(Formatter& f, const List<Ref<ClassOrInterfaceType>>& types);
Error FormatExpressions(Formatter& f, const List<Ref<Expression>>& expressions);
Error FormatParameters(Formatter& f, const List<Ref<Parameter>>& parameters);
Error FormatAnnotationExpressionName(Formatter& f, const std::shared_ptr<Range>& r, const Ref<Name>& name);
Error FormatSwitch(Formatter& f, const std::shared_ptr<Range>& r, const Ref<Expression>& selector,
                   const List<Ref<SwitchEntry>>& entries);
/// Each type printed on a state of its own that places nothing, in list order.
std::vector<std::string> StringifyAndSortReferenceTypes(const Formatter& f, const List<Ref<ReferenceType>>& types);
/// The members of a class-like body: " {", the members one level deeper, the brace.
Error FormatMembersAsForClass(Formatter& f, const List<Ref<BodyDeclaration>>& members,
                              const std::shared_ptr<Range>& declarationRange);
/// Of two recorded places, the one that begins first; `a` when `b` is not usable (a
/// range that is absent, or whose line or column is 0), absent when `a` is.
std::shared_ptr<Range> EarlierBegin(const std::shared_ptr<Range>& a, const std::shared_ptr<Range>& b);
/// Where a type's printed text begins: a parsed class type's range leaves out the
/// annotations written before it, which are printed first and so must stand at
/// their own place.
std::shared_ptr<Range> WrittenBegin(Node& n);
/// Whether a modifier with `keyword` is in the list.
bool HasModifier(const List<Ref<Modifier>>& modifiers, std::string_view keyword);

/// A declared type split into the type written once for all declarators and the
/// number of bracket pairs that belong behind the variable's name.
struct DeclaratorType {
  Ref<Type> base;
  int nameBrackets = 0;
};
DeclaratorType SplitDeclaratorType(const Ref<Type>& type);
/// The bracket pairs behind a later declarator's name: how many array levels its type
/// has around the first declarator's base type.
int BracketsAround(const Ref<Type>& type, const Ref<Type>& base);
/// A declarator's name, `brackets` pairs of "[]" and its initializer.
Error FormatDeclaratorTail(Formatter& f, VariableDeclarator& d, int brackets);

}  // namespace kelvatrix::language::java::ast
