// Types: primitive types by their boxed names, class types with their scope chains,
// type arguments and parameters, wildcards, and array types with their origin.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

// Turns the type nodes of the typed tree into type nodes of the Java tree. Handlers of composite
// types walk their children, try each as an annotation first where annotations may occur, then
// pick a branch by node kind and pass nested types back to the matching handler. A child that fits
// no branch is reported as a problem and the walk goes on, so a result can be partial or null
// while the problems say why. A null node gives null or an absent list without a problem. Array
// types are built in two steps: the bracket pairs become levels, which are then wrapped around the
// element type.
JRef<jast::PrimitiveType> Primitive(const Node& n, std::string_view boxed) {
  auto out = jast::MakeNode<jast::PrimitiveType>();
  out->Range = RangeOf(n);
  out->Type = boxed;
  return out;
}

// Compares start positions only, line first and then column. Equal starts give false, so a range
// is not before itself.
bool Before(const jast::Range& a, const jast::Range& b) {
  return a.BeginLine < b.BeginLine || (a.BeginLine == b.BeginLine && a.BeginColumn < b.BeginColumn);
}

// The list is created with its first annotation. A type without annotations thus keeps an absent
// list, which is not the same as an empty one.
void Append(JList<jast::AnnotationExpr>& list, JRef<jast::AnnotationExpr> a) {
  if (!list) list.emplace();
  list->push_back(std::move(a));
}

}  // namespace

// Changes the given node in place and replaces the annotations it had instead of adding to them.
// Types of other kinds, VarType among them, pass through unchanged.
void AddAnnotationsToType(const JRef<jast::Type>& type, JList<jast::AnnotationExpr> annotations) {
  if (auto p = jast::As<jast::PrimitiveType>(type)) {
    p->Annotations = std::move(annotations);
  } else if (auto c = jast::As<jast::ClassOrInterfaceType>(type)) {
    c->Annotations = std::move(annotations);
  } else if (auto a = jast::As<jast::ArrayType>(type)) {
    a->Annotations = std::move(annotations);
  } else if (auto t = jast::As<jast::TypeParameter>(type)) {
    t->Annotations = std::move(annotations);
  } else if (auto w = jast::As<jast::WildcardType>(type)) {
    w->Annotations = std::move(annotations);
  }
}

// Turns a VarType back into a class type named "var", for places where the word is part of a
// qualified name and no inferred type is possible, as in var.Foo. Other types come back as the
// same reference. The new type and its name share the Range of the VarType, so a later change must
// replace the pointer and not edit the range behind it.
JRef<jast::Type> ConvertPotentialVarTypeToClassOrInterfaceType(const JRef<jast::Type>& type) {
  auto var = jast::As<jast::VarType>(type);
  if (!var) return type;
  auto name = jast::MakeNode<jast::SimpleName>();
  name->Range = var->Range;
  name->Identifier = "var";
  auto out = jast::MakeNode<jast::ClassOrInterfaceType>();
  out->Range = var->Range;
  out->Name = name;
  return out;
}

// A null result is how callers learn that a child is not an annotation and should go to their next
// branch. A node that is one is already converted by this call, so it should be made once per
// child.
JRef<jast::AnnotationExpr> Transpiler::HandleAnyAnnotation(Node* n) {
  if (auto* a = As<Annotation>(n)) return HandleAnnotation(a);
  if (auto* m = As<MarkerAnnotation>(n)) return HandleMarkerAnnotation(m);
  return nullptr;
}

JRef<jast::PrimitiveType> Transpiler::HandleBooleanType(const BooleanType* n) {
  if (n == nullptr) return nullptr;
  return Primitive(*n, jast::PrimitiveTypePrimitiveBoolean);
}

JRef<jast::VoidType> Transpiler::HandleVoidType(const VoidType* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::VoidType>();
  out->Range = RangeOf(*n);
  return out;
}

JRef<jast::Type> Transpiler::HandleTypeIdentifier(const TypeIdentifier* n) {
  if (n == nullptr) return nullptr;
  auto range = RangeOf(*n);
  // Only this exact spelling means an inferred type. The VarType carries no name, so callers that
  // need one must convert it back or treat it as unknown.
  if (n->Value == "var") {
    auto out = jast::MakeNode<jast::VarType>();
    out->Range = range;
    return out;
  }
  auto name = jast::MakeNode<jast::SimpleName>();
  name->Range = range;
  name->Identifier = n->Value;
  auto out = jast::MakeNode<jast::ClassOrInterfaceType>();
  out->Range = range;
  out->Name = name;
  return out;
}

