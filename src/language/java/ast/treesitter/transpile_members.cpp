// Members: fields, methods, constructors, parameters, modifiers and annotations.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

// Parsed fields, methods, constructors, parameters, modifiers and annotations become nodes of the
// target tree here. A declaration handler sets the range, converts the named slots through other
// handlers and then sorts loose children by their kind. Null input gives a null or empty result,
// and a child of an unexpected kind is reported while the conversion goes on. A declared type
// takes two steps: the type as written, then HandleTypeDimensions adds the brackets found after
// the name. Append creates a list with its first element, so a list filled only through it stays
// absent when there is nothing to add.
template <class T, class U>
void Append(JList<T>& list, U item) {
  if (!list) list.emplace();
  list->push_back(std::move(item));
}

}  // namespace

// Annotations come from the child nodes and keywords from the tokens, so the order between the two
// groups is lost: @A public @B gives the annotations A, B and the modifier public. A null node
// leaves both lists absent.
ModifierLists Transpiler::HandleModifiers(Modifiers* n) {
  ModifierLists out;
  if (n == nullptr) return out;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    JRef<jast::AnnotationExpr> a = HandleAnyAnnotation(c);
    if (!a) UnknownNode(c);
    // Runs for an unknown child as well, which leaves a null entry in Annotations.
    Append(out.Annotations, a);
  }
  for (const auto& tok : n->Token) {
    if (!tok) continue;
    auto m = jast::MakeNode<jast::Modifier>();
    m->Range = RangeOf(*tok);
    m->Keyword = tok->Identifier;
    Append(out.Modifiers, m);
  }
  return out;
}

JRef<jast::MarkerAnnotationExpr> Transpiler::HandleMarkerAnnotation(MarkerAnnotation* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::MarkerAnnotationExpr>();
  out->Range = RangeOf(*n);
  out->Name = HandleAnyName(n->Name.get());
  return out;
}

// The arguments decide the class of the result. One bare value, as in @A(1), gives a
// SingleMemberAnnotationExpr; named pairs, as in @A(x = 1), or an empty argument list give a
// NormalAnnotationExpr, in the empty case with Pairs absent. Should both a value and pairs turn
// up, the value wins and the pairs are dropped.
JRef<jast::AnnotationExpr> Transpiler::HandleAnnotation(Annotation* n) {
  if (n == nullptr) return nullptr;
  auto range = RangeOf(*n);
  AnnotationArguments args = HandleAnnotationArgumentList(n->Arguments.get());
  JRef<jast::Name> name = HandleAnyName(n->Name.get());
  if (args.Value) {
    auto out = jast::MakeNode<jast::SingleMemberAnnotationExpr>();
    out->Range = range;
    out->Name = name;
    out->MemberValue = args.Value;
    return out;
  }
  auto out = jast::MakeNode<jast::NormalAnnotationExpr>();
  out->Range = range;
  out->Name = name;
  out->Pairs = std::move(args.Pairs);
  return out;
}

// Annotation values can nest, as in @A(@B(1)), so this method and HandleAnnotation call each other
// through the argument list. A null node gives null silently, while an unknown kind gives null
// after a report.
JRef<jast::Expression> Transpiler::HandleElementValue(Node* n) {
  if (n == nullptr) return nullptr;
  if (auto* a = As<Annotation>(n)) return HandleAnnotation(a);
  if (auto* arr = As<ElementValueArrayInitializer>(n)) return HandleElementValueArrayInitializer(arr);
  if (IsExpression(*n)) return HandleExpression(n);
  if (auto* m = As<MarkerAnnotation>(n)) return HandleMarkerAnnotation(m);
  UnknownNode(n);
  return nullptr;
}

// Pairs are collected in order, but there is room for only one bare value, so a later one replaces
// an earlier one. A value that converts to null is not stored and cannot erase one already found.
AnnotationArguments Transpiler::HandleAnnotationArgumentList(AnnotationArgumentList* n) {
  AnnotationArguments out;
  if (n == nullptr) return out;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* pair = As<ElementValuePair>(c)) {
      Append(out.Pairs, HandleElementValuePair(pair));
    } else if (auto value = HandleElementValue(c)) {
      out.Value = value;
    }
  }
  return out;
}

