// Object creation: which constructor and setters build an object value, with which
// arguments, and which fields are then assigned directly or through reflection.
#include <algorithm>
#include <set>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/generator.h"
#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

// The interface ("java.util.Collection" or "java.util.Map") through which a final
// field of one of the platform's collections is given its contents; empty for any
// other type.
std::string RefilledThrough(m::Scope& scope, const m::Ref<m::Type>& type) {
  // A type that cannot be resolved counts as no collection, and the error is not passed on.
  auto [t, err] = m::ResolveReferencesAndOnePointer(scope, type);
  if (err) return "";
  // Looks through type arguments, so a list of strings is judged by the list type alone.
  if (auto instance = m::As<m::TypeGenericInstance>(t)) t = instance->Type;
  auto named = m::As<m::TypeNamed>(t);
  if (!named) return "";
  const std::string name = named->TypeName();
  if (!name.starts_with("java/util/")) return "";
  // Maps are matched by suffix and collections by exact name. "java/util/TreeMap" gives
  // "java.util.Map" and "java/util/ArrayList" gives "java.util.Collection", while
  // "java/util/Optional" falls through to the empty string.
  if (name.ends_with("Map")) return "java.util.Map";
  for (const char* collection : {"Collection", "List", "Set", "Queue", "Deque", "ArrayList", "LinkedList", "HashSet",
                                 "LinkedHashSet", "TreeSet", "SortedSet", "NavigableSet", "ArrayDeque", "PriorityQueue",
                                 "Stack", "Vector"}) {
    if (name == std::string("java/util/") + collection) return "java.util.Collection";
  }
  return "";
}

// Raises a new error of the named kind with the offending data attached. Failed, below, passes on
// an error that already exists.
GeneratedValue Fail(const Error& named, reflect::Any data) {
  return {{}, nullptr, {}, NewInternalError(named, std::move(data))};
}
GeneratedValue Failed(Error err) { return {{}, nullptr, {}, std::move(err)}; }

// Matches a bare null literal. A null that already has a cast around it is a different node and
// does not match, so it is not cast twice.
bool IsNull(const Ref<Expression>& e) { return As<NullLiteralExpr>(e) != nullptr; }

// A missing entry and an entry of false mean the same, so testing whether the field is present
// would not be enough.
bool Marked(const m::FieldMap<bool>& set, const m::Ref<m::Variable>& field) {
  const bool* v = set.Find(field.raw());
  return v != nullptr && *v;
}

// Pairs the scope visit of a generic instance with its exit on all the return paths of the
// function holding it. Create it after the visit has succeeded; with a null instance it does
// nothing.
struct ScopeExitGuard {
  m::Ref<m::TypeGenericInstance> instance;
  m::Scope* scope;
  ~ScopeExitGuard() {
    if (instance) instance->ScopeExit(*scope);
  }
};

}  // namespace

// A missing workspace, project or configuration counts as not allowed.
bool Generator::ReflectionAllowed() const {
  return Workspace != nullptr && Workspace->Project && Workspace->Project->Configuration &&
         Workspace->Project->Configuration->Bool("TestGeneration.AllowReflectionForFields");
}

// Picks the constructor with the fewest object parameters, and among equals the one with the
// fewest primitives. One taking three ints (0 objects) therefore beats one taking a single String
// (1 object). The caller's vector is sorted in place, so that ties go to the first in Compare
// order and not to the input order. Returns null if no constructor qualifies.
m::Ref<m::Function> findMinimalConstructor(std::vector<m::Ref<m::Function>>& functions, bool includePrivate) {
  std::stable_sort(functions.begin(), functions.end(),
                   [](const m::Ref<m::Function>& a, const m::Ref<m::Function>& b) { return a->Compare(b.raw()) < 0; });
  m::Ref<m::Function> best;
  std::size_t bestObjects = 0;
  std::size_t bestPrimitives = 0;
  for (const auto& f : functions) {
    if (!f || !f->Modifier.Has(m::ModifierConstructor)) continue;
    if (!includePrivate && f->Modifier.Has(m::ModifierVisibilityPrivate)) continue;
    // Nothing can beat a constructor without parameters, so the search ends here.
    if (!f->Parameters || f->Parameters->empty()) return f;
    std::size_t objects = 0;
    std::size_t primitives = 0;
    for (const auto& p : *f->Parameters) {
      if (p && m::As<m::TypePrimitive>(p->Type)) {
        ++primitives;
      } else {
        ++objects;
      }
    }
    if (!best || objects < bestObjects || (objects == bestObjects && primitives < bestPrimitives)) {
      best = f;
      bestObjects = objects;
      bestPrimitives = primitives;
    }
  }
  return best;
}

