// Type declarations: classes, interfaces, enums, records and annotation types, their
// bodies and header clauses.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

// Builds the Java AST for type declarations and their bodies out of the treesitter parse tree. A
// declaration handler returns null for a null node; otherwise it makes the AST node, sets its
// range and fills it from the handlers of its parts. Body handlers switch on the kind of each
// child and call back into the declaration handlers, so nested types convert by recursion. A body
// list that is absent means there was no body node, while an empty list means a body without
// members. Children that fit no case go to UnknownNode and header types of the wrong sort to
// AddError, and conversion carries on with the rest.
void AppendMember(JList<jast::BodyDeclaration>& list, JRef<jast::BodyDeclaration> member) {
  if (!list) list.emplace();
  list->push_back(std::move(member));
}

}  // namespace

// The body is converted before the header, and the implements clause before the extends clause.
// Problems are therefore raised in that order, not in the order of the source.
JRef<jast::ClassOrInterfaceDeclaration> Transpiler::HandleClassDeclaration(ClassDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ClassOrInterfaceDeclaration>();
  out->Range = RangeOf(*n);
  out->Members = HandleClassBody(n->Body.get());
  out->ImplementedTypes = HandleSuperInterfaces(n->Interfaces.get());
  out->Name = HandleIdentifier(n->Name.get());
  auto superclass = HandleSuperclass(n->Superclass.get());
  // The list exists even without an extends clause, so "class A {}" has an empty ExtendedTypes
  // rather than none. HandleSuperclass returns null both for a missing clause and for a refused
  // type, and both leave the list empty. It holds one entry at most.
  out->ExtendedTypes.emplace();
  if (superclass) out->ExtendedTypes->push_back(superclass);
  out->TypeParameters = HandleTypeParameters(n->TypeParameters.get());
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  return out;
}

