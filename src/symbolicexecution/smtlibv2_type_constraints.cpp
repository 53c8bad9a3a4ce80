#include "symbolicexecution/smtlibv2_type_constraints.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_limits.h"
#include "symbolicexecution/smtlibv2_mock_constants.h"
#include "symbolicexecution/smtlibv2_scope_visit.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_type_id.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace smt = model::smtlib;
using smt::List;

namespace {

const Term kArgument = smt::Atom("argument");
constexpr std::string_view kObjectPart = "@java/lang/Object";

SMTLibv2ConstraintResult none() { return {}; }
SMTLibv2ConstraintResult constraint(Term t) { return {std::move(t), true, nullptr}; }
SMTLibv2ConstraintResult failed(Error err) { return {{}, false, std::move(err)}; }

Term dereference(const Term& v) { return List({SMTDereference, v}); }
Term hasObject(const Term& v) { return List({SMTHasObject, v}); }
// A nil pointer satisfies a constraint on the object it would point to.
Term nilOr(const Term& pointer, const Term& c) { return smt::If(smtLibv2IsNil(pointer), smt::True, c); }

Term conjunction(std::vector<Term> terms) { return terms.size() == 1 ? terms.front() : smt::And(std::move(terms)); }

// Whether an array type or an array among its element types is dynamic.
struct BoolOrError {
  bool value = false;
  Error err;
};
BoolOrError holdsDynamicArray(Path& path, const ast::Ref<ast::Type>& type) {
  ast::Ref<ast::Type> current = type;
  for (int depth = 0; depth < ast::kMaxResolveChain; ++depth) {
    auto [resolved, err] = ast::resolve(path.scope, current, ast::kAliasesAndVariadic);
    if (err) return {false, err};
    auto array = ast::As<ast::TypeArray>(resolved);
    if (!array) return {false, nullptr};
    if (array->Size == 0) return {true, nullptr};
    current = array->Type;
  }
  return {false, NewInternalError(ErrUnsupportedCyclicTypeDependency, reflect::Any(type))};
}

SMTLibv2ConstraintResult fixedArrayConstraint(Path& path, const Term& v, const ast::Ref<ast::TypeArray>& array) {
  auto [element, err] = ast::resolve(path.scope, array->Type, ast::kAliasesAndVariadic);
  if (err) return failed(err);
  // Elements held through pointers (slices, maps, interfaces) are constrained through
  // the object, as fields are; a nil element is valid.
  const bool throughPointer = element && !ast::As<ast::TypePointer>(element) && hasPointerEncoding(element);
  std::vector<Term> parts;
  for (uint64_t i = 0; i < array->Size; ++i) {
    Term e = smt::ArraySelect(v, smtLibv2BitVectorLiteral(array->IndexType, std::to_string(i)));
    SMTLibv2ConstraintResult c = smtLibv2TypeConstrainingExpression(path, throughPointer ? dereference(e) : e, element);
    if (c.err) return c;
    if (!c.has) return none();  // the element type needs no constraint at any index
    parts.push_back(throughPointer ? nilOr(e, c.term) : c.term);
  }
  if (parts.empty()) return none();
  return constraint(conjunction(std::move(parts)));
}

using Inheritances = std::map<std::string, std::map<std::string, ast::Ref<ast::Type>>>;

// The type and every type below it, each once, by identifier: a subtype's case takes
// the objects of its own subtypes too (an Integer is a case of Number, not of
// Object's next subtype).
std::vector<std::pair<std::string, ast::Ref<ast::Type>>> typeAndBelow(const Inheritances& inheritances,
                                                                      const std::string& id,
                                                                      const ast::Ref<ast::Type>& type) {
  std::vector<std::pair<std::string, ast::Ref<ast::Type>>> out;
  std::set<std::string> seen{id};
  std::vector<std::pair<std::string, ast::Ref<ast::Type>>> pending{{id, type}};
  while (!pending.empty()) {
    auto current = pending.back();
    pending.pop_back();
    out.push_back(current);
    auto below = inheritances.find(current.first);
    if (below == inheritances.end()) continue;
    for (const auto& [childID, child] : below->second) {
      if (seen.insert(childID).second) pending.emplace_back(childID, child);
    }
  }
  return out;
}

Term isTypeOrBelow(const Inheritances& inheritances, const std::string& id, const ast::Ref<ast::Type>& type) {
  std::vector<Term> tests;
  for (const auto& [_, t] : typeAndBelow(inheritances, id, type)) tests.push_back(smtLibv2IsType(t, kArgument));
  return tests.size() == 1 ? tests.front() : smt::Or(std::move(tests));
}

bool isInterfaceType(Path& path, const ast::Ref<ast::Type>& type);

// An interface field holds null, an object of a class the path knows below the
// interface (a lambda's, a list's) or one of the path's mocked arguments of the
// interface or one below it: never another object of an interface's own datatype,
// whose methods would be made up, and null only when nothing else is known.
Term interfaceField(Path& path, const ast::Ref<ast::Type>& interface, const Term& fv) {
  std::vector<Term> tests;
  std::set<std::string> interfaces;
  for (const auto& [id, t] : typeAndBelow(path.TypesDirectInheritances(), smtLibv2TypeIDString(interface), interface)) {
    if (t.raw() == interface.raw() || isInterfaceType(path, t)) {
      interfaces.insert(id);
    } else {
      tests.push_back(smtLibv2IsType(t, dereference(fv)));
    }
  }
  for (auto& equal : smtLibv2EqualsMockConstant(path, interfaces, fv)) tests.push_back(std::move(equal));
  if (tests.empty()) return smtLibv2IsNil(fv);
  return nilOr(fv, tests.size() == 1 ? tests.front() : smt::Or(std::move(tests)));
}

Error classConstraints(Path& path, const ast::Ref<ast::Type>& s, const Term& e, std::vector<Term>& extra,
                       bool ofPart = false);

// The extra constraints of a field of a class value `fv`, appended to `extra`; `ofPart`
// when the value is a parent's part of another object.
Error fieldConstraints(Path& path, const ast::Ref<ast::Variable>& field, const Term& fv, std::vector<Term>& extra,
                       bool ofPart) {
  auto [f, err] = ast::resolveNested(path.scope, field->Type, ast::kAliasesAndVariadic);
  if (err) return NewInternalError(err, reflect::Any(field->Type));
  if (!f) return nullptr;
  const std::string& name = field->Name;
  if (name.size() > 1 && name[0] == '@' && name[1] != '@') {
    auto pointer = ast::As<ast::TypePointer>(f);
    if (!pointer) return NewInternalError(ErrUnsupportedType, reflect::Any(f));
    // The part of Object in a parent's part holds nothing a path reads; left free, the
    // scripts of classes below a parent of Object alone (Integer) stay as they were.
    if (ofPart && name == kObjectPart) return nullptr;
    // The parent's part takes its own class's constraints too, its own parent's part
    // among them: without them a grandparent's part is any value of the datatype,
    // whose fields the solver answers apart from what the path read of them. They are
    // written out here rather than called: the function of a class also takes the
    // objects of its subclasses, and z3 gets lost in a call back down the chain.
    extra.push_back(hasObject(fv));
    extra.push_back(smtLibv2IsType(f, dereference(fv)));
    auto [parent, perr] = ast::resolve(path.scope, pointer->Type, ast::kAliasesAndVariadic);
    if (perr) return perr;
    return classConstraints(path, parent, dereference(fv), extra, true);
  }
  switch (f->KindOf()) {
    case ast::NodeKind::TypeArray:
      if (ast::As<ast::TypeArray>(f)->Size == 0) {
        extra.push_back(nilOr(fv, smt::And(smtLibv2IsType(f, dereference(fv)), smtLibv2IsValidArray(dereference(fv), f))));
      }
      return nullptr;
    case ast::NodeKind::TypeEnum:
      extra.push_back(smtLibv2IsType(f, fv));
      return nullptr;
    case ast::NodeKind::TypePrimitive:
      if (ast::As<ast::TypePrimitive>(f)->Kind == "string") extra.push_back(smtLibv2TypeConstraintCall(f, fv));
      return nullptr;
    case ast::NodeKind::TypeStruct:
      extra.push_back(ast::As<ast::TypeStruct>(f)->IsInterface() ? interfaceField(path, f, fv)
                                                                  : smtLibv2TypeConstraintCall(f, fv));
      return nullptr;
    case ast::NodeKind::TypePointer: {
      // A field of a generic interface's instance (which comes as a pointer to it) is
      // an interface field; a Java enum field holds null or one of the enum's values,
      // never another object the solver makes up. A pointer to a class is constrained
      // through its object.
      auto [pointee, perr] = ast::resolve(path.scope, ast::As<ast::TypePointer>(f)->Type, ast::kAliasesAndVariadic);
      if (perr) return perr;
      if (pointee && ast::IsA<ast::TypeEnum>(*pointee)) {
        extra.push_back(nilOr(fv, smtLibv2IsType(pointee, dereference(fv))));
        return nullptr;
      }
      if (!pointee || !ast::IsA<ast::TypeGenericInstance>(*pointee)) return nullptr;
      auto split = ast::ResolveGenericInstanceAndStruct(path.scope, ast::As<ast::TypePointer>(f)->Type);
      if (split.err) return split.err;
      if (split.instance && split.structure && split.structure->IsInterface()) {
        extra.push_back(interfaceField(path, ast::As<ast::TypePointer>(f)->Type, fv));
      }
      return nullptr;
    }
    default:
      return nullptr;
  }
}

Error classConstraints(Path& path, const ast::Ref<ast::Type>& s, const Term& e, std::vector<Term>& extra,
                       bool ofPart) {
  ast::GenericInstanceAndStruct resolved = ast::ResolveGenericInstanceAndStruct(path.scope, s);
  if (resolved.err) return resolved.err;
  SMTLibv2ScopeVisit visit(path.scope);
  if (Error err = visit.Enter(ast::Ref<ast::Node>(resolved.instance))) return err;
  if (resolved.structure->IsInterface()) {
    extra.push_back(smt::True);
    return nullptr;
  }
  for (const auto& field : *resolved.structure->Fields(path.scope)) {
    if (Error err = fieldConstraints(path, field, smtLibv2FieldAccess(s, field->Name, e), extra, ofPart)) return err;
  }
  return nullptr;
}

// Whether the type is an interface, also through an instance of a generic one.
bool isInterfaceType(Path& path, const ast::Ref<ast::Type>& type) {
  auto [s, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err || !s || !(ast::IsA<ast::TypeStruct>(*s) || ast::IsA<ast::TypeGenericInstance>(*s))) return false;
  ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, s);
  return !split.err && split.structure && split.structure->IsInterface();
}

}  // namespace

