/*
 * Builds the text that goes in front of a path's formula, so that the solver knows the sorts and
 * functions the formula uses. smtLibv2Finish drives it: it first collects the constructors of
 * `Any`, which can register further types on the path, and only then asks the path what else the
 * script needs. The other functions append to one growing string, datatypes before the functions
 * over them, and the formula comes last. Errors travel back as values, and smtLibv2Finish then
 * returns empty text instead of a partial script.
 */
#include "symbolicexecution/smtlibv2_preamble.h"

#include <map>

#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "solver/solver.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_limits.h"
#include "symbolicexecution/smtlibv2_mock_constants.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_type_constraints.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {

namespace smt = model::smtlib;
using smt::Atom;
using smt::List;

namespace {

const Term kZero = Atom("0");
// Parameter and let names of the generated functions. `old` and `new` are bit-vector codes in
// replaceFunctions but strings in textReplaceFunction; each definition binds them with its own
// sort.
const Term kKey = Atom("key");
const Term kName = Atom("name");
const Term kKeyIndex = Atom("keyIndex");
const Term kS = Atom("s");
const Term kOld = Atom("old");
const Term kNew = Atom("new");
const Term kT = Atom("t");

// Aliases are resolved first, so an alias of a map counts as a map. A type that fails to resolve
// is passed over here without an error.
bool hasMapType(Path& path) {
  for (const auto& type : path.TypesSorted()) {
    auto [resolved, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
    if (!err && ast::As<ast::TypeMap>(resolved)) return true;
  }
  return false;
}

// The key search over one map type's keys from `keyIndex` upward.
Term existsKeyBody(const ast::Ref<ast::TypeMap>& map) {
  // The length test must come first, because it ends the recursion and keeps slots beyond the
  // length from matching. With keys [5, 7] and length 2, a search for 7 from index 0 fails on 5
  // and succeeds at index 1; a search for 9 reaches index 2 and gives false. The index has 8 bits
  // like the length it is compared with, so it meets the length before the addition can wrap.
  return smt::If(smt::BitVectorUnsignedGreaterOrEqual(kKeyIndex, smtLibv2MapLength(map, kName)), smt::False,
                 smt::If(smt::Equals(smt::ArraySelect(smtLibv2MapKeys(map, kName), kKeyIndex), kKey), smt::True,
                         List({SMTExistsKeyInMapRec, kKey, kName,
                               smt::BitVectorAdd(kKeyIndex, smt::BitVectorLiteralHex("01"))})));
}

// The string theory makes a character from an integer code, so the bit vector is converted with
// its own width.
Term character(const Term& code, int bits) { return smt::StringFromCode(smt::ConvertBitVectorToInt(bits, code)); }

// Replaces every character `old` of s by `new`, both codes of `bits` bits.
void replaceFunctions(std::string& out, const Term& name, const Term& recursive, int bits) {
  const Term code = smt::TypeBitVector(bits);
  const Term parameters = List({List({kS, smt::TypeString}), List({kOld, code}), List({kNew, code})});
  // Each step replaces the first `old` that is left and starts over on the whole string: "abca"
  // with a to b becomes "bbca", then "bbcb". This ends only when `old` and `new` differ, which the
  // function defined next ensures; formulas should call that one.
  out += smt::DefineFunctionRecursive(
      recursive, parameters, smt::TypeString,
      smt::If(smt::StringContains(kS, character(kOld, bits)),
              List({recursive, smt::StringReplace(kS, character(kOld, bits), character(kNew, bits)), kOld, kNew}),
              kS));
  // Equal codes return s before the recursion, which would otherwise replace a character by itself
  // forever. The test on `t` restates what the recursion guarantees: a finished result no longer
  // contains `old`.
  out += smt::DefineFunction(
      name, parameters, smt::TypeString,
      smt::If(smt::Equals(kOld, kNew), kS,
              smt::Let(List({List({kT, List({recursive, kS, kOld, kNew})})}),
                       smt::If(smt::StringContains(kT, character(kOld, bits)), smt::StringLiteral(""), kT))));
}

// Replaces every occurrence of the text `old` in s by `new`, left to right without
// overlap; an empty `old` leaves s as it is. z3 4.8.12 answers "unknown" for its own
// str.replace_all where this recursion decides.
void textReplaceFunction(std::string& out) {
  const Term parameters = List({List({kS, smt::TypeString}), List({kOld, smt::TypeString}), List({kNew, smt::TypeString})});
  // Offset of the first match. It is used only where s contains `old`, so it is not the -1 of a
  // failed search.
  const Term at = smt::StringIndexOf(kS, kOld, Atom("0"));
  const Term rest = List({Atom("+"), at, smt::StringLength(kOld)});
  // Only the text after the match goes into the next call, so inserted text is not searched again
  // and a `new` that contains `old` still ends. For "aabb" with "ab" removed, the match is at 1
  // and the rest starts at 3: "a" is joined with "b" to "ab", which stays. Taking the full length
  // of s for the rest is fine, since a substring stops at the end of the string. An empty `old`
  // would match at 0 and never shorten s, hence the first test.
  out += smt::DefineFunctionRecursive(
      SMTReplaceAllTextsInString, parameters, smt::TypeString,
      smt::If(smt::Or(smt::Equals(kOld, smt::StringLiteral("")), smt::Not(smt::StringContains(kS, kOld))), kS,
              smt::StringConcat(smt::StringConcat(smt::StringSubstring(kS, Atom("0"), at), kNew),
                                List({SMTReplaceAllTextsInString, smt::StringSubstring(kS, rest, smt::StringLength(kS)),
                                      kOld, kNew}))));
}

// The constructors of `Any` in the order of the registered types; constructors may
// register further types, which later passes handle.
struct Constructors {
  std::vector<Term> constructors;
  std::vector<std::string> enumDeclarations;
  Error err;
};
Constructors collectConstructors(Path& path) {
  Constructors out;
  // This constructor takes no fields, so `Any` has a value that ends the mutual recursion with
  // `Pointer`, even when no type is registered.
  out.constructors.push_back(List({SMTInvalidAny}));
  std::size_t handled = 0;
  while (handled < path.TypesSorted().size()) {
    // The end is fixed for one pass; types registered during it are picked up when the outer loop
    // compares with the new size. The work is finished when a pass adds nothing.
    const std::size_t end = path.TypesSorted().size();
    for (; handled < end; ++handled) {
      ast::Ref<ast::Type> type = path.TypesSorted()[handled];
      // Every name the script builds from a type begins with its identifier.
      if (SMTLibv2SymbolResult id = SMTLibv2Symbol(smtLibv2TypeIDString(type)); id.Err) {
        out.err = id.Err;
        return out;
      }
      SMTLibv2ConstructorResult c = smtLibv2TypeConstructors(path, type, out.enumDeclarations);
      if (c.err) {
        out.err = c.err;
        return out;
      }
      // Some types contribute no constructor of their own, so the list can be shorter than the
      // list of types.
      if (c.has) out.constructors.push_back(c.constructor);
    }
  }
  return out;
}

std::string memoryModel(const std::vector<Term>& anyConstructors) {
  const Term address = smt::TypeBitVector(32);
  const Term pointer = List({SMTMkPointer, List({SMTHasObject, smt::TypeBool}), List({SMTAddress, address}),
                             List({SMTDereference, SMTAny})});
  // Both datatypes go into one command because they refer to each other: a pointer dereferences to
  // an `Any`, and constructors of `Any` may hold pointers. The zeros are their numbers of sort
  // parameters.
  return smt::DeclareDatatypes(List({List({SMTPointer, kZero}), List({SMTAny, kZero})}),
                               List({List({pointer}), List(anyConstructors)}));
}

Error typeConstraintFunctions(Path& path, std::string& out) {
  std::vector<Term> signatures, bodies;
  for (std::size_t i = 0; i < path.TypesSorted().size(); ++i) {
    ast::Ref<ast::Type> type = path.TypesSorted()[i];
    SMTLibv2FunctionResult f = smtLibv2TypeConstrainingFunction(path, type);
    if (f.err) return f.err;
    if (!f.has) continue;
    signatures.push_back(f.signature);
    bodies.push_back(f.body);
  }
  // One joint command lets the functions call each other whatever their order, as recursive types
  // need. Signatures and bodies are matched by position, so the two lists must grow together.
  out += smt::DefineFunctionsRecursive(List(std::move(signatures)), List(std::move(bodies)));
  out += '\n';
  return nullptr;
}

}  // namespace

void smtLibv2KelvatrixStdlib(Path& path, std::string& out) {
  if (!hasMapType(path)) return;
  const Term value = Atom("TypeValue");
  // Takes the value sort as a parameter, so one datatype serves maps of different value types. The
  // undefined constructor carries no value and is thus distinct from every defined one.
  out += smt::DeclareDatatypes(
      List({List({SMTMapValue, Atom("1")})}),
      List({smt::ParameterizedConstructors(List({value}),
                                           List({List({SMTMapValueUndefined}), List({SMTMapValue, List({SMTValue, value})})}))}));
}

SMTLibv2TextResult smtLibv2MapExistsKeyFunction(Path& path, const std::vector<ast::Ref<ast::TypeMap>>& mapTypes) {
  if (mapTypes.empty()) return {};
  SMTLibv2SortResult key = smtLibv2Type(path, mapTypes.front()->KeyType);
  if (key.err) return {{}, key.err};
  // The last map type becomes the final else without a constructor test, so the function must only
  // be called on maps of the given types. For types A, B, C the loop wraps from the back: if A,
  // else if B, else C. With one type it does not run.
  Term body = existsKeyBody(mapTypes.back());
  for (std::size_t i = mapTypes.size() - 1; i-- > 0;) {
    body = smt::If(smtLibv2IsType(mapTypes[i], kName), existsKeyBody(mapTypes[i]), body);
  }
  return {smt::DefineFunctionRecursive(SMTExistsKeyInMapRec,
                                       List({List({kKey, key.sort}), List({kName, SMTAny}),
                                             List({kKeyIndex, smt::TypeBitVector(8)})}),
                                       smt::TypeBool, body),
          nullptr};
}

Error smtLibv2KelvatrixStdlibTypeMap(Path& path, std::string& out) {
  // One definition per key sort: the solver refuses two of one signature.
  std::vector<std::string> order;
  // Grouped by the printed sort and not by the type, because different key types can share an
  // encoding. The map iterates alphabetically, so `order` keeps the sequence in which the sorts
  // were first met.
  std::map<std::string, std::vector<ast::Ref<ast::TypeMap>>> bySort;
  for (const auto& [id, map] : path.requiresExistsKey) {
    SMTLibv2SortResult key = smtLibv2Type(path, map->KeyType);
    if (key.err) return key.err;
    std::string sort = smt::StringOneLine(key.sort);
    auto [it, added] = bySort.try_emplace(sort);
    if (added) order.push_back(sort);
    it->second.push_back(map);
  }
  for (const std::string& sort : order) {
    SMTLibv2TextResult f = smtLibv2MapExistsKeyFunction(path, bySort[sort]);
    if (f.err) return f.err;
    out += f.text;
  }
  out += '\n';
  return nullptr;
}

void smtLibv2KelvatrixStdlibExpressionReplace(Path& path, std::string& out) {
  if (path.hasReplaceConstraint) {
    replaceFunctions(out, SMTReplaceAllCharactersInString, SMTReplaceAllCharactersInStringRec, 8);
  }
  if (path.hasCodeUnitReplaceConstraint) {
    replaceFunctions(out, SMTReplaceAllCodeUnitsInString, SMTReplaceAllCodeUnitsInStringRec, 16);
  }
  if (path.hasTextReplaceConstraint) textReplaceFunction(out);
}

SMTLibv2TextResult smtLibv2Finish(Path& path, const std::string& formula, bool produceModels) {
  // The constructors come first: they may register types (a map among the fields)
  // that decide the parts written before them.
  Constructors any = collectConstructors(path);
  if (any.err) return {{}, any.err};

  std::string out = smt::SetOption(Atom(":produce-models"), smt::BooleanLiteral(produceModels));
  // Arrays of arrays inside `Any`, beside classes with pointer fields, make the
  // solver's lazy constructor splits time out on small scripts; eager ones answer at once.
  NestedArraysResult nested = smtLibv2HoldsArrayOfDynamicArrays(path);
  if (nested.err) return {{}, nested.err};
  if (nested.value) out += smt::SetOption(Atom(":smt.dt_lazy_splits"), Atom("0"));
  smtLibv2KelvatrixStdlib(path, out);
  out += memoryModel(any.constructors);
  // Needs the sort `Pointer`, so it can only follow the memory model.
  out += smt::DefineConstant(SMTNilPointer, SMTPointer, SMTNilPointerValue);
  out += '\n';
  if (Error err = smtLibv2KelvatrixStdlibTypeArray(path, out)) return {{}, err};
  if (Error err = smtLibv2KelvatrixStdlibTypeMap(path, out)) return {{}, err};
  smtLibv2KelvatrixStdlibExpressionReplace(path, out);
  if (path.hasCodeUnitFunction) {
    out += smt::DeclareFunction(SMTCodeUnit, List({smt::TypeInt}), smt::TypeBitVector(16));
  }
  if (Error err = smtLibv2MockConstants(path, out)) return {{}, err};
  if (Error err = typeConstraintFunctions(path, out)) return {{}, err};
  out += formula;

  std::string enums;
  // The alphabet is settled before the solver reads any literal.
  if (path.unicodeCharacters) enums = solver::UnicodeCharactersOption;
  for (const std::string& declaration : any.enumDeclarations) {
    enums += declaration;
    enums += '\n';
  }
  return {enums + out, nullptr};
}

}  // namespace kelvatrix::symbolicexecution