// Shares the node type with classes and is told apart by IsInterface. ImplementedTypes is not set
// here, because the interfaces an interface extends go into ExtendedTypes.
JRef<jast::ClassOrInterfaceDeclaration> Transpiler::HandleInterfaceDeclaration(InterfaceDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ClassOrInterfaceDeclaration>();
  out->Range = RangeOf(*n);
  out->IsInterface = true;
  out->Members = HandleInterfaceBody(n->Body.get());
  out->Name = HandleIdentifier(n->Name.get());
  out->TypeParameters = HandleTypeParameters(n->TypeParameters.get());
  // Body, name and type parameters come from their own fields, but the extends clause and the
  // modifiers are found by walking Children. Without such a child the matching lists stay absent,
  // so "interface I {}" has no ExtendedTypes where a class would have an empty one.
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* e = As<ExtendsInterfaces>(c)) {
      out->ExtendedTypes = HandleExtendsInterfaces(e);
    } else if (auto* m = As<Modifiers>(c)) {
      auto mods = HandleModifiers(m);
      out->Annotations = std::move(mods.Annotations);
      out->Modifiers = std::move(mods.Modifiers);
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

JRef<jast::EnumDeclaration> Transpiler::HandleEnumDeclaration(EnumDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::EnumDeclaration>();
  out->Range = RangeOf(*n);
  // One pass over the body yields two lists: the constants become Entries, and whatever follows
  // them becomes Members. With a null body both stay absent.
  auto body = HandleEnumBody(n->Body.get());
  out->Entries = std::move(body.Entries);
  out->Members = std::move(body.Members);
  out->ImplementedTypes = HandleSuperInterfaces(n->Interfaces.get());
  out->Name = HandleIdentifier(n->Name.get());
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  return out;
}

JRef<jast::RecordDeclaration> Transpiler::HandleRecordDeclaration(RecordDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::RecordDeclaration>();
  out->Range = RangeOf(*n);
  out->Members = HandleClassBody(n->Body.get());
  out->ImplementedTypes = HandleSuperInterfaces(n->Interfaces.get());
  out->Name = HandleIdentifier(n->Name.get());
  // The parameter handler returns the ordinary parameters and the receiver apart, so the record
  // components never include a receiver.
  auto params = HandleFormalParameters(n->Parameters.get());
  out->Parameters = std::move(params.Parameters);
  out->ReceiverParameter = params.Receiver;
  out->TypeParameters = HandleTypeParameters(n->TypeParameters.get());
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  return out;
}

// Only a name, modifiers and a body are carried over; this handler fills no type parameters and no
// extended or implemented types.
JRef<jast::AnnotationDeclaration> Transpiler::HandleAnnotationTypeDeclaration(AnnotationTypeDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::AnnotationDeclaration>();
  out->Range = RangeOf(*n);
  out->Members = HandleAnnotationTypeBody(n->Body.get());
  out->Name = HandleIdentifier(n->Name.get());
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  return out;
}

JRef<jast::AnnotationMemberDeclaration> Transpiler::HandleAnnotationTypeElementDeclaration(
    AnnotationTypeElementDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::AnnotationMemberDeclaration>();
  out->Range = RangeOf(*n);
  // Brackets may follow the parentheses, as in "int e()[]". They are collected as levels here and
  // joined to the element type at the end, once that type has been converted.
  auto levels = HandleDimensions(n->Dimensions.get());
  out->Name = HandleIdentifier(n->Name.get());
  auto type = HandleUnannotatedType(n->Type.get());
  Node* value = n->Value.get();
  // No default clause: DefaultValue stays unset. This test has to come first, since the
  // IsExpression branch below dereferences value.
  if (value == nullptr) {
  } else if (auto* a = As<Annotation>(value)) {
    out->DefaultValue = HandleAnnotation(a);
  } else if (auto* arr = As<ElementValueArrayInitializer>(value)) {
    out->DefaultValue = HandleElementValueArrayInitializer(arr);
  } else if (IsExpression(*value)) {
    out->DefaultValue = HandleExpression(value);
  } else if (auto* m = As<MarkerAnnotation>(value)) {
    out->DefaultValue = HandleMarkerAnnotation(m);
  } else {
    UnknownNode(value);
  }
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  // The range passed is that of the type and no name is given, unlike for constants. "int e()[]"
  // thus becomes an array of int whose origin is the type, not the name. If the type could not be
  // converted, Type stays unset.
  if (type) out->Type = HandleTypeDimensions(type->NodeRange(), type, levels, nullptr);
  return out;
}

JRef<jast::FieldDeclaration> Transpiler::HandleConstantDeclaration(ConstantDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::FieldDeclaration>();
  out->Range = RangeOf(*n);
  auto type = HandleUnannotatedType(n->Type.get());
  out->Variables.emplace();
  // The type is converted once and handed to every declarator, which adds its own bracket levels.
  // For "int X = 1, Y[] = {}" X gets the plain int node and Y an array type around that same node,
  // so a change made to the shared type shows in both.
  for (auto& d : n->Declarator) {
    auto r = HandleVariableDeclarator(d.get());
    if (r.Declarator) {
      // Constants begin the array types of brackets after a name at the declarator.
      r.Declarator->Type = HandleTypeDimensions(r.Declarator->Range, type, r.Levels, r.Declarator->Name.raw());
    }
    // Pushed even when the declarator is null, so that positions in Variables match those of the
    // source declarators.
    out->Variables->push_back(r.Declarator);
  }
  auto mods = HandleModifiers(n->Modifiers.get());
  out->Annotations = std::move(mods.Annotations);
  out->Modifiers = std::move(mods.Modifiers);
  return out;
}

JRef<jast::EnumConstantDeclaration> Transpiler::HandleEnumConstant(EnumConstant* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::EnumConstantDeclaration>();
  out->Range = RangeOf(*n);
  out->Arguments = HandleArgumentList(n->Arguments.get());
  out->ClassBody = HandleClassBody(n->Body.get());
  // HandleClassBody returns an absent list for a constant without a body. Putting an empty list in
  // its place makes "B" and "B {}" look the same to readers of the tree, and ClassBody is then
  // always present.
  if (!out->ClassBody) out->ClassBody.emplace();
  out->Name = HandleIdentifier(n->Name.get());
  // An enum constant carries annotations only.
  out->Annotations = HandleModifiers(n->Modifiers.get()).Annotations;
  return out;
}

// Covers only blocks marked static. A bare block in a class body is wrapped by HandleClassBody,
// which leaves IsStatic at its default.
JRef<jast::InitializerDeclaration> Transpiler::HandleStaticInitializer(StaticInitializer* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::InitializerDeclaration>();
  out->Range = RangeOf(*n);
  out->IsStatic = true;
  out->Body = HandleBlock(n->Block.get());
  return out;
}

// Serves classes, records, the bodies of enum constants and, through HandleEnumBodyDeclarations,
// the members of enums. A kind added here is therefore accepted in all of them. Members keep their
// source order.
JList<jast::BodyDeclaration> Transpiler::HandleClassBody(ClassBody* n) {
  if (n == nullptr) return std::nullopt;
  JList<jast::BodyDeclaration> out;
  out.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    // A null child is treated as a Token, a kind without a case here, so it reaches the default
    // branch instead of being dereferenced. The other body handlers use the same guard.
    switch (c == nullptr ? NodeKind::Token : c->Kind()) {
      case NodeKind::AnnotationTypeDeclaration:
        AppendMember(out, HandleAnnotationTypeDeclaration(static_cast<AnnotationTypeDeclaration*>(c)));
        break;
      // An instance initializer is just a block in the parse tree, so the declaration around it is
      // made here and takes the range of the block.
      case NodeKind::Block: {
        auto block = HandleBlock(static_cast<Block*>(c));
        auto init = jast::MakeNode<jast::InitializerDeclaration>();
        init->Range = block->Range;
        init->Body = block;
        AppendMember(out, init);
        break;
      }
      case NodeKind::ClassDeclaration:
        AppendMember(out, HandleClassDeclaration(static_cast<ClassDeclaration*>(c)));
        break;
      case NodeKind::CompactConstructorDeclaration:
        AppendMember(out, HandleCompactConstructorDeclaration(static_cast<CompactConstructorDeclaration*>(c)));
        break;
      case NodeKind::ConstructorDeclaration:
        AppendMember(out, HandleConstructorDeclaration(static_cast<ConstructorDeclaration*>(c)));
        break;
      case NodeKind::EnumDeclaration:
        AppendMember(out, HandleEnumDeclaration(static_cast<EnumDeclaration*>(c)));
        break;
      case NodeKind::FieldDeclaration:
        AppendMember(out, HandleFieldDeclaration(static_cast<FieldDeclaration*>(c)));
        break;
      case NodeKind::InterfaceDeclaration:
        AppendMember(out, HandleInterfaceDeclaration(static_cast<InterfaceDeclaration*>(c)));
        break;
      case NodeKind::MethodDeclaration:
        AppendMember(out, HandleMethodDeclaration(static_cast<MethodDeclaration*>(c)));
        break;
      case NodeKind::RecordDeclaration:
        AppendMember(out, HandleRecordDeclaration(static_cast<RecordDeclaration*>(c)));
        break;
      case NodeKind::StaticInitializer:
        AppendMember(out, HandleStaticInitializer(static_cast<StaticInitializer*>(c)));
        break;
      default:
        UnknownNode(c);
    }
  }
  return out;
}

