// The constructors that registered types add to the datatype `Any`, and the
// datatypes of enums.

#include <algorithm>

#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_scope_visit.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_type_id.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace smt = model::smtlib;
using smt::List;

namespace {

// A result has three states: an error, a constructor with has set, or neither, which means that
// the type adds nothing to Any.
SMTLibv2ConstructorResult failed(Error err) { return {{}, false, std::move(err)}; }

// Searches the sort at any depth: (Array (_ BitVec 64) Pointer) gives true, (_ BitVec 64) false.
bool mentionsMemoryModel(const Term& sort) {
  if (sort.IsAtom()) return sort.Value() == SMTPointer.Value() || sort.Value() == SMTAny.Value();
  for (const Term& part : sort.Children()) {
    if (mentionsMemoryModel(part)) return true;
  }
  return false;
}

// Whether the solver takes a field of this sort in `Any`: an array may hold pointers
// and objects as elements, but not as indices, nor inside an array element.
bool isCovariant(const Term& sort) {
  const auto& parts = sort.Children();
  // Whatever is not an (Array index element) list is accepted here, without a look at its parts.
  if (parts.size() != 3 || !parts[0].IsAtom() || parts[0].Value() != "Array") return true;
  if (mentionsMemoryModel(parts[1])) return false;
  const auto& range = parts[2].Children();
  // An array of arrays passes only if the inner one is free of Pointer and Any: (Array I (Array J
  // Bool)) is accepted, (Array I (Array J Pointer)) refused, although (Array J Pointer) alone
  // would pass.
  if (range.size() == 3 && range[0].IsAtom() && range[0].Value() == "Array") return !mentionsMemoryModel(parts[2]);
  return isCovariant(parts[2]);
}

// A constructor whose fields the solver refuses makes the whole script fail; such a
// type is not supported.
SMTLibv2ConstructorResult checked(SMTLibv2ConstructorResult c, const ast::Ref<ast::Type>& type) {
  if (c.err || !c.has) return c;
  // Starts at 1 because child 0 is the constructor's name; the others are "(<name> <sort>)" pairs.
  for (std::size_t i = 1; i < c.constructor.Children().size(); ++i) {
    const auto& field = c.constructor.Children()[i].Children();
    if (field.size() == 2 && !isCovariant(field[1])) {
      return failed(NewInternalError(ErrUnsupportedType, reflect::Any(type)));
    }
  }
  return c;
}
SMTLibv2ConstructorResult constructor(Term t) { return {std::move(t), true, nullptr}; }

// A field "(<name> <sort>)"; the name is checked since it comes from user code.
struct FieldResult {
  Term field;
  Error err;
};
// Returns the error of a name that cannot be a symbol, so that the caller refuses the type before
// the name gets into a script.
FieldResult field(const std::string& name, const Term& sort) {
  SMTLibv2SymbolResult symbol = SMTLibv2Symbol(name);
  if (symbol.Err) return {{}, symbol.Err};
  return {List({symbol.Symbol, sort}), nullptr};
}

// Gives "(id (id.array (Array I E)) (id.slice-length I))". The length has the sort of the index,
// so a slice indexed by 64 bits carries a 64-bit length.
SMTLibv2ConstructorResult sliceConstructor(Path& path, const std::string& id, const ast::TypeArray& array) {
  SMTLibv2SortResult index = smtLibv2Type(path, array.IndexType);
  if (index.err) return failed(index.err);
  SMTLibv2SortResult element = smtLibv2Type(path, array.Type);
  if (element.err) return failed(element.err);
  return constructor(List({SMTLibv2SymbolOf(id), List({SMTLibv2SymbolOf(id + ".array"), smt::TypeArray(index.sort, element.sort)}),
                           List({SMTLibv2SymbolOf(id + ".slice-length"), index.sort})}));
}

// Entries maps a key to its wrapped value, and keys maps a position to a key, which gives the
// entries an order to be walked in. As entries is indexed by the key, checked refuses a map whose
// key sort mentions Pointer or Any.
SMTLibv2ConstructorResult mapConstructor(Path& path, const std::string& id, const ast::TypeMap& map) {
  SMTLibv2SortResult key = smtLibv2Type(path, map.KeyType);
  if (key.err) return failed(key.err);
  SMTLibv2SortResult value = smtLibv2Type(path, map.ValueType);
  if (value.err) return failed(value.err);
  // Used for the length and for the positions in keys, so a map's length is at most 255.
  const Term index = smt::TypeBitVector(8);
  return constructor(List({SMTLibv2SymbolOf(id), List({SMTLibv2SymbolOf(id + ".map-length"), index}),
                           List({SMTLibv2SymbolOf(id + ".entries"), smt::TypeArray(key.sort, List({SMTMapValue, value.sort}))}),
                           List({SMTLibv2SymbolOf(id + ".keys"), smt::TypeArray(index, key.sort)})}));
}

// Makes two things: a datatype of its own, appended to enumDeclarations, and the constructor in
// Any that wraps it. For pkg/Color the datatype is @Epkg/Color with the variants
// @Epkg/Color@eGreen and @Epkg/Color@eRed.
SMTLibv2ConstructorResult enumConstructor(const std::string& id, const ast::TypeEnum& enumeration,
                                          std::vector<std::string>& enumDeclarations) {
  const std::string sortName = "@E" + enumeration.TypeName();
  std::vector<std::string> names;
  if (enumeration.Enumerators) {
    for (const auto& [enumerator, value] : *enumeration.Enumerators) names.push_back(sortName + "@e" + enumerator);
  }
  // Makes the order of the variants depend on their names alone, not on the container.
  std::sort(names.begin(), names.end());
  std::vector<Term> variants;
  for (const std::string& name : names) {
    SMTLibv2SymbolResult symbol = SMTLibv2Symbol(name);
    // Leaves before anything is appended, so a refused enum adds no declaration.
    if (symbol.Err) return failed(symbol.Err);
    variants.push_back(List({symbol.Symbol}));
  }
  const Term sort = SMTLibv2SymbolOf(sortName);
  // The 0 is the number of sort parameters, and each variant is a constructor without fields.
  enumDeclarations.push_back(smt::DeclareDatatypes(List({List({sort, smt::Atom("0")})}), List({List(variants)})));
  return constructor(List({SMTLibv2SymbolOf(id), List({SMTLibv2SymbolOf(id + ".variant"), sort})}));
}

// Builds one constructor from the class's fields, whose order becomes the order of an object's
// arguments.
SMTLibv2ConstructorResult classConstructor(Path& path, const std::string& id, const ast::Ref<ast::Type>& type) {
  ast::GenericInstanceAndStruct resolved = ast::ResolveGenericInstanceAndStruct(path.scope, type);
  if (resolved.err) return failed(resolved.err);
  // Has to stay alive through the loop below, since the field types are resolved in the scope it
  // enters. For a generic class the instance is entered and not the bare struct, so that a field
  // of type T gets the instance's argument.
  SMTLibv2ScopeVisit visit(path.scope);
  if (Error err = visit.Enter(resolved.instance ? ast::Ref<ast::Node>(resolved.instance)
                                                : ast::Ref<ast::Node>(resolved.structure))) {
    return failed(err);
  }
  std::vector<Term> parts{SMTLibv2SymbolOf(id)};
  for (const auto& f : *resolved.structure->Fields(path.scope)) {
    SMTLibv2SortResult sort = smtLibv2Type(path, f->Type);
    // A field of a type without model (a JDK class the library lacks) is an opaque
    // reference: the code that touches it was refused where it was translated, and
    // the class's other methods still run.
    if (sort.err && ContainsError(sort.err, ErrEncounteredTypeUnsupportedNode)) sort = {SMTPointer, nullptr};
    // Stands after the replacement, which clears the error; an error of another kind still refuses
    // the class.
    if (sort.err) return failed(sort.err);
    // The id in front keeps the accessors of different classes apart, as @Tpkg/Point.x and
    // @Tpkg/Other.x: they all belong to the one datatype Any, where a name may occur once.
    FieldResult accessor = field(id + "." + f->Name, sort.sort);
    if (accessor.err) return failed(accessor.err);
    parts.push_back(accessor.field);
  }
  return constructor(List(std::move(parts)));
}

}  // namespace

