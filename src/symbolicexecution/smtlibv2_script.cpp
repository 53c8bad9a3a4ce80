/*
 * Turns the conditions of a path into the text of a solver script. Encoding walks the conditions
 * in path order, so a constant is declared before a later condition uses it, and registers types
 * and sets flags on the path as it goes. That is why the body is written first and smtLibv2Finish
 * gets it afterwards. The full script adds results, goals and the list of values to ask back; the
 * satisfiability script stops at the check. Errors travel up as values, and a script that failed
 * is returned without text.
 */
#include "symbolicexecution/smtlibv2_script.h"

#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/argument_outputs.h"
#include "symbolicexecution/declared_objects.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/receiver_construction.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_limits.h"
#include "symbolicexecution/smtlibv2_mock_constants.h"
#include "symbolicexecution/smtlibv2_preamble.h"
#include "symbolicexecution/smtlibv2_returns.h"
#include "symbolicexecution/smtlibv2_symbol.h"

namespace kelvatrix::symbolicexecution {

namespace smt = model::smtlib;
using smt::List;

namespace {

// The texts stay empty beside an error, so there is no half-written command to append.
SMTLibv2ConstraintTexts failedConstraint(Error err) { return {{}, {}, std::move(err)}; }
SMTLibv2TermsResult failedTerms(Error err) { return {{}, std::move(err)}; }

// A comment spans one script line per line of its text, so that no line of it can be
// read as a command.
void appendComment(std::string& out, const std::string& comment) {
  // A line ends at \r, \n or the pair \r\n, which counts once: in "a\r\nb" the break is at 1 and
  // the next line starts at 3. Empty text still gives one comment line, and text ending in a break
  // gives an empty last one.
  std::size_t start = 0;
  while (true) {
    std::size_t end = comment.find_first_of("\r\n", start);
    out += smt::Comment(comment.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return;
    start = end + (comment.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

// Whether the value is an array of numbers with one element written, a copy of an array
// the path built: it keeps the copy's length, and so the constraints of its type, which
// the script holds of the copy. z3 4.8.12 slows down with every further call of the
// recursive type-constraint functions (a loop filling an array).
bool KeepsConstraintsOfCopy(Path& path, const ast::Ref<ast::Expression>& value) {
  // Only the address of a store into an array with a declared address qualifies. Whatever cannot
  // be resolved answers false, which merely costs one more call of the constraint function and
  // drops nothing.
  auto address = ast::As<ast::ExpressionUnary>(value);
  auto store = address && address->Operator == "&" ? ast::As<ArrayStore>(address->X) : nullptr;
  if (!store || !DeclaredAddress(path, store->Array)) return false;
  auto [type, err] = ast::ResolveExpressionType(path.scope, store->Array);
  if (err || !type) return false;
  auto [resolved, rerr] = ast::ResolveAllReferences(path.scope, type);
  auto array = rerr ? nullptr : ast::As<ast::TypeArray>(resolved);
  // Arrays of fixed size are not covered and keep their own constraint call.
  if (!array || array->Size > 0) return false;
  auto [element, eerr] = ast::ResolveAllReferences(path.scope, array->Type);
  auto primitive = eerr ? nullptr : ast::As<ast::TypePrimitive>(element);
  // A written string would bring a length limit of its own that the copied array's constraints say
  // nothing about, so elements must be numbers or booleans.
  return primitive && (primitive->IsNumeric() || primitive->Kind == "bool");
}

// An array literal of primitive elements: its construction fixes all its type
// constraints would check but the length bound, which is for the arrays the solver
// chooses. Left out, a large literal keeps its length, and the solver does not
// unfold the constraint functions over the literal's stores (which times it out).
struct BuiltArrayResult {
  // False without an error means that the value is some other expression, or none, and its type
  // constraints are needed.
  bool built = false;
  Error err;
};
BuiltArrayResult isPrimitiveArrayLiteral(Path& path, const ast::Ref<ast::Expression>& value) {
  // A slice the program builds is held by pointer: "&" of the literal.
  ast::Ref<ast::Expression> built = value;
  if (auto address = ast::As<ast::ExpressionUnary>(value); address && address->Operator == "&") built = address->X;
  auto literal = ast::As<ast::LiteralComposite>(built);
  if (!literal || !literal->Type) return {};
  // Aliases are resolved for the array and again for its element, so a named type over a primitive
  // counts as that primitive.
  auto [type, err] = ast::resolveNested(path.scope, literal->Type, ast::kAliasesAndVariadic);
  if (err) return {false, err};
  auto array = ast::As<ast::TypeArray>(type);
  if (!array || !array->Type) return {};
  auto [element, elementErr] = ast::resolveNested(path.scope, array->Type, ast::kAliasesAndVariadic);
  if (elementErr) return {false, elementErr};
  auto primitive = ast::As<ast::TypePrimitive>(element);
  // String elements are excluded, since writing out the literal does not settle the length limit
  // their type constraints check.
  return {primitive && primitive->Kind != "string", nullptr};
}

// Writes one declaration in a fixed order: the constant, the names its value needs, the equality
// with the value, the type constraints, the value's additional constraints and the size
// constraints. Any failing step discards all the text collected so far.
SMTLibv2ConstraintTexts declaration(Path& path, const ast::Ref<ast::StatementDeclaration>& d) {
  if (!d->Name || d->Name->empty() || !d->Type || d->Type->empty()) {
    return failedConstraint(NewInternalError(ErrUnsupportedNode, reflect::Any(ast::Ref<ast::Node>(d))));
  }
  const ast::Ref<ast::Type> type = d->Type->front();
  SMTLibv2SortResult sort = smtLibv2Type(path, type);
  if (sort.err) return failedConstraint(sort.err);
  // The type is registered with the path here, while the body is being written, because the
  // finished script has to know the types the body uses.
  if (Error err = path.AddType(type)) return failedConstraint(err);
  SMTLibv2SymbolResult name = SMTLibv2Symbol(d->Name->front());
  if (name.Err) return failedConstraint(name.Err);

  // A mocked argument's constant comes before the type-constraint functions.
  std::string out = isSMTLibv2MockConstant(path, d->Name->front()) ? "" : smt::DeclareConstant(name.Symbol, sort.sort);
  // Additional constraints of the value wait here until the type constraints have been written.
  std::string heldBack;
  bool built = false;
  // One constant can equal only one value, so a list of two or more is an error rather than a
  // silent choice of the first.
  if (d->Value && d->Value->size() > 1) {
    return failedConstraint(NewInternalError(ErrUnsupportedNode, reflect::Any(ast::Ref<ast::Node>(d))));
  }
  // A single absent value (a result without value on this path) is no value.
  if (d->Value && d->Value->size() == 1 && d->Value->front()) {
    const ast::Ref<ast::Expression>& value = d->Value->front();
    // Nil needs no term of its own: for p_0 the script says (assert (not (has-object p_0))), which
    // leaves the pointer's address and content open.
    if (value->KindOf() == ast::NodeKind::Nil) {
      out += smt::Assert(smtLibv2IsNil(name.Symbol));
    } else {
      SMTLibv2ExpressionResult encoded = smtLibv2Expression(path, value);
      if (encoded.err) return failedConstraint(encoded.err);
      // These cannot be held back with the rest, because the equality on the next line may use the
      // names they declare.
      out += encoded.constraints.Declarations();
      out += smt::Assert(smt::Equals(name.Symbol, encoded.term));
      heldBack = encoded.constraints.Text();
      BuiltArrayResult array = isPrimitiveArrayLiteral(path, value);
      if (array.err) return failedConstraint(array.err);
      built = array.built;
    }
  }
  const bool keeps = d->Value && d->Value->size() == 1 && KeepsConstraintsOfCopy(path, d->Value->front());
  // Either finding saves the constraint call, but the additional and size constraints below are
  // written regardless. For a string s_0 without a value nothing is saved: it gets the call
  // (type-constraints-string22 s_0) and then the bounds of its length, at least 0 and below 256.
  if (!built && !keeps) {
    SMTLibv2TextResult typeConstraints = smtLibv2TypeConstraints(path, type, name.Symbol);
    if (typeConstraints.err) return failedConstraint(typeConstraints.err);
    out += typeConstraints.text;
  }
  out += heldBack;
  SMTLibv2TextResult sizes = smtLibv2SizeConstraints(path, d);
  if (sizes.err) return failedConstraint(sizes.err);
  out += sizes.text;
  // The additional text is already part of the first string; returning it again would make
  // smtLibv2Constraints write it twice.
  return {std::move(out), {}, nullptr};
}

// Names reach the answer list through the same SMTLibv2Symbol that declaration uses, so both spell
// a name alike. A name it refuses leaves the list as it was.
Error appendName(std::vector<Term>& terms, const std::string& name) {
  SMTLibv2SymbolResult symbol = SMTLibv2Symbol(name);
  if (symbol.Err) return symbol.Err;
  terms.push_back(symbol.Symbol);
  return nullptr;
}

// A null pointer without an error means that no static initializers were recorded. The map is
// borrowed from the path's stash, not owned.
struct GlobalsResult {
  const InitializedGlobals* globals = nullptr;
  Error err;
};
GlobalsResult initializedGlobals(const Path& path) {
  const reflect::Any* value = path.Stash(kStashInitializedGlobals);
  if (!value || value->IsNil()) return {};
  // A value of another type is reported instead of being taken for an absent one, which would
  // quietly make every global start from version 0.
  const InitializedGlobals* globals = value->As<InitializedGlobals>();
  if (!globals) return {nullptr, NewInternalError(ErrMalformedData, *value)};
  return {globals, nullptr};
}

}  // namespace

// Suppose the initializers left g_1. While the path's current name is also g_1, first and last
// agree and nothing changed, so the test skips g. After one more write, last is g_2 and changed is
// true. A null map, or a global missing from it, starts from version 0.
GlobalVersions TestGlobalVersions(Path& path, const std::string& global, const InitializedGlobals* initialized) {
  GlobalVersions v;
  v.first = ssaVariableName(global, 0);
  if (initialized) {
    if (auto it = initialized->find(global); it != initialized->end()) {
      v.first = it->second;
      v.setByInitializers = true;
    }
  }
  NameResult current = path.FormulaVariableName(global);
  if (current.err) {
    v.err = current.err;
    return v;
  }
  v.last = current.name;
  // The numbers are compared, not the names: as text, g_10 would sort before g_9.
  v.changed = indexOfSSAVariableName(v.last) > indexOfSSAVariableName(v.first);
  return v;
}

// For a node that is no declaration, the additional constraints come back apart from the
// assertion, and the caller has to write both.
SMTLibv2ConstraintTexts smtLibv2Constraint(Path& path, const ast::Ref<ast::Node>& node) {
  if (auto d = ast::As<ast::StatementDeclaration>(node)) return declaration(path, d);
  SMTLibv2ExpressionResult encoded = smtLibv2Expression(path, node);
  if (encoded.err) return failedConstraint(encoded.err);
  return {encoded.constraints.Declarations() + smt::Assert(encoded.term), encoded.constraints.Text(), nullptr};
}

Error smtLibv2Constraints(Path& path, std::string& out) {
  // The encoders note again whether this script needs Unicode characters.
  path.unicodeCharacters = false;
  // Flags left over from an earlier script of this path would otherwise describe the new one.
  path.hasCodeUnitFunction = false;
  // Every script is a text of its own, so the notes of the map encoding start empty: what an
  // earlier script stated is not stated in this one.
  path.SetStash(kStashEnsuredDistinctKeysForMaps, EnsuredDistinctKeysForMaps{});
  for (const auto& node : path.Constraints()) {
    if (!node) continue;
    if (node->IsFamily(ast::Family::Type)) continue;  // the path's own bookkeeping
    if (auto comment = ast::As<SMTComment>(node)) {
      appendComment(out, comment->Comment);
      continue;
    }
    SMTLibv2ConstraintTexts c = smtLibv2Constraint(path, node);
    // The conditions before the failing one are already in the output by now, so callers must drop
    // it, as both script functions below do.
    if (c.err) return c.err;
    out += c.smt;
    // Additional constraints follow the commands of their own condition and precede the next
    // condition, so they can use the names just declared.
    out += c.additional;
  }
  return nullptr;
}

// Takes the list by value and hands it back extended, so callers must replace their own with the
// result. Results that are interfaces are followed recursively into their own mocks. A recorded
// call with an integer argument that returns an integer and a reader adds two names, plus whatever
// the reader's own calls add.
SMTLibv2TermsResult addMockParameters(Path& path, const ast::Ref<ast::Mock>& mock, const ast::Ref<ast::Variable>& variable,
                                      std::vector<Term> list) {
  VariablesResult arguments = path.getMockArgumentVariables(mock);
  if (arguments.err) return failedTerms(arguments.err);
  for (const auto& v : arguments.variables) {
    auto [isInterface, err] = ast::IsInterface(path.scope, v->Type);
    if (err) return failedTerms(err);
    // An interface argument is passed over: it adds neither its own name nor the variables of a
    // mock.
    if (isInterface) continue;
    if (Error nameErr = appendName(list, v->Name)) return failedTerms(nameErr);
  }
  VariablesResult results = path.getMockReturnArgumentVariables(mock);
  if (results.err) return failedTerms(results.err);
  for (const auto& v : results.variables) {
    auto [isInterface, err] = ast::IsInterface(path.scope, v->Type);
    if (err) return failedTerms(err);
    if (!isInterface) {
      if (Error nameErr = appendName(list, v->Name)) return failedTerms(nameErr);
      continue;
    }
    MockLookup inner = path.parameters.GetMock(path.scope, v);
    if (inner.err) return failedTerms(inner.err);
    // An interface result has no name to fall back on here, so a missing mock is an error.
    if (!inner.mock) return failedTerms(NewInternalError(ErrUnsupportedNode, reflect::Any(v->Type)));
    // The list is moved into the nested call and is usable again only after it has been taken back
    // below.
    SMTLibv2TermsResult nested = addMockParameters(path, inner.mock, v, std::move(list));
    if (nested.err) return nested;
    list = std::move(nested.terms);
  }
  return {std::move(list), nullptr};
}

// Collects the names in a fixed order: receiver, arguments, their final versions, results,
// globals, exception. They must all be declared in the script, or the solver rejects the request.
// Given query variables replace the whole list.
SMTLibv2TermsResult pathParameters(Path& path, const std::vector<std::string>& queryVariables) {
  std::vector<Term> terms;
  if (!queryVariables.empty()) {
    for (const std::string& name : queryVariables) {
      if (Error err = appendName(terms, name)) return failedTerms(err);
    }
    return {std::move(terms), nullptr};
  }

  const Parameters& parameters = path.parameters;
  if (const auto& receiver = parameters.Receiver) {
    if (Error err = appendName(terms, receiver->Name)) return failedTerms(err);
    if (ast::As<ast::TypePointer>(receiver->Type)) {
      // The receiver object as the path leaves it, when the path wrote to it.
      SSAName ssa = nameAndIndexOfSSAVariableName(receiver->Name);
      const uint64_t count = ReceiverVersionCount(path, ssa.name);
      // And as the test builds it, after its constructor's values.
      auto constructed = ConstructedReceiverVersion(path);
      // The constructed version is skipped when it equals the receiver's own, already listed, or
      // the last, which follows below. With c_0 as receiver and three versions, constructed
      // version 1 gives c_0, c_1, c_2, and constructed version 2 gives c_0, c_2.
      if (constructed && *constructed != ssa.index && *constructed + 1 < count) {
        if (Error err = appendName(terms, ssaVariableName(ssa.name, *constructed))) return failedTerms(err);
      }
      // The count is checked first because it is unsigned: subtracting 1 from 0 would wrap to a
      // huge version number.
      if (count > 0 && ssa.index < count - 1) {
        if (Error err = appendName(terms, ssaVariableName(ssa.name, count - 1))) return failedTerms(err);
      }
    }
    for (const auto& [field, variable] : parameters.ReceiverFieldMocks()) {
      MockLookup mock = parameters.GetMock(path.scope, variable);
      if (mock.err) return failedTerms(mock.err);
      // A receiver field listed as mocked must have its mock; for an argument, no mock simply
      // means that it is asked back by name.
      if (!mock.mock) return failedTerms(NewInternalError(ErrMissingValue, field));
      SMTLibv2TermsResult withMock = addMockParameters(path, mock.mock, variable, std::move(terms));
      if (withMock.err) return withMock;
      terms = std::move(withMock.terms);
    }
  }
  if (parameters.Arguments) {
    for (const auto& argument : *parameters.Arguments) {
      MockLookup mock = parameters.GetMock(path.scope, argument);
      if (mock.err) return failedTerms(mock.err);
      if (mock.mock) {
        SMTLibv2TermsResult withMock = addMockParameters(path, mock.mock, argument, std::move(terms));
        if (withMock.err) return withMock;
        terms = std::move(withMock.terms);
        // A mocked argument is represented by the variables of its calls, and its own name is not
        // asked for.
        continue;
      }
      if (Error err = appendName(terms, argument->Name)) return failedTerms(err);
    }
  }
  // The objects and arrays passed, as the path leaves them.
  for (const std::string& name : ArgumentOutputNames(path)) {
    if (name.empty()) continue;
    if (Error err = appendName(terms, name)) return failedTerms(err);
  }
  if (parameters.Returns) {
    for (std::size_t i = 0; i < parameters.Returns->size(); ++i) {
      // Results are numbered by position, those without a value included, and the names have to
      // match the constants declared for them.
      if (Error err = appendName(terms, "@o_" + std::to_string(i))) return failedTerms(err);
    }
  }
  if (!parameters.Globals.empty()) {
    GlobalsResult initialized = initializedGlobals(path);
    // The stash is read only when the path has globals, so a malformed entry goes unnoticed
    // without them.
    if (initialized.err) return failedTerms(initialized.err);
    for (const auto& [global, type] : parameters.Globals) {
      GlobalVersions versions = TestGlobalVersions(path, global, initialized.globals);
      if (versions.err) return failedTerms(versions.err);
      if (versions.NotTheTests()) continue;
      if (Error err = appendName(terms, versions.first)) return failedTerms(err);
      if (versions.changed) {
        // A global the path wrote is asked for twice, at entry and at the end; an unwritten one
        // once, as in g_0 g_1 h_0.
        if (Error err = appendName(terms, versions.last)) return failedTerms(err);
      }
    }
  }
  if (parameters.Exception) {
    if (Error err = appendName(terms, "@x_0")) return failedTerms(err);
  }
  return {std::move(terms), nullptr};
}

SMTLibv2TextResult SMTLibv2(Path& path, const std::vector<std::string>& queryVariables) {
  std::string formula;
  if (Error err = smtLibv2Constraints(path, formula)) return {{}, err};
  // With query variables the result constants are not declared, which fits pathParameters, as it
  // then asks for none of them.
  if (queryVariables.empty()) {
    if (Error err = declareFunctionParametersAndOptimizeConstraints(path, formula)) return {{}, err};
  }
  formula += '\n';
  formula += smt::CheckSat;
  SMTLibv2TermsResult parameters = pathParameters(path, queryVariables);
  if (parameters.err) return {{}, parameters.err};
  // SMT-LIB does not allow get-value with an empty list, so a path with nothing to ask back ends
  // at the check.
  if (!parameters.terms.empty()) {
    formula += smt::GetValue(parameters.terms);
    formula += smt::GetModel;
  }
  // True switches produce-models on, which get-value and get-model depend on.
  return smtLibv2Finish(path, formula, true);
}

SMTLibv2TextResult SATSMTLibv2(Path& path) {
  std::string formula;
  if (Error err = smtLibv2Constraints(path, formula)) return {{}, err};
  SMTLibv2TextResult script = smtLibv2Finish(path, formula, false);
  if (script.err) return script;
  // The check is added after finishing and directly behind the last condition, without the blank
  // line the full script has.
  script.text += smt::CheckSat;
  return script;
}

SMTLibv2TextResult SATSMTLibv2CountingFrom(Path& path, uint64_t addressCount) {
  const uint64_t count = path.memoryObjectCount;
  path.memoryObjectCount = addressCount;
  SMTLibv2TextResult script = SATSMTLibv2(path);
  // Errors are returned as values, so this line also runs when the script failed.
  path.memoryObjectCount = count;
  return script;
}

}  // namespace kelvatrix::symbolicexecution