// Maps each keyword to the constant of its boxed name, for example int to
// PrimitiveTypePrimitiveInteger and char to PrimitiveTypePrimitiveCharacter. Another spelling is
// reported as an unknown node and gives null, so callers must accept a null type.
JRef<jast::PrimitiveType> Transpiler::HandleIntegralType(const IntegralType* n) {
  if (n == nullptr) return nullptr;
  const std::string& v = n->Value;
  if (v == TokenByte) return Primitive(*n, jast::PrimitiveTypePrimitiveByte);
  if (v == TokenShort) return Primitive(*n, jast::PrimitiveTypePrimitiveShort);
  if (v == TokenInt) return Primitive(*n, jast::PrimitiveTypePrimitiveInteger);
  if (v == TokenLong) return Primitive(*n, jast::PrimitiveTypePrimitiveLong);
  if (v == TokenChar) return Primitive(*n, jast::PrimitiveTypePrimitiveCharacter);
  UnknownNode(n);
  return nullptr;
}

// Works as HandleIntegralType does, for the two floating-point keywords.
JRef<jast::PrimitiveType> Transpiler::HandleFloatingPointType(const FloatingPointType* n) {
  if (n == nullptr) return nullptr;
  if (n->Value == TokenFloat) return Primitive(*n, jast::PrimitiveTypePrimitiveFloat);
  if (n->Value == TokenDouble) return Primitive(*n, jast::PrimitiveTypePrimitiveDouble);
  UnknownNode(n);
  return nullptr;
}

// Longer names nest to the left: a.b.C is the scoped type a.b followed by C. The recursion
// converts a.b first, and the result becomes the scope of C. Annotations found among the children
// go to the last part, so in a.@X B it is B that carries @X.
JRef<jast::ClassOrInterfaceType> Transpiler::HandleScopedTypeIdentifier(ScopedTypeIdentifier* n) {
  if (n == nullptr) return nullptr;
  auto range = RangeOf(*n);
  JList<jast::AnnotationExpr> annotations;
  std::vector<JRef<jast::ClassOrInterfaceType>> parts;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto a = HandleAnyAnnotation(c)) {
      Append(annotations, a);
    } else if (auto* g = As<GenericType>(c)) {
      parts.push_back(HandleGenericType(g));
    } else if (auto* s = As<ScopedTypeIdentifier>(c)) {
      parts.push_back(HandleScopedTypeIdentifier(s));
    } else if (auto* id = As<TypeIdentifier>(c)) {
      // A part spelled "var" would otherwise be a VarType, which the cast to a class type turns
      // into null.
      parts.push_back(jast::As<jast::ClassOrInterfaceType>(
          ConvertPotentialVarTypeToClassOrInterfaceType(HandleTypeIdentifier(id))));
    } else {
      UnknownNode(c);
    }
  }
  // A part that failed to convert is still counted as a null entry. A broken inner type, already
  // reported by its own handler, therefore gets no second problem here and is caught by the null
  // checks below.
  if (parts.size() != 2) AddError(ErrUnsupportedIdentifier, n);
  // Fewer than two parts cannot be mapped; the error above drops the unit anyway.
  if (parts.size() < 2 || !parts[0] || !parts[1]) return nullptr;
  // The last part is reused as the result. Replacing its Range pointer widens the type to all of
  // a.B, while its name keeps the range of B alone.
  JRef<jast::ClassOrInterfaceType> out = parts[1];
  out->Range = range;
  out->Scope = parts[0];
  out->Annotations = std::move(annotations);
  return out;
}