// Picks the constructor by the kind of the resolved type. The caller must emit enumDeclarations as
// well, because an enum's constructor has a field of the sort declared there.
SMTLibv2ConstructorResult smtLibv2TypeConstructors(Path& path, const ast::Ref<ast::Type>& type,
                                                   std::vector<std::string>& enumDeclarations) {
  // Aliases are resolved first, so the switch and the id work on the type behind the alias.
  auto [resolved, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return failed(err);
  if (!resolved) return failed(NewInternalError(ErrUnsupportedType, reflect::Any(type)));
  using K = ast::NodeKind;
  switch (resolved->KindOf()) {
    case K::TypePrimitive:
      // Neither an error nor a constructor: a primitive is no object in Any.
      return {};
    case K::TypeArray: {
      auto array = ast::As<ast::TypeArray>(resolved);
      // Only size 0 is a slice with an object of its own; an array of fixed size adds no
      // constructor.
      if (array->Size != 0) return {};
      return checked(sliceConstructor(path, smtLibv2TypeIDString(resolved), *array), resolved);
    }
    case K::TypeMap:
      return checked(mapConstructor(path, smtLibv2TypeIDString(resolved), *ast::As<ast::TypeMap>(resolved)), resolved);
    case K::TypeEnum:
      // Needs no check of its field, whose sort is the enum's own datatype and never an array.
      return enumConstructor(smtLibv2TypeIDString(resolved), *ast::As<ast::TypeEnum>(resolved), enumDeclarations);
    case K::TypeStruct:
    case K::TypeGenericInstance:
      return checked(classConstructor(path, smtLibv2TypeIDString(resolved), resolved), resolved);
    default:
      return failed(NewInternalError(ErrUnsupportedType, reflect::Any(resolved)));
  }
}

}  // namespace kelvatrix::symbolicexecution