JRef<jast::MemberValuePair> Transpiler::HandleElementValuePair(ElementValuePair* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::MemberValuePair>();
  out->Range = RangeOf(*n);
  out->Name = HandleIdentifier(n->Key.get());
  out->Value = HandleElementValue(n->Value.get());
  return out;
}

// An empty {} leaves Values absent, unlike HandleArrayInitializer for ordinary arrays, which
// creates the list up front. An element that cannot be converted takes a null slot, so the others
// keep their positions.
JRef<jast::ArrayInitializerExpr> Transpiler::HandleElementValueArrayInitializer(ElementValueArrayInitializer* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ArrayInitializerExpr>();
  out->Range = RangeOf(*n);
  for (NodeRef& child : n->Children) Append(out->Values, HandleElementValue(child.get()));
  return out;
}

// The brackets after the name are returned beside the declarator, because the element type is
// known only to the caller. The declarator's Type is left unset here; HandleFieldDeclaration fills
// it in from Levels.
DeclaratorResult Transpiler::HandleVariableDeclarator(VariableDeclarator* n) {
  DeclaratorResult out;
  if (n == nullptr) return out;
  auto d = jast::MakeNode<jast::VariableDeclarator>();
  d->Range = RangeOf(*n);
  out.Levels = HandleDimensions(n->Dimensions.get());
  d->Name = HandleIdentifier(n->Name.get());
  Node* value = n->Value.get();
  // A declarator without an initializer is normal, so this branch does nothing and keeps the case
  // away from UnknownNode.
  if (value == nullptr) {
  } else if (auto* arr = As<ArrayInitializer>(value)) {
    d->Initializer = HandleArrayInitializer(arr);
  } else if (IsExpression(*value)) {
    d->Initializer = HandleExpression(value);
  } else {
    UnknownNode(value);
  }
  if (d->Name && out.Levels && !out.Levels->empty() && out.Levels->back() && out.Levels->back()->Range) {
    // The name covers the brackets written after it.
    d->Name->Range->EndLine = out.Levels->back()->Range->EndLine;
    // For int a[] starting at column 1 the name begins at column 5 and its end moves from 5 to 7,
    // where the last bracket closes. The range is changed in place, so a caller that passes this
    // name to HandleTypeDimensions passes the longer one.
    d->Name->Range->EndColumn = out.Levels->back()->Range->EndColumn;
  }
  out.Declarator = d;
  return out;
}

// The type is converted once and then combined with the brackets of each declarator: in int a,
// b[]; the variable a gets int and b gets int[].
JRef<jast::FieldDeclaration> Transpiler::HandleFieldDeclaration(FieldDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::FieldDeclaration>();
  out->Range = RangeOf(*n);
  auto type = HandleUnannotatedType(n->Type.get());
  // When the type is missing or did not convert, the range of the whole declaration stands in, so
  // that HandleTypeDimensions still has a position to work with.
  std::shared_ptr<jast::Range> typeRange = type ? type->NodeRange() : RangeOf(*n);
  out->Variables.emplace();
  for (auto& decl : n->Declarator) {
    auto r = HandleVariableDeclarator(decl.get());
    if (r.Declarator) r.Declarator->Type = HandleTypeDimensions(typeRange, type, r.Levels, r.Declarator->Name.raw());
    // A null declarator is pushed too, which keeps Variables as long as the parsed list; readers
    // must expect null entries.
    out->Variables->push_back(r.Declarator);
  }
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  return out;
}

