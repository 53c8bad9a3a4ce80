// The annotations written on declarations as model annotations, with the request
// mappings of Spring handlers and the implicit response-body marker of the members
// of REST controllers.

#include "language/java/ast/name_operations.h"
#include "language/java/ast/nodes.h"
#include "language/java/symbol/request_mappings.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/annotation.h"
#include "model/ast/expression_type.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Both the simple and the qualified spelling are listed, since an annotation may carry either. The
// map is built on first use and is not destroyed at exit.
const std::map<std::string, bool>& responseBodyAnnotationIdentifiers() {
  static const auto* names = new std::map<std::string, bool>{
      {"RestController", true},
      {"org/springframework/web/bind/annotation/RestController", true},
      {"ResponseBody", true},
      {"org/springframework/web/bind/annotation/ResponseBody", true},
  };
  return *names;
}

// Types the literal by its first value alone: `{1, 2}` becomes an array of int. An empty
// initializer offers nothing to infer from and keeps the type it came with, without an error.
Error inferArrayTypeFromElements(mast::Scope& scope, const Ref<mast::LiteralComposite>& literal) {
  if (!literal->Values || literal->Values->empty()) return nullptr;
  auto [type, err] = mast::ExpressionTypeOf(scope, literal->Values->front());
  if (err) return err;
  literal->Type = MakeNode<mast::TypeArray>(type, indexType(), 0);
  return nullptr;
}

}  // namespace

// Translates the written annotations in order. A request mapping adds an entry of its own, merged
// with the mapping of the enclosing type, and the annotation itself follows as an ordinary
// expression, so one written annotation can give two entries. Failures inside the loop become
// problems and the next annotation is still handled; a failing current type ends the whole call.
Handled<mast::List<Ref<mast::Annotation>>> Transpiler::handleAnnotations(
    language::Context& ctx, const jast::List<jast::Ref<jast::AnnotationExpr>>& annotationExpressions) {
  if (!annotationExpressions || annotationExpressions->empty()) return {};
  auto current = currentType();
  if (current.Err) return {std::nullopt, current.Err};
  std::vector<Ref<mast::Annotation>> out;
  // The mapping of the type being translated, which its members' mappings extend.
  Ref<mast::AnnotationRequestHandler> inherited;
  if (auto ts = mast::As<mast::TypeStruct>(current.Node)) {
    for (const auto& a : ts->Annotations.value_or(std::vector<Ref<mast::Annotation>>{})) {
      // The assignment is intended: the loop stops at the first request mapping, and without one
      // `inherited` ends up null.
      if ((inherited = mast::As<mast::AnnotationRequestHandler>(a))) break;
    }
    if (mast::ContainsAnnotation(ts->Annotations, responseBodyAnnotationIdentifiers()).second) {
      // The marker goes in ahead of the written annotations.
      out.push_back(MakeNode<mast::AnnotationExpression>(MakeNode<mast::TypeUnsupported>("ResponseBody"), std::nullopt));
    }
  }
  // The value of an annotation member: an array initializer's literal takes the type
  // of its first value; a failure skips what the value belongs to.
  auto memberValue = [&](const jast::Ref<jast::Expression>& value) -> Handled<Ref<mast::Expression>> {
    auto handled = handleExpression(ctx, value);
    if (handled.Err) return handled;
    auto literal = mast::As<mast::LiteralComposite>(handled.Node);
    // An initializer in bare braces is the case without a written type; a literal from any other
    // expression, such as `new int[]{1}`, is left as translated.
    if (jast::As<jast::ArrayInitializerExpr>(value) && literal) {
      if (Error err = inferArrayTypeFromElements(Scope(), literal)) return {nullptr, err};
    }
    return handled;
  };
  for (const auto& annotation : *annotationExpressions) {
    auto [mapping, merr] = handleAnnotationRequestHandler(annotation);
    if (merr) addProblem(ctx, merr);
    // Added before the member values are translated, so the mapping stays in the result even if a
    // value fails below and the plain annotation is skipped.
    if (mapping) out.push_back(mergeAnnotationRequestHandlers(mapping, inherited));
    mast::Map<Ref<mast::Expression>> values;
    if (auto single = jast::As<jast::SingleMemberAnnotationExpr>(annotation)) {
      auto value = memberValue(single->MemberValue);
      if (value.Err) {
        addProblem(ctx, value.Err);
        // A single-member annotation whose value fails is dropped as a whole. In the branch for
        // named pairs the same step skips just the one pair and keeps the others.
        continue;
      }
      // The empty key stands for the unnamed member: `@Ann(5)` is stored as "" with 5.
      values = std::map<std::string, Ref<mast::Expression>>{{"", value.Node}};
    } else if (auto normal = jast::As<jast::NormalAnnotationExpr>(annotation)) {
      for (const auto& pair : normal->Pairs.value_or(std::vector<jast::Ref<jast::MemberValuePair>>{})) {
        auto value = memberValue(pair->Value);
        if (value.Err) {
          addProblem(ctx, value.Err);
          continue;
        }
        // Created with the first pair that succeeds, so a marker annotation, or one whose pairs
        // all failed, has no value map instead of an empty one.
        if (!values) values.emplace();
        (*values)[pair->Name ? pair->Name->Identifier : ""] = value.Node;
      }
    }
    jast::Ref<jast::Name> name = jast::GetName(*annotation);
    if (!name) continue;
    auto type = handleType(ctx, jast::ConvertAnnotationNameToType(*name));
    if (type.Err) {
      addProblem(ctx, type.Err);
      continue;
    }
    auto named = mast::As<mast::TypeNamed>(type.Node);
    // An unsupported type is let through on purpose: `@Unknown` keeps its name that way. Any other
    // kind of type cannot name an annotation and is reported.
    if (!mast::As<mast::TypeReference>(type.Node) && !mast::As<mast::TypeUnsupported>(type.Node)) {
      addProblem(ctx, NewInternalError(ErrNotATypeReference,
                                      reflect::Any(type.Node ? Ref<mast::Node>(type.Node) : Ref<mast::Node>())));
      continue;
    }
    auto expression = MakeNode<mast::AnnotationExpression>(named, values);
    expression->SetCompactFileRange(location(ctx, annotation->NodeRange()));
    out.push_back(expression);
  }
  // When everything was dropped the result has no list at all, the same as for a declaration
  // without annotations.
  if (out.empty()) return {};
  return {std::move(out), nullptr};
}

}  // namespace kelvatrix::language::java::symbol