// Builds a new node whose range takes in the type arguments, and copies the parts of the base type
// into it. For a.B<C> the scope a and the name B come from the scoped type, and the list holding C
// comes from the arguments.
JRef<jast::ClassOrInterfaceType> Transpiler::HandleGenericType(GenericType* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ClassOrInterfaceType>();
  out->Range = RangeOf(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* s = As<ScopedTypeIdentifier>(c)) {
      // If the base type fails, it has reported its own problem, and the result stays without
      // scope and name.
      if (auto t = HandleScopedTypeIdentifier(s)) {
        out->Scope = t->Scope;
        out->Name = t->Name;
        out->Annotations = t->Annotations;
      }
    } else if (auto* args = As<TypeArguments>(c)) {
      out->TypeArguments = HandleTypeArguments(args);
    } else if (auto* id = As<TypeIdentifier>(c)) {
      auto t = HandleTypeIdentifier(id);
      if (auto ct = jast::As<jast::ClassOrInterfaceType>(t)) {
        out->Name = ct->Name;
        out->Annotations = ct->Annotations;
      } else {
        // Reached when the base is spelled "var": an inferred type cannot take type arguments.
        UnknownNode(c);
      }
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

// An empty pair of angle brackets gives a list that is present but empty. The absent list is kept
// for a type written without arguments, so the diamond stays recognisable.
JList<jast::Type> Transpiler::HandleTypeArguments(TypeArguments* n) {
  if (n == nullptr) return std::nullopt;
  JList<jast::Type> out;
  out.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (c != nullptr && IsType(*c)) {
      out->push_back(HandleType(c));
    } else if (auto* w = As<Wildcard>(c)) {
      out->push_back(HandleWildcard(w));
    } else {
      UnknownNode(c);
      // The null entry holds the place of the argument that failed, so later arguments keep their
      // positions.
      out->push_back(nullptr);
    }
  }
  return out;
}

// Only "super" is looked for as a node of its own; a bound without it counts as an "extends"
// bound. So "? super T" sets SuperType, "? extends T" sets ExtendedType, and a plain "?" leaves
// both null.
JRef<jast::WildcardType> Transpiler::HandleWildcard(Wildcard* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::WildcardType>();
  out->Range = RangeOf(*n);
  bool super = false;
  JRef<jast::ReferenceType> bound;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto a = HandleAnyAnnotation(c)) {
      Append(out->Annotations, a);
    } else if (As<Super>(c) != nullptr) {
      super = true;
    } else if (c != nullptr && IsType(*c)) {
      auto t = HandleType(c);
      bound = jast::As<jast::ReferenceType>(t);
      // The problem is attached to the converted type, as the conversion itself succeeded and only
      // its kind is wrong for a bound.
      if (!bound) AddError(ErrUnsupportedNodeType, t.raw());
    } else {
      UnknownNode(c);
    }
  }
  // Decided after the loop, when both the keyword and the bound have been seen, so their order
  // among the children does not matter.
  if (super) {
    out->SuperType = bound;
  } else {
    out->ExtendedType = bound;
  }
  return out;
}

JList<jast::TypeParameter> Transpiler::HandleTypeParameters(TypeParameters* n) {
  // Unlike type arguments, an empty parameter list is treated as absent.
  if (n == nullptr || n->TypeParameters_.empty()) return std::nullopt;
  JList<jast::TypeParameter> out;
  out.emplace();
  for (auto& p : n->TypeParameters_) out->push_back(HandleTypeParameter(p.get()));
  return out;
}

JRef<jast::TypeParameter> Transpiler::HandleTypeParameter(TypeParameter* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::TypeParameter>();
  out->Range = RangeOf(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto a = HandleAnyAnnotation(c)) {
      Append(out->Annotations, a);
    } else if (auto* b = As<TypeBound>(c)) {
      out->TypeBound = HandleTypeBound(b);
    } else if (auto* id = As<TypeIdentifier>(c)) {
      // The identifier is converted as a type only to obtain its name node. A parameter spelled
      // "var" gives a VarType instead, and is reported as unknown.
      if (auto ct = jast::As<jast::ClassOrInterfaceType>(HandleTypeIdentifier(id))) {
        out->Name = ct->Name;
      } else {
        UnknownNode(c);
      }
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

// Gives one entry per bound, so T extends A & B yields two. A bound that is not a class type is
// reported and leaves a null entry, which keeps the list as long as Types.
JList<jast::ClassOrInterfaceType> Transpiler::HandleTypeBound(TypeBound* n) {
  if (n == nullptr) return std::nullopt;
  JList<jast::ClassOrInterfaceType> out;
  out.emplace();
  for (NodeRef& t : n->Types) {
    auto converted = HandleType(t.get());
    auto ct = jast::As<jast::ClassOrInterfaceType>(converted);
    if (!ct) {
      // The converted node is preferred as the place of the problem; the typed node stands in when
      // the conversion gave nothing.
      if (converted) {
        AddError(ErrUnsupportedNodeType, converted.raw());
      } else {
        AddError(ErrUnsupportedNodeType, t.get());
      }
    }
    out->push_back(ct);
  }
  return out;
}

// Entries are not checked for their kind here, and one that fails to convert stays in the list as
// null.
JList<jast::Type> Transpiler::HandleTypeList(TypeList* n) {
  if (n == nullptr) return std::nullopt;
  JList<jast::Type> out;
  out.emplace();
  for (NodeRef& t : n->Types) out->push_back(HandleType(t.get()));
  return out;
}

JRef<jast::Type> Transpiler::HandleAnnotatedType(AnnotatedType* n) {
  if (n == nullptr) return nullptr;
  JList<jast::AnnotationExpr> annotations;
  JRef<jast::Type> type;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto a = HandleAnyAnnotation(c)) {
      Append(annotations, a);
    } else if (c != nullptr && IsUnannotatedType(*c)) {
      type = HandleUnannotatedType(c);
    } else {
      UnknownNode(c);
    }
  }
  // Without a type there is nothing to annotate, so the collected annotations are dropped with it.
  if (!type) return nullptr;
  // Applied after the loop because annotations come before the type they belong to.
  AddAnnotationsToType(type, std::move(annotations));
  return type;
}