SMTLibv2ConstraintResult smtLibv2TypeConstrainingExpression(Path& path, const Term& v, const ast::Ref<ast::Type>& type) {
  if (!type) return none();
  auto [resolved, err] = ast::resolveNested(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return failed(err);
  if (!resolved) return none();

  ast::Ref<ast::Type> reached = resolved;
  bool throughPointer = false;
  switch (resolved->KindOf()) {
    case ast::NodeKind::TypeArray:
      if (auto array = ast::As<ast::TypeArray>(resolved); array->Size != 0) return fixedArrayConstraint(path, v, array);
      break;
    case ast::NodeKind::TypePrimitive:
      if (auto primitive = ast::As<ast::TypePrimitive>(resolved); primitive->Kind == "string") {
        return constraint(smtLibv2StringConstraints(path, *primitive, v));
      }
      return none();
    case ast::NodeKind::TypePointer: {
      reached = ast::As<ast::TypePointer>(resolved)->Type;
      SMTLibv2SortResult sort = smtLibv2Type(path, reached);
      if (sort.err) return failed(sort.err);
      throughPointer = true;
      break;
    }
    case ast::NodeKind::TypeMap:
    case ast::NodeKind::TypeEnum:
    case ast::NodeKind::TypeStruct:
    case ast::NodeKind::TypeGenericInstance:
      break;
    default:
      return none();
  }

  auto [s, serr] = ast::resolve(path.scope, reached, ast::kAliasesAndVariadic);
  if (serr) return failed(serr);
  const Term e = throughPointer ? dereference(v) : v;
  std::vector<Term> extra;
  switch (s ? s->KindOf() : ast::NodeKind::Nil) {
    case ast::NodeKind::TypeArray: {
      BoolOrError dynamic = holdsDynamicArray(path, s);
      if (dynamic.err) return failed(dynamic.err);
      // The validity function takes the array object, which is `e`.
      if (dynamic.value) extra.push_back(smtLibv2IsValidArray(e, s));
      break;
    }
    case ast::NodeKind::TypeEnum:
    case ast::NodeKind::TypeMap:
      break;
    case ast::NodeKind::TypeStruct:
    case ast::NodeKind::TypeGenericInstance:
      if (Error cerr = classConstraints(path, s, e, extra)) return failed(cerr);
      break;
    default:
      return failed(NewInternalError(ErrUnsupportedType, reflect::Any(s)));
  }

  // An interface value (also of a generic interface's instance) holds an object of
  // any class that implements it: its object is of no datatype of the interface's own.
  bool isInterface = false;
  if (s && (ast::IsA<ast::TypeStruct>(*s) || ast::IsA<ast::TypeGenericInstance>(*s))) {
    ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, s);
    if (split.err) return failed(split.err);
    isInterface = split.structure && split.structure->IsInterface();
  }
  Term c = isInterface ? smt::True : smtLibv2IsType(s, e);
  if (!extra.empty()) c = smt::And(c, conjunction(std::move(extra)));
  return constraint(throughPointer ? nilOr(v, c) : c);
}