JList<jast::BodyDeclaration> Transpiler::HandleEnumBodyDeclarations(EnumBodyDeclarations* n) {
  if (n == nullptr) return std::nullopt;
  // The same members as a class body: convert through a class body that borrows them.
  ClassBody body;
  body.Children = std::move(n->Children);
  auto out = HandleClassBody(&body);
  // Gives the children back to n. Without this step the parse tree would lose the members of the
  // enum once they were converted, and a later walk over n would find nothing.
  n->Children = std::move(body.Children);
  return out;
}

// Differs from a class body in that fields arrive as ConstantDeclaration. Initializer blocks and
// constructors have no case and go to UnknownNode.
JList<jast::BodyDeclaration> Transpiler::HandleInterfaceBody(InterfaceBody* n) {
  if (n == nullptr) return std::nullopt;
  JList<jast::BodyDeclaration> out;
  out.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    switch (c == nullptr ? NodeKind::Token : c->Kind()) {
      case NodeKind::AnnotationTypeDeclaration:
        AppendMember(out, HandleAnnotationTypeDeclaration(static_cast<AnnotationTypeDeclaration*>(c)));
        break;
      case NodeKind::ClassDeclaration:
        AppendMember(out, HandleClassDeclaration(static_cast<ClassDeclaration*>(c)));
        break;
      case NodeKind::ConstantDeclaration:
        AppendMember(out, HandleConstantDeclaration(static_cast<ConstantDeclaration*>(c)));
        break;
      case NodeKind::EnumDeclaration:
        AppendMember(out, HandleEnumDeclaration(static_cast<EnumDeclaration*>(c)));
        break;
      case NodeKind::InterfaceDeclaration:
        AppendMember(out, HandleInterfaceDeclaration(static_cast<InterfaceDeclaration*>(c)));
        break;
      case NodeKind::MethodDeclaration:
        AppendMember(out, HandleMethodDeclaration(static_cast<MethodDeclaration*>(c)));
        break;
      case NodeKind::RecordDeclaration:
        AppendMember(out, HandleRecordDeclaration(static_cast<RecordDeclaration*>(c)));
        break;
      default:
        UnknownNode(c);
    }
  }
  return out;
}