// Tells whether a null argument could fit another overload with the same number of parameters. The
// test is coarse: two object parameters match whatever their types, while primitives must be the
// same. f(int, String) and f(int, Object) are ambiguous; f(int, String) and f(long, String) are
// not.
std::pair<bool, Error> isMethodAmbiguous(m::Scope& scope, const m::Ref<m::TypeStruct>& cls,
                                         const m::Ref<m::Function>& function) {
  if (!function || !function->Parameters || function->Parameters->empty()) return {false, nullptr};
  const auto& params = *function->Parameters;
  std::vector<m::Ref<m::TypePrimitive>> primitive;
  bool anyObject = false;
  for (const auto& p : params) {
    primitive.push_back(p ? m::As<m::TypePrimitive>(p->Type) : nullptr);
    anyObject = anyObject || !primitive.back();
  }
  // Primitive parameters cannot take null, so no cast could be needed.
  if (!anyObject) return {false, nullptr};
  const std::string base = StripOverloadMark(function->Name);
  for (const auto& other : cls->Methods(scope)) {
    // The function is normally among the methods of its own class and must not be compared with
    // itself.
    if (!other || other->Compare(function.raw()) == 0) continue;
    // Overloads share the base name and may carry a mark that starts with "!", so both forms are
    // accepted.
    if (other->Name != base && !other->Name.starts_with(base + "!")) continue;
    if (!other->Parameters || other->Parameters->size() != params.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < params.size(); ++i) {
      auto theirs = (*other->Parameters)[i] ? m::As<m::TypePrimitive>((*other->Parameters)[i]->Type) : nullptr;
      // Both are objects at this position, which does not tell the overloads apart.
      if (!primitive[i] && !theirs) continue;
      same = primitive[i] && theirs && primitive[i]->Compare(theirs.raw()) == 0;
    }
    if (same) return {true, nullptr};
  }
  return {false, nullptr};
}

namespace {

// The null argument cast to the parameter's type, so that the overload is chosen.
std::pair<Ref<Expression>, Error> CastNull(Generator& g, const m::Ref<m::Variable>& parameter) {
  auto [resolved, err] = m::resolveNested(*g.Scope, parameter->Type, m::kNestedAsReferences);
  if (err) return {nullptr, err};
  auto [javaType, convErr] = g.ConvertTypeToJavaType(resolved);
  if (convErr) return {nullptr, convErr};
  return {MakeNode<CastExpr>(javaType, SharedNullLiteral()), nullptr};
}

}  // namespace

// Gives a default or zero value for each parameter of the constructor, except the outer instance,
// which Java takes in front of "new". On success the list is set even if it is empty; it is unset
// when there is an error.
std::pair<List<Ref<Expression>>, Error> Generator::getConstructorArguments(const m::Ref<m::Function>& constructor,
                                                                           const m::Ref<m::TypeStruct>& cls) {
  if (cls->IsInterface()) return {std::nullopt, NewInternalError(ErrUnexpectedInterface, cls)};
  auto [ambiguous, err] = isMethodAmbiguous(*Scope, cls, constructor);
  if (err) return {std::nullopt, err};
  List<Ref<Expression>> arguments;
  arguments.emplace();
  if (!constructor->Parameters) return {arguments, nullptr};
  for (const auto& p : *constructor->Parameters) {
    if (p->Name == "@@outer") continue;
    GeneratedValue v = DefaultOrZeroValueLiteral(p);
    if (v.Err) return {std::nullopt, v.Err};
    // Other default values are left as they are; a bare null is what needs a type to select the
    // overload.
    if (ambiguous && IsNull(v.Expr)) {
      auto [cast, castErr] = CastNull(*this, p);
      if (castErr) return {std::nullopt, castErr};
      v.Expr = cast;
    }
    arguments->push_back(v.Expr);
  }
  return {arguments, nullptr};
}

// Passes the field's value on as it is where its type fits the parameter, and otherwise renders it
// again for the parameter's type. A value that cannot be converted is an error.
std::pair<Ref<Expression>, Error> Generator::parameterValue(const m::Ref<m::TypeStruct>&, const Ref<Expression>& element,
                                                            const m::Ref<m::Variable>& parameter,
                                                            const fieldValue& value) {
  auto [resolved, err] = m::resolve(*Scope, parameter->Type, m::resolveOptionNone);
  if (err) return {nullptr, err};
  m::Ref<m::Type> parameterType;
  if (m::As<m::TypeArray>(resolved) || m::As<m::TypeMap>(resolved) || m::As<m::TypePrimitive>(resolved)) {
    parameterType = resolved;
  } else if (auto named = m::As<m::TypeNamed>(resolved)) {
    // A boxed parameter is compared as its primitive, so a primitive value can be passed without
    // being rendered again.
    const auto& boxed = JavaBoxedTypeToPrimitiveType();
    auto it = boxed.find(named->TypeName());
    parameterType = it != boxed.end() ? m::Ref<m::Type>(it->second) : resolved;
  } else {
    return {nullptr, NewInternalError(ErrUnsupportedType, resolved)};
  }
  // Without a known type there is nothing to compare, so the rendered value is used unchanged.
  if (!value.Type) return {value.JavaValue, nullptr};
  auto [assignable, assignErr] = m::IsAssignable(*Scope, value.Type, parameterType);
  if (assignErr) return {nullptr, assignErr};
  if (assignable) return {value.JavaValue, nullptr};
  // Only a value the conversion accepts is rendered anew for the parameter's type.
  m::Evaluation cast = m::MakeNode<m::ExpressionCast>(value.Value, parameterType)->Evaluate(Scope);
  if (cast.err) return {nullptr, cast.err};
  if (!cast.problems.empty()) return {nullptr, ConvertErrorsToError(cast.problems)};
  GeneratedValue v = Literal(element, parameter->Type, value.Value);
  if (v.Err) return {nullptr, v.Err};
  return {asArgument(parameter->Type, v.Expr), nullptr};
}

namespace {

// The calls of one object creation and the state they leave the fields in.
struct CreationPlan {
  std::vector<m::SetterCall> calls;
  // Fields that the planned calls bring to their wanted value. Those with a setter that are
  // missing here are assigned directly at the end.
  m::FieldMap<bool> setState;
  // Fields whose value after the planned calls is not known. They are not served from a parameter
  // and have to be assigned afterwards.
  m::FieldMap<bool> undetermined;
};

std::string MethodName(const m::Ref<m::Function>& f) { return StripOverloadMark(m::FunctionName(f->Name)); }

}  // namespace

// Builds the object in stages: settle the class, plan a constructor and then setters, turn the
// plan into calls, and assign the fields that remain. In the result Setup has to run before Expr,
// and FollowUp after it, because its statements use element, which must hold the object by then.
// Without a value the result is the bare creation.
GeneratedValue Generator::objectCreation(const m::Ref<m::Type>& type, const Ref<Expression>& element,
                                         const m::Ref<m::Expression>& value) {
  auto [resolved, err] = m::resolveNested(*Scope, type, m::kNestedAsReferences);
  if (err) return Failed(err);
  if (auto p = m::As<m::TypePointer>(resolved)) resolved = p->Type;
  auto found = m::ResolveGenericInstanceAndStruct(*Scope, resolved);
  if (found.err) return Failed(found.err);
  auto instance = found.instance;
  auto cls = found.structure;
  if (!cls) return Fail(ErrNotATypeStruct, resolved);
  m::Ref<m::Expression> objectValue = value;
  // An interface can stand for null but cannot be created, so any other value is an error.
  if (cls->IsInterface()) {
    if (!value || m::As<m::Nil>(value)) return {{}, SharedNullLiteral(), {}, nullptr};
    return Fail(ErrUnexpectedInterface, value);
  }
  // An object whose class the solver left abstract has no class a test can build.
  if (cls->Modifier.IsAbstract() && value && !m::As<m::Nil>(value)) {
    return Fail(ErrObjectCreationOnAbstractStruct, ReadableSymbolName(cls->Name));
  }
  // An enum constant reached as an object, for instance as a field's value.
  if (IsEnumCompanion(cls)) return Literal(element, resolved, value);
  if (instance && value) {
    auto composite = m::As<m::LiteralComposite>(value);
    if (!composite) return Fail(ErrNotALiteralComposite, value);
    // Keeps the values but gives the literal the generic instance as its type, so that the fields
    // are read with the type arguments filled in.
    objectValue = m::MakeNode<m::LiteralComposite>(instance, composite->Values);
  }
  auto [javaType, convErr] = ConvertTypeToJavaType(resolved);
  if (convErr) return Failed(convErr);
  auto classType = As<ClassOrInterfaceType>(javaType);
  if (!classType) return Fail(ErrNotAClassOrInterfaceType, resolved);
  if (instance) {
    if (Error visitErr = instance->ScopeVisit(*Scope)) return Failed(visitErr);
  }
  // Placed after the visit, so a visit that failed is not followed by an exit.
  ScopeExitGuard exit{instance, Scope};

  GeneratedValue out;
  OuterClassValue outer = outerClassValue(cls, objectValue);
  if (outer.Err) return Failed(outer.Err);
  Ref<Expression> outerInstance;
  auto creation = MakeNode<ObjectCreationExpr>();
  creation->Type = classType;
  if (outer.Type) {
    // The outer object gets a variable of its own in Setup, because the creation refers to it by
    // name.
    StatementsResult declared = VariableDeclarationWithAssignment(outer.Type, outer.Name, outer.Value, "");
    if (declared.Err) return Failed(declared.Err);
    out.Setup = std::move(declared.Statements);
    outerInstance = MakeNode<NameExpr>(MakeNode<SimpleName>(outer.Name));
    creation->Scope = outerInstance;
    creation->Type = MakeNode<ClassOrInterfaceType>();
    // Java names an inner class by its simple name after "outer.new".
    creation->Type->Name = MakeNode<SimpleName>(m::FunctionName(cls->Name));
  }
  out.Expr = creation;
  // No field values are wanted, so the analysis of setters is not needed and GetterSetter may
  // still be null up to this point.
  if (!value) return out;

  if (!GetterSetter) return Fail(ErrMalformedData, cls);
  auto [analysis, analysisErr] = GetterSetter->AnalyzeTypeStruct(cls);
  if (analysisErr) return Failed(analysisErr);
  FieldValuesResult fields = assignFieldValues(resolved, element, objectValue);
  if (fields.Err) return Failed(fields.Err);

  m::FieldMap<m::Ref<m::Expression>> wanted;
  // Includes the fields at their zero value, so the constructor is chosen against the whole wanted
  // state and not just the fields that differ from it.
  for (const auto& [field, record] : fields.WithZeroValues) wanted[field] = record->Value;
  CreationPlan plan;
  // When the method under test is a constructor of this very class, that constructor is tried
  // first, ahead of the general search.
  if (SymbolFunction && SymbolFunction->Modifier.Has(m::ModifierConstructor) &&
      m::PathToSymbol(SymbolFunction->Name) == cls->Name) {
    for (const auto& call : analysis->AnalyzedMethods) {
      if (!call.Function || call.Function->Compare(SymbolFunction.raw()) != 0) continue;
      bool unknown = false;
      if (call.MemberToValue) {
        for (const auto& [member, mv] : *call.MemberToValue) unknown = unknown || mv.Kind == m::MemberValueKindUnknown;
      }
      // A member with an unknown value rules this constructor out. The plan then stays empty and
      // the general search below takes over.
      if (unknown) continue;
      if (call.MemberToValue) {
        for (const auto& [member, mv] : *call.MemberToValue) {
          const auto* record = fields.WithZeroValues.Find(member.raw());
          if (!record) continue;
          auto [can, canErr] = call.CanSetFieldToValue(*Scope, member, (*record)->Value);
          if (canErr) return Failed(canErr);
          // Fields that the constructor cannot bring to the wanted value stay unmarked, so that a
          // setter or a direct assignment deals with them later.
          if (can) plan.setState[member] = true;
        }
      }
      plan.calls.push_back(call);
      break;
    }
  }
  // The search also records in the plan which fields the chosen constructors set and which they
  // leave undetermined. The search for methods further down starts from that state.
  if (plan.calls.empty()) {
    auto [constructors, setErr] = analysis->SettersForMembers(*Scope, &wanted, nullptr, plan.setState,
                                                              plan.undetermined, m::SettersFilterConstructors);
    if (setErr) return Failed(setErr);
    plan.calls = std::move(constructors);
  }
  m::FieldMap<m::Ref<m::Expression>> bySetters;
  m::FieldMap<m::Ref<m::Expression>> zeroValues;
  for (const auto& [field, record] : fields.WithZeroValues) {
    // Splits the fields into those a setter should set and those that are at zero anyway. The
    // second group is passed along so that the choice of methods can take it into account.
    if (fields.Values.Contains(field.raw())) {
      bySetters[field] = record->Value;
    } else {
      zeroValues[field] = record->Value;
    }
  }
  // The fields of the receiver its constructor sets keep what it gave them.
  const std::set<std::string> none;
  // The exemption holds for a single class, so objects of other classes have all their
  // undetermined fields treated below.
  const std::set<std::string>& leftAlone =
      ConstructorValuesLeftAlone.first == cls->Name ? ConstructorValuesLeftAlone.second : none;
  for (const auto& [member, undetermined] : plan.undetermined) {
    if (!undetermined || leftAlone.contains(member->Name)) continue;
    const auto* record = fields.WithZeroValues.Find(member.raw());
    if (!record) return Fail(ErrTestGenerationFieldValueUndefined, member);
    // A field the constructor left undetermined has to be set even if its wanted value is zero. It
    // is entered in both maps: one makes the setter search look for it, the other lets the later
    // steps find its value.
    bySetters[member] = (*record)->Value;
    fields.Values[member] = *record;
  }
  {
    auto [methods, setErr] = analysis->SettersForMembers(*Scope, &bySetters, &zeroValues, plan.setState,
                                                         plan.undetermined, m::SettersFilterMethods);
    if (setErr) return Failed(setErr);
    // Methods go behind the constructors, and the order of the plan is the order in which the
    // calls are written out.
    plan.calls.insert(plan.calls.end(), methods.begin(), methods.end());
  }

  for (const auto& call : plan.calls) {
    const auto& function = call.Function;
    List<Ref<Expression>> arguments;
    arguments.emplace();
    std::vector<Ref<Statement>> callSetup;
    std::vector<Ref<Statement>> callFollowUp;
    std::vector<m::Ref<m::Variable>> parameters;
    if (function->Parameters) {
      for (const auto& p : *function->Parameters) {
        // Dropping the outer instance here keeps this list aligned by index with the arguments,
        // which the null casts below depend on.
        if (p->Name != "@@outer") parameters.push_back(p);
      }
    }
    for (const auto& parameter : parameters) {
      Ref<Expression> argument;
      if (call.MemberToValue) {
        for (const auto& [member, mv] : *call.MemberToValue) {
          // Just members that receive this parameter directly can supply the argument. Those set
          // to some other value inside the method say nothing about what to pass.
          if (mv.Kind != m::MemberValueKindParameter) continue;
          if (!mv.Parameter) return Fail(ErrUnsupportedType, mv.Value);
          if (mv.Parameter->Compare(parameter.raw()) != 0) continue;
          if (Marked(plan.undetermined, member)) continue;
          const auto* record = fields.Values.Find(member.raw());
          // A field without a wanted value does not decide the argument, so the default below may
          // be used.
          if (!record) continue;
          auto [v, valueErr] = parameterValue(cls, element, parameter, **record);
          if (valueErr) return Failed(valueErr);
          argument = v;
          callSetup.insert(callSetup.end(), (*record)->SetupStatements.begin(), (*record)->SetupStatements.end());
          callFollowUp.insert(callFollowUp.end(), (*record)->NestedStatements.begin(),
                              (*record)->NestedStatements.end());
          // The first member found decides. Going on would add the setup statements of a second
          // member fed by the same parameter.
          break;
        }
      }
      // No field asks for this parameter, but Java still needs an argument in its place.
      if (!argument) {
        GeneratedValue v = DefaultOrZeroValueLiteral(parameter);
        if (v.Err) return Failed(v.Err);
        argument = v.Expr;
      }
      arguments->push_back(argument);
    }
    auto [ambiguous, ambErr] = isMethodAmbiguous(*Scope, cls, function);
    if (ambErr) return Failed(ambErr);
    // Nulls that came from a field's value and nulls from the defaults are both cast here, since
    // either would leave the overload open.
    if (ambiguous) {
      for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (!IsNull((*arguments)[i])) continue;
        auto [cast, castErr] = CastNull(*this, parameters[i]);
        if (castErr) return Failed(castErr);
        (*arguments)[i] = cast;
      }
    }
    // The setup of setter arguments goes ahead of the creation too, not directly before the setter
    // call. Statements that depend on the finished call follow it in FollowUp.
    out.Setup.insert(out.Setup.end(), callSetup.begin(), callSetup.end());
    // A constructor call fills in the arguments of the creation, while a method becomes a
    // statement of its own on element.
    if (function->Modifier.Has(m::ModifierConstructor)) {
      creation->Arguments = std::move(arguments);
    } else {
      auto invoke = MakeNode<MethodCallExpr>();
      invoke->Scope = element;
      invoke->Name = MakeNode<SimpleName>(MethodName(function));
      invoke->Arguments = std::move(arguments);
      out.FollowUp.push_back(MakeNode<ExpressionStmt>(invoke));
    }
    out.FollowUp.insert(out.FollowUp.end(), callFollowUp.begin(), callFollowUp.end());
  }

  // An empty list is treated like a missing one, so this also covers a planned constructor without
  // parameters. findMinimalConstructor finds a non-private one again at once.
  if (!creation->Arguments || creation->Arguments->empty()) {
    auto [constructors, ctorErr] =
        Scope->GetFunctionsByNameWithoutMangling(m::MakeNode<m::TypeReference>(cls->Name), m::FunctionName(cls->Name));
    if (ctorErr) return Failed(ctorErr);
    if (constructors.empty()) return Fail(ErrNoSupportedConstructor, cls);
    // Constructors that are not private come first; a private one is considered when no other
    // exists and reflection is allowed.
    if (auto minimal = findMinimalConstructor(constructors, false)) {
      auto [arguments, argErr] = getConstructorArguments(minimal, cls);
      if (argErr) return Failed(argErr);
      creation->Arguments = std::move(arguments);
    } else if (!ReflectionAllowed()) {
      return Fail(ErrTestGenerationNoSetterAndReflectionDisabled, cls);
    } else {
      auto hidden = findMinimalConstructor(constructors, true);
      if (!hidden) return Fail(ErrNoSupportedConstructor, cls);
      GeneratedValue reflective = reflectionConstructor(cls, hidden, outerInstance);
      if (reflective.Err) return reflective;
      out.Setup.insert(out.Setup.end(), reflective.Setup.begin(), reflective.Setup.end());
      // The reflective expression takes the place of the creation built above, which is then
      // dropped.
      out.Expr = reflective.Expr;
    }
  }

  m::FieldMap<bool> shadowed;
  for (const auto& call : plan.calls) {
    if (!call.ShadowedFields) continue;
    for (const auto& [field, isShadowed] : *call.ShadowedFields) {
      // One call that shadows the field is enough; a later call reporting false does not take the
      // mark back.
      if (isShadowed) shadowed[field] = true;
    }
  }
  std::vector<m::Ref<m::Variable>> leftOver;
  // Collects two groups: fields that have no setter at all, and then fields that have one but that
  // the plan did not set or left undetermined.
  for (const auto& field : analysis->VariableIndex) {
    if (!Marked(analysis->HasSetterForMember, field)) leftOver.push_back(field);
  }
  for (const auto& field : analysis->VariableIndex) {
    if (Marked(analysis->HasSetterForMember, field) &&
        (!Marked(plan.setState, field) || Marked(plan.undetermined, field))) {
      leftOver.push_back(field);
    }
  }
  {
    // A field the index lists twice is still assigned once.
    std::vector<m::Ref<m::Variable>> unique;
    for (const auto& field : leftOver) {
      if (std::none_of(unique.begin(), unique.end(), [&](const m::Ref<m::Variable>& u) { return u.raw() == field.raw(); })) {
        unique.push_back(field);
      }
    }
    leftOver = std::move(unique);
  }
  // Sorting by name keeps the generated assignments in the same order whatever order the index
  // lists the fields in.
  std::stable_sort(leftOver.begin(), leftOver.end(),
                   [](const m::Ref<m::Variable>& a, const m::Ref<m::Variable>& b) { return a->Name < b->Name; });

  for (const auto& field : leftOver) {
    // Set when the field has a value to be given; fields merely at their zero value are not found
    // here.
    const auto* changed = fields.Values.Find(field.raw());
    const bool rebuilt =
        ConstructorValuesChanged.first == cls->Name && ConstructorValuesChanged.second.contains(field->Name);
    if (field->Modifier.Has(m::ModifierFinal) && !rebuilt) {
      // A final field with no value to be given keeps what the constructor made of it. With one,
      // it cannot be assigned, and the whole creation fails unless the field is listed as rebuilt.
      if (!changed) continue;
      // Named as the user wrote it: the reason of a test left out.
      const m::Ref<m::TypeStruct>& owner = (*changed)->Parent ? (*changed)->Parent : cls;
      return Fail(ErrTestGenerationCannotSetFinalField, ReadableSymbolName(owner->Name) + "." + m::FunctionName(field->Name));
    }
    std::shared_ptr<fieldValue> record = changed ? *changed : nullptr;
    if (!record && (Marked(shadowed, field) || Marked(plan.undetermined, field))) {
      // Whatever the call did to it, the field must end up with the listed value.
      if (const auto* listed = fields.WithZeroValues.Find(field.raw())) record = *listed;
    }
    // No value is wanted and no call disturbed the field, so there is nothing to write.
    if (!record) continue;
    // An inherited field is judged and accessed through the class that declares it, which may be a
    // superclass of cls.
    m::Ref<m::TypeStruct> parent = record->Parent ? record->Parent : cls;
    auto [visible, visErr] = field->IsVisible(*Scope, parent);
    if (visErr) return Failed(visErr);
    // The platform's modules refuse reflective writes (Throwable's detailMessage of a
    // user's exception): the object keeps what its constructor set there, and the
    // comparisons of objects stop before the platform's part too.
    if (!visible && IsPlatformClass(parent->Name)) {
      // A platform class's own state, closed to reflection, would silently be what its
      // constructor left.
      if (parent->Name == cls->Name) {
        return Fail(ErrTestGenerationNoSetterAndReflectionDisabled,
                    ReadableSymbolName(cls->Name) + "." + m::FunctionName(field->Name));
      }
      continue;
    }
    // Unlike the setup of call arguments, this goes directly before the assignment it serves and
    // so runs after the object exists.
    out.FollowUp.insert(out.FollowUp.end(), record->SetupStatements.begin(), record->SetupStatements.end());
    const std::string fieldName = m::FunctionName(field->Name);
    // A final collection the constructor made and the call changed gets its contents
    // through its own methods.
    const std::string through = rebuilt && field->Modifier.Has(m::ModifierFinal) ? RefilledThrough(*Scope, field->Type) : "";
    if (!through.empty()) {
      // The collection has to be read from its field before it can be refilled, so a hidden field
      // needs reflection even though it is not assigned.
      if (!visible && !ReflectionAllowed()) return Fail(ErrTestGenerationNoSetterAndReflectionDisabled, field);
      std::string variable =
          record->ReflectionFieldName.empty() ? reflectionFieldName(fieldName) : record->ReflectionFieldName;
      StatementsResult refilled = refilledField(cls, element, field, variable, record->JavaValue, through, visible);
      if (refilled.Err) return Failed(refilled.Err);
      out.FollowUp.insert(out.FollowUp.end(), refilled.Statements.begin(), refilled.Statements.end());
    } else if (visible) {
      Ref<Expression> target = element;
      auto occurrence = analysis->FieldNameOccurrence.find(field->Name);
      // Java picks a field by the static type of the expression. If both A and its subclass B
      // declare count, element.count means the one in B, and ((A) element).count is needed to
      // reach the other.
      if (occurrence != analysis->FieldNameOccurrence.end() && occurrence->second > 1 && parent->Name != cls->Name) {
        auto [parentType, parentErr] = TypeStructAsClassOrInterfaceType(parent);
        if (parentErr) return Failed(parentErr);
        target = MakeNode<EnclosedExpr>(MakeNode<CastExpr>(parentType, element));
      }
      auto access = MakeNode<FieldAccessExpr>();
      access->Scope = target;
      access->Name = MakeNode<SimpleName>(fieldName);
      out.FollowUp.push_back(
          MakeNode<ExpressionStmt>(MakeNode<AssignExpr>(access, record->JavaValue, AssignExprOperatorAssign)));
    } else {
      if (!ReflectionAllowed()) return Fail(ErrTestGenerationNoSetterAndReflectionDisabled, field);
      std::string variable =
          record->ReflectionFieldName.empty() ? reflectionFieldName(fieldName) : record->ReflectionFieldName;
      StatementsResult reflective = reflectionField(cls, element, field, variable, record->JavaValue);
      if (reflective.Err) return Failed(reflective.Err);
      out.FollowUp.insert(out.FollowUp.end(), reflective.Statements.begin(), reflective.Statements.end());
    }
    // Nested statements follow the write, whichever of the three ways was used to make it.
    out.FollowUp.insert(out.FollowUp.end(), record->NestedStatements.begin(), record->NestedStatements.end());
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast
