// Array creation, casts, instanceof tests and lambdas with their inferred
// parameters.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

template <class T>
JRef<T> WithRange(const Node& n) {
  auto out = jast::MakeNode<T>();
  out->Range = RangeOf(n);
  return out;
}

// The UnknownType stands for a type that is not written and gets no range. The given range is
// stored without a copy, so the caller decides whether the parameter and its name share one range
// object.
JRef<jast::Parameter> InferredParameter(const JRef<jast::SimpleName>& name, std::shared_ptr<jast::Range> range) {
  auto p = jast::MakeNode<jast::Parameter>();
  p->Range = std::move(range);
  p->Name = name;
  p->Type = jast::MakeNode<jast::UnknownType>();
  return p;
}

}  // namespace

// Levels collects the brackets in source order. A sized bracket adds one level, and a run of
// unsized ones can add several at once, so new int[2][] yields a level with a dimension followed
// by one without.
JRef<jast::ArrayCreationExpr> Transpiler::HandleArrayCreationExpression(ArrayCreationExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ArrayCreationExpr>(*n);
  out->Levels.emplace();
  for (NodeRef& entry : n->Dimensions) {
    Node* d = entry.get();
    if (auto* dims = As<Dimensions>(d)) {
      JList<jast::ArrayCreationLevel> levels = HandleDimensions(dims);
      if (levels) out->Levels->insert(out->Levels->end(), levels->begin(), levels->end());
    } else if (auto* expr = As<DimensionsExpr>(d)) {
      out->Levels->push_back(HandleDimensionsExpr(expr));
    } else {
      UnknownNode(d);
    }
  }
  out->ElementType = HandleSimpleType(n->Type.get());
  out->Initializer = HandleArrayInitializer(n->Value.get());
  // The list exists before the search for annotations, so an element type without them gets an
  // empty list and not an unset one; the expected trees show it as Annotations=[].
  JList<jast::AnnotationExpr> annotations;
  annotations.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* a = As<Annotation>(c)) {
      annotations->push_back(HandleAnnotation(a));
    } else if (auto* m = As<MarkerAnnotation>(c)) {
      annotations->push_back(HandleMarkerAnnotation(m));
    } else {
      UnknownNode(c);
    }
  }
  // This needs the ElementType set above, since the annotations are attached to that node and not
  // to the array creation.
  AddAnnotationsToType(out->ElementType, std::move(annotations));
  return out;
}

JRef<jast::CastExpr> Transpiler::HandleCastExpression(CastExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::CastExpr>(*n);
  JList<jast::Type> types;
  types.emplace();
  // One result is pushed for each entry, null included, so index i means the same type in types
  // and in n->Type. The error report below depends on that.
  for (NodeRef& entry : n->Type) types->push_back(HandleUnannotatedType(entry.get()));
  if (types->size() == 1) {
    out->Type = (*types)[0];
  } else if (types->size() > 1) {
    auto intersection = jast::MakeNode<jast::IntersectionType>();
    intersection->Elements.emplace();
    for (size_t i = 0; i < types->size(); ++i) {
      // An element that is no reference type, such as int in (int & B), is reported at its own
      // place and still pushed as null. The first and last elements thus keep matching the first
      // and last entries when the range is built.
      auto ref = jast::As<jast::ReferenceType>((*types)[i]);
      if (!ref) AddError(ErrUnsupportedNodeType, static_cast<const Node*>(n->Type[i].get()));
      intersection->Elements->push_back(ref);
    }
    // The range spans the first to the last element; when either was refused it
    // falls back to the typed entries' own positions.
    const auto& first = intersection->Elements->front();
    const auto& last = intersection->Elements->back();
    const Node* firstTyped = n->Type.front().get();
    const Node* lastTyped = n->Type.back().get();
    auto r = std::make_shared<jast::Range>();
    // For (A & B) x starting at 2:14, the begin comes from A at 2:15 and the end from B at 2:19.
    // For (int & B) the first element is null, so the begin is read from the parsed int.
    if (first && first->NodeRange()) {
      r->BeginLine = first->NodeRange()->BeginLine;
      r->BeginColumn = first->NodeRange()->BeginColumn;
    } else if (firstTyped != nullptr) {
      r->BeginLine = RangeOf(*firstTyped)->BeginLine;
      r->BeginColumn = RangeOf(*firstTyped)->BeginColumn;
    }
    if (last && last->NodeRange()) {
      r->EndLine = last->NodeRange()->EndLine;
      r->EndColumn = last->NodeRange()->EndColumn;
    } else if (lastTyped != nullptr) {
      r->EndLine = RangeOf(*lastTyped)->EndLine;
      r->EndColumn = RangeOf(*lastTyped)->EndColumn;
    }
    intersection->Range = r;
    out->Type = intersection;
  }
  out->Expression = HandleExpression(n->Value.get());
  // (F) x -> y: the grammar puts the whole lambda under the cast; the cast ends
  // with the single parameter.
  if (auto lambda = jast::As<jast::LambdaExpr>(out->Expression)) {
    // With no parameter, or with several, the cast keeps the range of its parsed node.
    // HandleInferredParameters has by now widened a lone (x) over its parentheses, so (F) (x) -> x
    // ends the cast at the closing one.
    if (lambda->Parameters && lambda->Parameters->size() == 1 && (*lambda->Parameters)[0] &&
        (*lambda->Parameters)[0]->Range) {
      const jast::Range& p = *(*lambda->Parameters)[0]->Range;
      out->Range->EndLine = p.EndLine;
      out->Range->EndColumn = p.EndColumn;
    }
  }
  return out;
}

