/*
 * Turns a model modifier set into keyword nodes by testing it against a fixed table, so the order
 * of the table's rows, not that of the flag bits, decides the order of the output.
 */
#include "language/java/ast/modifiers.h"

#include <array>
#include <string_view>
#include <utility>

namespace kelvatrix::language::java::ast {

List<Ref<Modifier>> ConvertToJavaModifier(model::ast::Modifier modifier) {
  namespace m = model::ast;
  static constexpr std::array<std::pair<m::Modifier, std::string_view>, 7> kKeywords = {{
      {m::ModifierVisibilityPublic, ModifierKeywordPublic},
      {m::ModifierVisibilityInherited, ModifierKeywordProtected},
      {m::ModifierVisibilityPrivate, ModifierKeywordPrivate},
      {m::ModifierAbstract, ModifierKeywordAbstract},
      {m::ModifierStatic, ModifierKeywordStatic},
      {m::ModifierFinal, ModifierKeywordFinal},
      {m::ModifierNative, ModifierKeywordNative},
  }};
  // Built in place so that a set without a matching flag still gives a present, empty list, not an
  // absent one.
  List<Ref<Modifier>> out{std::in_place};
  for (const auto& [flag, keyword] : kKeywords) {
    if (modifier.Has(flag)) out->push_back(MakeNode<Modifier>(ModifierKeyword(keyword)));
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast
