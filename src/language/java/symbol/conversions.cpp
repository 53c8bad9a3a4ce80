// The insertion frame of Java's implicit conversions: for one freshly translated node,
// the conversions its kind needs, in their fixed order, applied in place or as a
// replacement node.

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/model_classes.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

Error problem(const Error& named, const Ref<mast::Node>& data) {
  return NewProblemWithErrorSeverity(named, reflect::Any(data));
}

// A copy of a typed expression's pointer-free class name, empty for other types.
std::string classNameOf(mast::Scope& scope, const Ref<mast::Expression>& e, Error& err) {
  auto [type, terr] = mast::ExpressionTypeOf(scope, e);
  // err is written on success too, so the caller has to test it before it trusts an empty name:
  // empty can also mean a type without a class name.
  err = terr;
  auto named = mast::As<mast::TypeNamed>(type);
  return named ? named->TypeName() : "";
}

// `this.f = v` whose value the translation could not take.
bool assignsUntranslatedToOwnField(const mast::ExpressionBinary& binary) {
  // Compound assignments do not qualify, as they would read the old field value as well.
  if (binary.Operator != "=" || !binary.Y || !mast::IsA<mast::Unsupported>(*binary.Y)) return false;
  auto select = mast::As<mast::ExpressionSelect>(binary.X);
  auto object = select ? mast::As<mast::Identifier>(select->Element) : nullptr;
  // The receiver is recognised by its identifier's name, so `other.f = v` and `a.b.f = v` do not
  // match.
  return object && object->Name == jast::ThisIdentifier()->Name;
}

}  // namespace

// Null means "no objection", not "the value fits". When a type cannot be resolved or is missing,
// the value is let through, and a problem is raised just for a struct slot that meets an array
// value. Callers ask after their conversions have produced nothing, so a converted value is not
// judged here.
Error ArrayInClassSlot(mast::Scope& scope, const Ref<mast::Type>& slot, const Ref<mast::Expression>& value) {
  auto [target, terr] = mast::resolve(scope, slot, mast::kAliasesPointersAndVariadic);
  if (terr || !mast::As<mast::TypeStruct>(target)) return nullptr;
  auto [valueType, verr] = mast::ExpressionTypeOf(scope, value);
  if (verr || !valueType) return nullptr;
  auto [array, aerr] = mast::resolve(scope, valueType, mast::kAliasesAndVariadic);
  if (aerr || !mast::As<mast::TypeArray>(array)) return nullptr;
  return NewProblemWithErrorSeverity(ErrUnsupportedTypeConversion,
                                     reflect::Any("an array (" + ReadableJavaType(valueType) + ") where " +
                                                  ReadableJavaType(slot) + " is declared"));
}

// Dispatches on the kind of node. An empty result means that the node stays, though its operands
// may have been replaced in place; a returned node takes its place; an error leaves no
// replacement, but operands stored before it remain stored. Each branch returns, so one node goes
// through one branch at most.
Replacement Transpiler::insertImplicitJavaCodeNode(language::Context&, const Ref<mast::Node>& node) {
  if (!node) return {};
  if (auto binary = mast::As<mast::ExpressionBinary>(node)) {
    if (binary->Operator == "+") {
      // Concatenation is tried before numeric promotion because "+" serves both. A node from here
      // replaces the whole binary expression.
      auto concatenated = concatStrings(binary->X, binary->Y, binary->CompactFileRange);
      if (concatenated.Err) return {nullptr, concatenated.Err};
      if (concatenated.Node) return {concatenated.Node, nullptr};
      // Two primitive strings need nothing more, and the node's type is remembered
      // for the next term of a long concatenation.
      auto right = resolveTypePrimitive(binary->Y, "string");
      if (right.Err) return {nullptr, right.Err};
      // The left side is recognised by its own entry in the set, not by resolving its type. In (a
      // + b) + c the inner node has to be entered before the outer one is visited; the outer then
      // needs the type of c alone, and long chains are not walked again for each term.
      if (right.Node && stringConcatenations_.count(binary->X)) {
        stringConcatenations_.insert(binary);
        return {};
      }
    }
    // The steps run from numeric to reference to unboxing, and a later one is tried when the
    // earlier ones left operands empty.
    auto operands = insertTypeCastsBinaryNumericPromotion(binary);
    if (operands.Err) return {nullptr, operands.Err};
    if (!operands.X && !operands.Y) {
      operands = insertEnumBoxingForComparison(binary);
      if (operands.Err) return {nullptr, operands.Err};
      // Stored at once, because the widening step below reads binary->X and binary->Y and its
      // result overwrites operands.
      if (operands.X) binary->X = operands.X;
      if (operands.Y) binary->Y = operands.Y;
      // A value the translation could not take (a JDK call the model lacks) assigned to
      // a field of this object has no type to widen to: it stays, so that only that
      // field is unknown (`created = LocalDate.now()`), not the whole statement. Only
      // there: another object may be null, which Java finds after the value.
      if (!assignsUntranslatedToOwnField(*binary)) {
        operands = insertTypeCastWideningReferenceConversion(binary->X, binary->Y);
        if (operands.Err) return {nullptr, operands.Err};
      }
      // For an assignment that no step has converted, the one check left is whether an array is
      // going into a class slot.
      if (!operands.X && !operands.Y && binary->Operator == "=") {
        auto [slot, serr] = mast::ExpressionTypeOf(Scope(), binary->X);
        if (serr) return {nullptr, serr};
        if (Error refused = ArrayInClassSlot(Scope(), slot, binary->Y)) return {nullptr, refused};
      }
    }
    if (!operands.X && !operands.Y) {
      // operands now holds the result of the widening step, so unboxing is also tried after an
      // enum boxing that needed no widening.
      operands = insertTypeUnboxingForExpressionBinary(binary);
      if (operands.Err) return {nullptr, operands.Err};
    }
    // A null side means that this operand stays as it is; one side can change without the other.
    if (operands.X) binary->X = operands.X;
    if (operands.Y) binary->Y = operands.Y;
    return {};
  }
  if (auto unary = mast::As<mast::ExpressionUnary>(node)) {
    Error err;
    std::string name = classNameOf(Scope(), unary->X, err);
    if (err) return {nullptr, err};
    const auto& op = unary->Operator;
    // These leave before promotion, which could wrap the operand in a cast; they have to write to
    // the operand, and a cast is not a variable.
    if (op == "x++" || op == "x--" || op == "++x" || op == "--x") return insertImplicitJavaCodeIncrementAndDecrement(unary);
    // The unboxed value is stored first and then falls through to promotion, so that -x on a Short
    // becomes the value and then an int cast around it.
    if ((op == "!" || op == "+" || op == "-" || op == "~") && jast::JavaBoxedTypeToPrimitiveType().count(name)) {
      auto unboxed = convertClassExpressionToPrimitiveExpression(unary->X);
      if (unboxed.Err) return {nullptr, unboxed.Err};
      unary->X = unboxed.Node;
    }
    auto promoted = insertTypeCastsUnaryNumericPromotion(unary->X);
    if (promoted.Err) return {nullptr, promoted.Err};
    if (promoted.Node) unary->X = promoted.Node;
    return {};
  }
  if (auto conditional = mast::As<mast::ExpressionConditional>(node)) {
    auto parts = insertTypeCastsConditionalConversion(conditional);
    if (parts.Err) return {nullptr, parts.Err};
    if (parts.Condition) conditional->Condition = parts.Condition;
    if (parts.Then) conditional->Then = parts.Then;
    if (parts.Else) conditional->Else = parts.Else;
    return {};
  }
  if (auto call = mast::As<mast::Call>(node)) {
    // Taken before ScopeVisit, which may open levels for the call, so that the level to return to
    // is the caller's.
    const int64_t level = Scope().CurrentScopeLevel();
    if (Error err = call->ScopeVisit(Scope())) return {nullptr, err};
    // The destructor restores the scope on each way out below, including the error returns inside
    // the loop. ScopeExit runs first, and levels still open above the recorded one are popped
    // after it.
    struct Leave {
      Transpiler& t;
      Ref<mast::Call> call;
      int64_t level;
      ~Leave() {
        call->ScopeExit(t.Scope());
        if (t.Scope().CurrentScopeLevel() > level) t.Scope().PopToScopeLevel(level);
      }
    } leave{*this, call, level};
    auto callee = Scope().GetFunctionWithEffectiveReceiver(call->Function);
    if (callee.err) return {nullptr, callee.err};
    if (!callee.function) return {nullptr, problem(ErrUnknownFunction, call->Function)};
    // An absent list counts as zero, so a call without arguments matches a function without
    // parameters.
    std::size_t parameters = callee.function->Parameters ? callee.function->Parameters->size() : 0;
    std::size_t arguments = call->Arguments ? call->Arguments->size() : 0;
    // The loop indexes both lists with one i, so unequal counts must stop here. This holds for a
    // variadic parameter as well: it has to be matched by one argument.
    if (parameters != arguments) return {nullptr, problem(ErrCallHasIncorrectAmountOfParameters, call->Function)};
    for (std::size_t i = 0; i < arguments; ++i) {
      // The parameter's type as the call binds it: a cast to a type parameter's name
      // (`E` of `List<List<? extends Number>>.add`) would outlive the call's levels.
      Ref<mast::Type> declared = (*callee.function->Parameters)[i]->Type;
      // A variadic parameter keeps its declared type. For the others a failed resolution is not
      // reported; the declared type is used as it stands.
      if (!mast::As<mast::TypeVariadicParameter>(declared)) {
        auto [bound, berr] = mast::resolveNested(Scope(), declared, mast::kNestedAsReferences);
        if (!berr && bound) declared = bound;
      }
      // Java does not narrow constants in calls, so just the widening flag is passed: an int
      // literal stays unconverted for a byte parameter. Arguments converted before a later one
      // fails remain replaced.
      auto converted = insertTypeCastsConversionAndPromotion(declared, (*call->Arguments)[i],
                                                             javaConversionAndPromotionWideningPrimitiveConversion);
      if (converted.Err) return {nullptr, converted.Err};
      if (converted.Node) {
        (*call->Arguments)[i] = converted.Node;
      } else if (Error refused = ArrayInClassSlot(Scope(), declared, (*call->Arguments)[i])) {
        return {nullptr, refused};
      }
    }
    return {};
  }
  if (auto literal = mast::As<mast::LiteralComposite>(node)) {
    if (literal->Type) {
      // The returned node is dropped and just the error is used, so whatever boxing the elements
      // need has to take place inside the literal.
      auto converted = insertTypeBoxingConversion(literal->Type, literal);
      if (converted.Err) return {nullptr, converted.Err};
    }
    return {};
  }
  // The extra flag is what lets `byte y = 10;` through, where widening alone would leave the
  // literal unconverted.
  constexpr unsigned kAssignment = javaConversionAndPromotionWideningPrimitiveConversion |
                                   javaConversionAndPromotionConstantNarrowingPrimitiveConversion;
  // A value into a typed slot: boxing or unboxing when that fits, else the
  // assignment conversion.
  auto intoSlot = [&](const Ref<mast::Type>& type, Ref<mast::Expression>& value) -> Error {
    // Boxing goes first: `Integer w = 5` gets a constructor call and `int x = boxed` a value read.
    // When it yields nothing, as for an int into a long, the assignment conversion adds the cast.
    // The value is a reference into the node, so storing to it changes the tree.
    auto boxed = insertTypeBoxingConversion(type, value);
    if (boxed.Err) return boxed.Err;
    if (boxed.Node) {
      value = boxed.Node;
      return nullptr;
    }
    auto converted = insertTypeCastsConversionAndPromotion(type, value, kAssignment);
    if (converted.Err) return converted.Err;
    if (converted.Node) {
      value = converted.Node;
      return nullptr;
    }
    return ArrayInClassSlot(Scope(), type, value);
  };
  if (auto ret = mast::As<mast::StatementReturn>(node)) {
    if (!ret->Returns || ret->Returns->empty()) return {};
    // The slot's type comes from the function now in scope, so that must be the one the return
    // statement belongs to. A function without declared results leaves the statement alone.
    auto [function, err] = Scope().Function();
    if (err) return {nullptr, err};
    if (!function->Returns || function->Returns->empty()) return {};
    if (Error e = intoSlot((*function->Returns)[0]->Type, (*ret->Returns)[0])) return {nullptr, e};
    return {};
  }
  if (auto multiple = mast::As<mast::StatementAssignmentMultiple>(node)) {
    if (!multiple->X || !multiple->Y) return {};
    // Pairs are taken up to the end of the shorter list. Each value is converted against the type
    // of its own target, boxing before casting as in intoSlot.
    for (std::size_t i = 0; i < multiple->X->size() && i < multiple->Y->size(); ++i) {
      auto [type, err] = mast::ExpressionTypeOf(Scope(), (*multiple->X)[i]);
      if (err) return {nullptr, err};
      auto boxed = insertTypeBoxingConversion(type, (*multiple->Y)[i]);
      if (boxed.Err) return {nullptr, boxed.Err};
      if (boxed.Node) {
        (*multiple->Y)[i] = boxed.Node;
        continue;
      }
      auto converted = insertAssignmentTypeCasts((*multiple->X)[i], (*multiple->Y)[i]);
      if (converted.Err) return {nullptr, converted.Err};
      if (converted.Node) (*multiple->Y)[i] = converted.Node;
    }
    return {};
  }
  if (auto declaration = mast::As<mast::StatementDeclaration>(node)) {
    // A declaration without a value, such as `int x;`, has nothing to convert.
    if (!declaration->Type || !declaration->Value) return {};
    for (std::size_t i = 0; i < declaration->Type->size() && i < declaration->Value->size(); ++i) {
      if (Error e = intoSlot((*declaration->Type)[i], (*declaration->Value)[i])) return {nullptr, e};
    }
    return {};
  }
  if (auto variable = mast::As<mast::Variable>(node)) {
    if (!variable->DefaultValue) return {};
    if (Error e = intoSlot(variable->Type, variable->DefaultValue)) return {nullptr, e};
    return {};
  }
  if (auto make = mast::As<mast::Make>(node)) {
    // An array length is promoted like a unary operand, so a short length is cast to int.
    auto promoted = insertTypeCastsUnaryNumericPromotion(make->Length);
    if (promoted.Err) return {nullptr, promoted.Err};
    if (promoted.Node) make->Length = promoted.Node;
    return {};
  }
  if (auto select = mast::As<mast::ExpressionSelect>(node)) {
    // References and pointers are resolved first, so an enum is recognised behind them as well.
    auto [type, err] = mast::ResolveReferencesAndPointersExpressionType(Scope(), select->Element);
    if (err) return {nullptr, err};
    if (auto e = mast::As<mast::TypeEnum>(type)) {
      // The null guard is built first and handed to the boxing call, so the element is checked
      // before it is boxed. The guard reaches the tree through that call alone; without one, the
      // element stays as it was.
      auto guarded = ensureNotNil(select->Element);
      if (guarded.Err) return {nullptr, guarded.Err};
      auto boxed = enumBoxingCall(e, guarded.Expression);
      if (boxed.Err) return {nullptr, boxed.Err};
      if (boxed.Node) select->Element = boxed.Node;
    }
    return {};
  }
  if (auto index = mast::As<mast::ExpressionIndex>(node)) {
    // Besides widening a char or short index, this turns a boxed index into its value.
    auto promoted = insertTypeCastsUnaryNumericPromotion(index->Index);
    if (promoted.Err) return {nullptr, promoted.Err};
    if (promoted.Node) index->Index = promoted.Node;
    return {};
  }
  return {};
}

// An empty result leaves x++ on a primitive as it is. For a numeric wrapper it returns an
// assignment of a new box, or for the postfix forms an expression that gives back the old value.
Replacement Transpiler::insertImplicitJavaCodeIncrementAndDecrement(const Ref<mast::ExpressionUnary>& unary) {
  auto [type, err] = mast::ExpressionTypeOf(Scope(), unary->X);
  if (err) return {nullptr, err};
  auto named = mast::As<mast::TypeNamed>(type);
  if (!named) return {};
  const auto& boxes = jast::JavaBoxedTypeToPrimitiveType();
  auto wrapper = boxes.find(named->TypeName());
  // String and Boolean have entries in the table but no arithmetic, so they are refused together
  // with classes that are not wrappers.
  if (wrapper == boxes.end() || wrapper->second->Kind == "string" || wrapper->second->Kind == "bool") {
    return {nullptr, problem(ErrIllegalOperator, unary)};
  }
  // The variable gets a new box (JLS 15.14.2); the one it held is left as it was, for
  // whoever else holds it. The target is evaluated twice.
  if (hasSideEffects(unary->X)) {
    return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(unary->String()))};
  }
  const auto& primitive = wrapper->second;
  const bool increment = unary->Operator == "x++" || unary->Operator == "++x";
  const bool prefix = unary->Operator == "++x" || unary->Operator == "--x";
  // The literal has the wrapper's own primitive type, written "1.0" for the floating kinds. A
  // postfix form needs it twice, and the lambda makes a new node each time so that the two places
  // share none.
  auto one = [&] { return MakeNode<mast::Literal>(primitive, std::string(primitive->Kind == "float" ? "1.0" : "1")); };
  auto current = convertClassExpressionToPrimitiveExpression(unary->X);
  if (current.Err) return {nullptr, current.Err};
  auto next = MakeNode<mast::ExpressionBinary>(std::string(increment ? "+" : "-"), current.Node, one());
  auto boxed = convertPrimitiveExpressionToClassExpression(next);
  if (boxed.Err) return {nullptr, boxed.Err};
  auto assignment = MakeNode<mast::ExpressionBinary>(std::string("="), unary->X, boxed.Node);
  assignment->SetCompactFileRange(unary->CompactFileRange);
  // The value of the assignment is the new box, which is just what ++x and --x yield.
  if (prefix) return {assignment, nullptr};
  // The old value: the new one stepped back, in a box of its own.
  auto stepped = MakeNode<mast::ExpressionBinary>(std::string(increment ? "-" : "+"),
                                                  MakeNode<mast::ExpressionSelect>(assignment, std::string("value")), one());
  // With 7 in the variable, x++ assigns a box of 8, reads 8 from it, subtracts 1 and boxes 7. The
  // assignment sits inside the expression, so it runs once, and before the old value is worked
  // out.
  auto old = convertPrimitiveExpressionToClassExpression(stepped);
  if (old.Err) return {nullptr, old.Err};
  return {old.Node, nullptr};
}

// Takes the target type from x and returns the converted y without storing it; a null node means
// that y can stay, and the caller does the replacing.
Handled<Ref<mast::Expression>> Transpiler::insertAssignmentTypeCasts(const Ref<mast::Expression>& x,
                                                                     const Ref<mast::Expression>& y) {
  auto [type, err] = mast::ExpressionTypeOf(Scope(), x);
  if (err) return {nullptr, err};
  return insertTypeCastsConversionAndPromotion(
      type, y,
      javaConversionAndPromotionWideningPrimitiveConversion | javaConversionAndPromotionConstantNarrowingPrimitiveConversion);
}

}  // namespace kelvatrix::language::java::symbol