JRef<jast::InstanceOfExpr> Transpiler::HandleInstanceOfExpression(InstanceofExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::InstanceOfExpr>(*n);
  out->Expression = HandleExpression(n->Left.get());
  JRef<jast::SimpleName> name = HandleIdentifier(n->Name.get());
  JRef<jast::Type> type = HandleType(n->Right.get());
  auto ref = jast::As<jast::ReferenceType>(type);
  if (!ref) {
    // A type of the wrong kind is reported at its own position. With no type at all there is
    // nothing to point at, so the message describes the instanceof node and carries no location.
    if (type) {
      AddError(NewInternalError(ErrUnsupportedNodeType, std::string(jast::NodeKindName(type->KindOf()))), type.raw());
    } else {
      AddErrorNoLocation(NewInternalError(ErrUnsupportedNodeType, DescribeTypedNode(*n)));
    }
  }
  out->Type = ref;
  // A name means a binding, as in x instanceof String s. Without one Pattern stays unset.
  if (name) {
    auto pattern = jast::MakeNode<jast::PatternExpr>();
    pattern->Type = ref;
    pattern->Name = name;
    // This is a copy because its begin moves to the type below, and the name must keep its own
    // range. For String s the pattern goes from 2:34-2:34 to 2:27-2:34.
    auto r = std::make_shared<jast::Range>(*name->Range);
    // Without a type the pattern is just its name. The converted type begins behind
    // its annotations; the pattern begins with them, where the written type does, so
    // that the printer places them where they stood.
    if (ref && ref->NodeRange()) {
      const std::shared_ptr<jast::Range> begin = n->Right ? RangeOf(*n->Right) : ref->NodeRange();
      r->BeginLine = begin->BeginLine;
      r->BeginColumn = begin->BeginColumn;
    }
    pattern->Range = r;
    out->Pattern = pattern;
  }
  return out;
}

JRef<jast::LambdaExpr> Transpiler::HandleLambdaExpression(LambdaExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::LambdaExpr>(*n);
  if (Node* body = n->Body.get()) {
    if (auto* block = As<Block>(body)) {
      out->Body = HandleBlock(block);
    } else if (IsExpression(*body)) {
      auto expr = HandleExpression(body);
      auto stmt = jast::MakeNode<jast::ExpressionStmt>();
      // If the expression could not be converted, the statement is still made, with neither a
      // range nor an expression.
      if (expr) stmt->Range = expr->NodeRange();
      stmt->Expression = expr;
      out->Body = stmt;
    } else {
      UnknownNode(body);
    }
  }
  // These are the values for the bare form x -> x: a list that is present though empty, and no
  // parentheses. The branches below replace them.
  out->Parameters.emplace();
  out->IsEnclosingParameters = false;
  if (Node* params = n->Parameters.get()) {
    if (auto* formal = As<FormalParameters>(params)) {
      out->Parameters = HandleFormalParameters(formal).Parameters;
      // The formal parameters may come back without a list; setting an empty one keeps () -> {} at
      // Parameters=[].
      if (!out->Parameters) out->Parameters.emplace();
      out->IsEnclosingParameters = true;
    } else if (auto* id = As<Identifier>(params)) {
      auto name = HandleIdentifier(id);
      // The parameter and its name share one range object here, so a later change to one would
      // move the other.
      out->Parameters->push_back(InferredParameter(name, name->Range));
    } else if (auto* inferred = As<InferredParameters>(params)) {
      out->Parameters = HandleInferredParameters(inferred);
      out->IsEnclosingParameters = true;
    } else {
      UnknownNode(params);
    }
  }
  return out;
}

JList<jast::Parameter> Transpiler::HandleInferredParameters(InferredParameters* n) {
  JList<jast::Parameter> out;
  out.emplace();
  if (n == nullptr) return out;
  for (auto& id : n->Identifiers) {
    auto name = HandleIdentifier(id.get());
    if (!name) continue;
    // The range is copied because the widening below changes the parameter's range; a shared one
    // would move the name as well.
    out->push_back(InferredParameter(name, std::make_shared<jast::Range>(*name->Range)));
  }
  // With the name at 2:15-2:15 the parameter becomes 2:14-2:16. In (a, b) both parameters keep the
  // extent of their names.
  if (out->size() == 1) {
    // (x): the lone parameter spans its parentheses.
    (*out)[0]->Range->BeginColumn -= 1;
    (*out)[0]->Range->EndColumn += 1;
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