SMTLibv2FunctionResult smtLibv2TypeConstrainingFunction(Path& path, const ast::Ref<ast::Type>& type) {
  SMTLibv2ConstraintResult c = smtLibv2TypeConstrainingExpression(path, kArgument, type);
  if (c.err) return {{}, {}, false, c.err};
  if (!c.has) return {};

  auto [outer, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return {{}, {}, false, err};
  Term parameterSort = SMTAny;
  if (!hasPointerEncoding(outer)) {
    SMTLibv2SortResult sort = smtLibv2Type(path, type);
    if (sort.err) return {{}, {}, false, sort.err};
    parameterSort = sort.sort;
  }
  const std::string id = smtLibv2TypeIDString(type);
  Term signature = List({SMTLibv2SymbolOf("type-constraints-" + id), List({List({kArgument, parameterSort})}),
                         smt::TypeBool});

  const auto& inheritances = path.TypesDirectInheritances();
  auto subtypes = inheritances.find(id);
  if (subtypes == inheritances.end() || subtypes->second.empty()) return {signature, c.term, true, nullptr};

  // The type's own case first, then each subtype's in identifier order; the last
  // case needs no test. An interface's own case is an object of its own datatype only
  // (a mock's): a case that always held would hide the constraints of the classes
  // below it, and z3 4.8.12 gets lost in such functions (a String as Serializable).
  std::vector<std::pair<Term, Term>> cases;
  const auto& parts = c.term.Children();
  if (isInterfaceType(path, type)) {
    auto [own, oerr] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
    if (oerr) return {{}, {}, false, oerr};
    cases.emplace_back(smtLibv2IsType(own, kArgument), smt::True);
  } else if (parts.size() == 2) {
    cases.emplace_back(c.term, smt::True);
  } else if (parts.size() == 3) {
    cases.emplace_back(parts[1], parts[2]);
  } else {
    return {{}, {}, false, NewInternalError(ErrMalformedData, reflect::Any(id + ": " + smt::StringOneLine(c.term)))};
  }
  for (const auto& [subtypeID, subtype] : subtypes->second) {
    cases.emplace_back(isTypeOrBelow(inheritances, subtypeID, subtype), smtLibv2TypeConstraintCall(subtype, kArgument));
  }
  Term body = cases.back().second;
  for (std::size_t i = cases.size() - 1; i-- > 0;) body = smt::If(cases[i].first, cases[i].second, body);
  return {signature, body, true, nullptr};
}

SMTLibv2TextResult smtLibv2TypeConstraints(Path& path, const ast::Ref<ast::Type>& declared, const Term& v) {
  // The function is named after the type as the declared datatypes are: resolved
  // throughout, so that `[]int` calls the function of its `[]int64` datatype.
  auto [type, rerr] = ast::resolveNested(path.scope, declared, ast::kAliasesAndVariadic);
  if (rerr) return {{}, rerr};
  SMTLibv2ConstraintResult probe = smtLibv2TypeConstrainingExpression(path, smt::Atom("<unused>"), type);
  if (probe.err) return {{}, probe.err};
  if (!probe.has) return {};
  auto [outer, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return {{}, err};
  if (hasPointerEncoding(outer)) {
    return {smt::Assert(smt::If(smtLibv2IsNil(v), smt::Equals(v, SMTNilPointer),
                                smtLibv2TypeConstraintCall(type, dereference(v)))),
            nullptr};
  }
  return {smt::Assert(smtLibv2TypeConstraintCall(type, v)), nullptr};
}

}  // namespace kelvatrix::symbolicexecution