// Elements such as "int a() default 1;" have a node kind of their own, so there is no case for
// MethodDeclaration. Constants share their handler with interfaces.
JList<jast::BodyDeclaration> Transpiler::HandleAnnotationTypeBody(AnnotationTypeBody* n) {
  if (n == nullptr) return std::nullopt;
  JList<jast::BodyDeclaration> out;
  out.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    switch (c == nullptr ? NodeKind::Token : c->Kind()) {
      case NodeKind::AnnotationTypeDeclaration:
        AppendMember(out, HandleAnnotationTypeDeclaration(static_cast<AnnotationTypeDeclaration*>(c)));
        break;
      case NodeKind::AnnotationTypeElementDeclaration:
        AppendMember(out,
                     HandleAnnotationTypeElementDeclaration(static_cast<AnnotationTypeElementDeclaration*>(c)));
        break;
      case NodeKind::ClassDeclaration:
        AppendMember(out, HandleClassDeclaration(static_cast<ClassDeclaration*>(c)));
        break;
      case NodeKind::ConstantDeclaration:
        AppendMember(out, HandleConstantDeclaration(static_cast<ConstantDeclaration*>(c)));
        break;
      case NodeKind::EnumDeclaration:
        AppendMember(out, HandleEnumDeclaration(static_cast<EnumDeclaration*>(c)));
        break;
      case NodeKind::InterfaceDeclaration:
        AppendMember(out, HandleInterfaceDeclaration(static_cast<InterfaceDeclaration*>(c)));
        break;
      default:
        UnknownNode(c);
    }
  }
  return out;
}

EnumBodyResult Transpiler::HandleEnumBody(EnumBody* n) {
  EnumBodyResult out;
  if (n == nullptr) return out;
  // Both lists are created up front, so "enum E {}" gives empty Entries and Members, while a null
  // body returns with both absent.
  out.Entries.emplace();
  out.Members.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* e = As<EnumConstant>(c)) {
      out.Entries->push_back(HandleEnumConstant(e));
    } else if (auto* d = As<EnumBodyDeclarations>(c)) {
      if (auto members = HandleEnumBodyDeclarations(d)) {
        // Members are appended rather than assigned, so a further declarations child would add to
        // the list and not replace it.
        for (auto& m : *members) out.Members->push_back(m);
      }
    } else {
      UnknownNode(c);
    }
  }
  return out;
}

// Accepts only a class or interface type. For "class A extends int {}" the problem is reported at
// the int itself; the whole clause is used as the place only when no type came back at all. Either
// way the caller gets null and goes on without a superclass.
JRef<jast::ClassOrInterfaceType> Transpiler::HandleSuperclass(Superclass* n) {
  if (n == nullptr) return nullptr;
  auto type = HandleType(n->Type.get());
  if (auto ct = jast::As<jast::ClassOrInterfaceType>(type)) return ct;
  if (type) {
    AddError(ErrUnsupportedNodeType, type.raw());
  } else {
    AddError(ErrUnsupportedNodeType, static_cast<const Node*>(n));
  }
  return nullptr;
}

// Returns a list even for a null clause, which is why a class, enum or record without an
// implements clause has an empty ImplementedTypes and not an absent one.
JList<jast::ClassOrInterfaceType> Transpiler::HandleSuperInterfaces(SuperInterfaces* n) {
  JList<jast::ClassOrInterfaceType> out;
  out.emplace();
  if (n == nullptr) return out;
  auto types = HandleTypeList(n->TypeList.get());
  if (!types) return out;
  for (auto& t : *types) {
    auto ct = jast::As<jast::ClassOrInterfaceType>(t);
    if (!ct) {
      // One report per clause: the first type that is no class or interface.
      if (t) {
        AddError(ErrUnsupportedNodeType, t.raw());
      } else {
        AddError(ErrUnsupportedNodeType, static_cast<const Node*>(n));
      }
      break;
    }
    out->push_back(ct);
  }
  return out;
}

// Unlike HandleSuperInterfaces this does not stop at a refused type. "extends J, int, int[]" keeps
// J and raises two problems, and a valid type after a refused one is still added.
JList<jast::ClassOrInterfaceType> Transpiler::HandleExtendsInterfaces(ExtendsInterfaces* n) {
  JList<jast::ClassOrInterfaceType> out;
  out.emplace();
  if (n == nullptr) return out;
  auto types = HandleTypeList(n->TypeList.get());
  if (!types) return out;
  for (auto& t : *types) {
    if (auto ct = jast::As<jast::ClassOrInterfaceType>(t)) {
      out->push_back(ct);
    } else if (t) {
      // The error is wrapped as an internal error that carries the kind of the refused node, so
      // its text differs from the one a class header gives for the same type. Tests compare that
      // text.
      AddError(NewInternalError(ErrUnsupportedNodeType, std::string(jast::NodeKindName(t->KindOf()))), t.raw());
    } else {
      AddError(NewInternalError(ErrUnsupportedNodeType, DescribeTypedNode(*n)), static_cast<const Node*>(n));
    }
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