JList<jast::ArrayCreationLevel> Transpiler::HandleDimensions(Dimensions* n) {
  if (n == nullptr) return std::nullopt;
  JList<jast::AnnotationExpr> annotations;
  for (NodeRef& child : n->Children) {
    if (auto a = HandleAnyAnnotation(child.get())) {
      Append(annotations, a);
    } else {
      UnknownNode(child.get());
    }
  }
  JList<jast::ArrayCreationLevel> out;
  out.emplace();
  // The tokens are read in pairs, "[" then "]". For [][] there are four, so i takes the values 0
  // and 2 and two levels result. Testing i + 1 against the size skips an unpaired last token and
  // also avoids the unsigned underflow that size - 1 would have on an empty list.
  for (std::size_t i = 0; i + 1 < n->Token.size(); i += 2) {
    const Token* open = n->Token[i].get();
    const Token* close = n->Token[i + 1].get();
    if (open == nullptr || close == nullptr) continue;
    auto level = jast::MakeNode<jast::ArrayCreationLevel>();
    level->Range = ConvertRange(open->startPoint, close->endPoint);
    level->Annotations = annotations;
    out->push_back(level);
  }
  return out;
}

// Handles a level with a size, such as the [5] in new int[5]. The level's range covers the node as
// a whole, not just the expression, and Dimension stays null when no expression is found.
JRef<jast::ArrayCreationLevel> Transpiler::HandleDimensionsExpr(DimensionsExpr* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ArrayCreationLevel>();
  out->Range = RangeOf(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto a = HandleAnyAnnotation(c)) {
      Append(out->Annotations, a);
    } else if (c != nullptr && IsExpression(*c)) {
      out->Dimension = HandleExpression(c);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

// Wraps the type in one array per level. Without levels the type comes back as it was, which
// HandleArrayType relies on to notice a missing dimension.
JRef<jast::Type> Transpiler::HandleTypeDimensions(const std::shared_ptr<jast::Range>& nodeRange, JRef<jast::Type> type,
                                                  const JList<jast::ArrayCreationLevel>& dimensions,
                                                  const jast::Node* name) {
  if (!dimensions || dimensions->empty()) return type;
  const auto& first = (*dimensions)[0];
  std::string_view origin = jast::ArrayTypeOriginType;
  // Brackets after the name, as in int x[], give the origin Name; int[] x gives Type. Only the
  // first level is compared and its answer holds for them all. If the name or either range is
  // absent, the origin stays Type.
  if (name != nullptr && name->NodeRange() && first && first->Range && Before(*name->NodeRange(), *first->Range)) {
    origin = jast::ArrayTypeOriginName;
  }
  JRef<jast::Type> current = std::move(type);
  // Runs from the last level to the first, so the outermost array belongs to the first bracket
  // pair. For int[][] at column 1, the inner array is built first and ends at column 7, then the
  // outer one is wrapped around it and ends at column 5.
  for (auto it = dimensions->rbegin(); it != dimensions->rend(); ++it) {
    auto array = jast::MakeNode<jast::ArrayType>();
    array->ComponentType = current;
    array->Origin = origin;
    // Each array gets its own copy, because the end is changed just below. Writing through
    // nodeRange would move the end of the caller's node as well.
    auto range = std::make_shared<jast::Range>(nodeRange ? *nodeRange : jast::Range{});
    if (*it && (*it)->Range) {
      range->EndLine = (*it)->Range->EndLine;
      range->EndColumn = (*it)->Range->EndColumn;
    }
    array->Range = range;
    current = array;
  }
  return current;
}

JRef<jast::ArrayType> Transpiler::HandleArrayType(ArrayType* n) {
  if (n == nullptr) return nullptr;
  auto range = RangeOf(*n);
  // Dimensions are converted before the element, so their problems come first in the list.
  auto levels = HandleDimensions(n->Dimensions.get());
  auto element = HandleUnannotatedType(n->Element.get());
  auto result = HandleTypeDimensions(range, element, levels, nullptr);
  if (auto array = jast::As<jast::ArrayType>(result)) return array;
  // Without levels the result is the bare element type, and the problem names its kind. If the
  // element is missing as well, the typed node is described instead. With levels but no element,
  // an array with a null component has already been returned above.
  if (result) {
    AddError(NewInternalError(ErrMalformedData, std::string(jast::NodeKindName(result->KindOf()))), result.raw());
  } else {
    AddError(NewInternalError(ErrMalformedData, DescribeTypedNode(*n)), n);
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::ast::treesitter