// Body, name, parameters and type sit in slots of their own, whereas annotations, modifiers and
// the throws clause come as loose children and are picked out by the loop, whatever their order.
JRef<jast::MethodDeclaration> Transpiler::HandleMethodDeclaration(MethodDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::MethodDeclaration>();
  out->Range = RangeOf(*n);
  out->Body = HandleBlock(n->Body.get());
  // These brackets follow the parameter list and belong to the return type: int f()[] declares a
  // method that returns int[].
  auto levels = HandleDimensions(n->Dimensions.get());
  out->Name = HandleIdentifier(n->Name.get());
  auto params = HandleFormalParameters(n->Parameters.get());
  out->Parameters = std::move(params.Parameters);
  out->ReceiverParameter = params.Receiver;
  auto type = HandleUnannotatedType(n->Type.get());
  out->Type = HandleTypeDimensions(type ? type->NodeRange() : RangeOf(*n), type, levels, out->Name.raw());
  out->TypeParameters = HandleTypeParameters(n->TypeParameters.get());
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto a = HandleAnyAnnotation(c)) {
      Append(out->Annotations, a);
    } else if (auto* m = As<Modifiers>(c)) {
      auto mods = HandleModifiers(m);
      if (mods.Annotations) {
        // Added one by one rather than moved, because annotations that are direct children may
        // already be in the list and a move would drop them.
        for (auto& a : *mods.Annotations) Append(out->Annotations, a);
      }
      out->Modifiers = std::move(mods.Modifiers);
    } else if (auto* t = As<Throws>(c)) {
      out->ThrownExceptions = HandleThrows(t);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

// No throws clause gives an absent list, while a present clause gives a list with one slot for
// each parsed type. A type that is not a reference type adds an error and leaves null in its slot.
JList<jast::ReferenceType> Transpiler::HandleThrows(Throws* n) {
  if (n == nullptr) return std::nullopt;
  JList<jast::ReferenceType> out;
  out.emplace();
  for (NodeRef& t : n->Types) {
    auto type = HandleType(t.get());
    auto ref = jast::As<jast::ReferenceType>(type);
    if (!ref) {
      if (type) {
        // The error is attached to the converted type if there is one, and otherwise to the parsed
        // node, so it has a node to refer to in both cases.
        AddError(ErrUnsupportedNodeType, type.raw());
      } else {
        AddError(ErrUnsupportedNodeType, t.get());
      }
    }
    out->push_back(ref);
  }
  return out;
}

// Works like HandleMethodDeclaration without the return type. Annotations are taken only from the
// Modifiers child and can therefore be moved; an annotation that is a direct child counts as
// unknown here.
JRef<jast::ConstructorDeclaration> Transpiler::HandleConstructorDeclaration(ConstructorDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ConstructorDeclaration>();
  out->Range = RangeOf(*n);
  out->Body = HandleConstructorBody(n->Body.get());
  out->Name = HandleIdentifier(n->Name.get());
  auto params = HandleFormalParameters(n->Parameters.get());
  out->Parameters = std::move(params.Parameters);
  out->ReceiverParameter = params.Receiver;
  out->TypeParameters = HandleTypeParameters(n->TypeParameters.get());
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* m = As<Modifiers>(c)) {
      auto mods = HandleModifiers(m);
      out->Annotations = std::move(mods.Annotations);
      out->Modifiers = std::move(mods.Modifiers);
    } else if (auto* t = As<Throws>(c)) {
      out->ThrownExceptions = HandleThrows(t);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

// A call such as this(1) or super(1) has its own node kind and is converted by its own branch,
// then joins the ordinary statements in the same list. An unknown child leaves a null statement in
// its place, so the order and number of entries still follow the source.
JRef<jast::BlockStmt> Transpiler::HandleConstructorBody(ConstructorBody* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::BlockStmt>();
  out->Range = RangeOf(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* inv = As<ExplicitConstructorInvocation>(c)) {
      Append(out->Statements, JRef<jast::Statement>(HandleExplicitConstructorInvocation(inv)));
    } else if (c != nullptr && (IsStatement(*c) || c->Kind() == NodeKind::Token)) {
      // Bare tokens come this way too and are left to HandleStatement. The null test has to stay
      // in front, since both kind checks dereference the child.
      Append(out->Statements, HandleStatement(c));
    } else {
      UnknownNode(c);
      Append(out->Statements, JRef<jast::Statement>());
    }
  }
  return out;
}

// In outer.super(1) the Expression is outer, IsThis is false and there is one argument. The parsed
// keyword node sets IsThis, and a missing one counts as super.
JRef<jast::ExplicitConstructorInvocationStmt> Transpiler::HandleExplicitConstructorInvocation(
    ExplicitConstructorInvocation* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ExplicitConstructorInvocationStmt>();
  out->Range = RangeOf(*n);
  out->Arguments = HandleArgumentList(n->Arguments.get());
  Node* ctor = n->Constructor.get();
  if (ctor == nullptr || As<Super>(ctor) != nullptr) {
    out->IsThis = false;
  } else if (As<This>(ctor) != nullptr) {
    out->IsThis = true;
  } else {
    UnknownNode(ctor);
  }
  out->Expression = HandlePrimaryExpression(n->Object.get());
  out->TypeArguments = HandleTypeArguments(n->TypeArguments.get());
  return out;
}

// The compact constructor of a record has no parameter list, so only body, name and modifiers are
// converted. The modifiers have a slot here instead of being a loose child.
JRef<jast::CompactConstructorDeclaration> Transpiler::HandleCompactConstructorDeclaration(
    CompactConstructorDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::CompactConstructorDeclaration>();
  out->Range = RangeOf(*n);
  out->Body = HandleBlock(n->Body.get());
  out->Name = HandleIdentifier(n->Name.get());
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  return out;
}

// Ordinary and variadic parameters share one list in source order. The receiver is returned apart,
// so void f(C this, int a) has the single parameter a. Without parameters the list stays absent.
FormalParametersResult Transpiler::HandleFormalParameters(FormalParameters* n) {
  FormalParametersResult out;
  if (n == nullptr) return out;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* p = As<FormalParameter>(c)) {
      Append(out.Parameters, HandleFormalParameter(p));
    } else if (auto* s = As<SpreadParameter>(c)) {
      Append(out.Parameters, HandleSpreadParameter(s));
    } else if (auto* r = As<ReceiverParameter>(c)) {
      out.Receiver = HandleReceiverParameter(r);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

JRef<jast::Parameter> Transpiler::HandleFormalParameter(FormalParameter* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::Parameter>();
  out->Range = RangeOf(*n);
  auto levels = HandleDimensions(n->Dimensions.get());
  out->Name = HandleIdentifier(n->Name.get());
  auto type = HandleUnannotatedType(n->Type.get());
  // Comes before the name is widened below, so HandleTypeDimensions sees the name without its
  // brackets. In a field the name has already been widened at this point.
  out->Type = HandleTypeDimensions(type ? type->NodeRange() : RangeOf(*n), type, levels, out->Name.raw());
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  if (out->Name && levels && !levels->empty() && levels->back() && levels->back()->Range) {
    // Unlike a declarator, only the end column follows the brackets.
    out->Name->Range->EndColumn = levels->back()->Range->EndColumn;
  }
  return out;
}

// The parts of String... args arrive as loose children, with the name wrapped in a declarator.
// They are gathered first and put together after the loop, so the result does not depend on their
// order.
JRef<jast::Parameter> Transpiler::HandleSpreadParameter(SpreadParameter* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::Parameter>();
  out->Range = RangeOf(*n);
  ModifierLists mods;
  JRef<jast::Type> type;
  DeclaratorResult decl;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* m = As<Modifiers>(c)) {
      mods = HandleModifiers(m);
    } else if (c != nullptr && IsUnannotatedType(*c)) {
      type = HandleUnannotatedType(c);
    } else if (auto* d = As<VariableDeclarator>(c)) {
      decl = HandleVariableDeclarator(d);
    } else {
      UnknownNode(c);
    }
  }
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  if (decl.Declarator) out->Name = decl.Declarator->Name;
  // Needs both the type and the brackets from the declarator, hence the place after the loop. The
  // dots add no array level; they show only in IsVarArgs. Without a type, Type stays unset.
  if (type) out->Type = HandleTypeDimensions(type->NodeRange(), type, decl.Levels, out->Name.raw());
  out->IsVarArgs = true;
  return out;
}

// Covers both forms of the receiver. For C this the Name stays unset; for Outer Outer.this the
// identifier before the dot becomes the Name. The keyword this is expected and adds nothing, so it
// has an empty branch to keep it from being reported.
JRef<jast::ReceiverParameter> Transpiler::HandleReceiverParameter(ReceiverParameter* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ReceiverParameter>();
  out->Range = RangeOf(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto a = HandleAnyAnnotation(c)) {
      Append(out->Annotations, a);
    } else if (auto* id = As<Identifier>(c)) {
      out->Name = HandleIdentifierAsName(id);
    } else if (As<This>(c) != nullptr) {
    } else if (c != nullptr && IsUnannotatedType(*c)) {
      out->Type = HandleUnannotatedType(c);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
