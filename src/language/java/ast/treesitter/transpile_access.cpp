// Member access, class literals, calls, method references and object creation,
// and the turning of dotted expressions into names and class types where the
// tree wants those.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

// Converts the operands of a node first and reshapes them afterwards: a handler passes its
// children to other Handle methods, then decides from the results whether a dotted operand has to
// become a name or a type. That reshaping takes two steps, with ObjectToName building a chain of
// qualifiers from nested field accesses and NameToType rebuilding that chain as nested class
// types. Null means there is nothing to convert, so a handler given a null node returns null.
// Child kinds that a handler does not expect go to UnknownNode, and the rest of the node is still
// converted.
template <class T>
JRef<T> WithRange(const Node& n) {
  auto out = jast::MakeNode<T>();
  out->Range = RangeOf(n);
  return out;
}

JRef<jast::Name> NameOf(std::string identifier, const std::shared_ptr<jast::Range>& range, JRef<jast::Name> qualifier) {
  auto out = jast::MakeNode<jast::Name>();
  out->Range = range;
  out->Qualifier = std::move(qualifier);
  out->Identifier = std::move(identifier);
  return out;
}

}  // namespace

// Recurses down the scopes and builds the name from the inside out: for a.b.c the innermost scope
// gives a, which qualifies b, which in turn qualifies c. Each level keeps the range of its own
// access, so the name for c spans the whole of a.b.c. A direct scope that is neither a field
// access nor a plain name, such as a call or this, gives null.
JRef<jast::Name> FieldAccessExprToName(const JRef<jast::FieldAccessExpr>& access) {
  if (!access || !access->Scope) return nullptr;
  JRef<jast::Name> qualifier;
  if (auto inner = jast::As<jast::FieldAccessExpr>(access->Scope)) {
    qualifier = FieldAccessExprToName(inner);
  } else if (auto name = jast::As<jast::NameExpr>(access->Scope)) {
    qualifier = NameOf(name->Name ? name->Name->Identifier : std::string(), name->Range, nullptr);
  } else {
    return nullptr;
  }
  // A field refused during conversion has no name to give.
  if (!access->Name) return nullptr;
  return NameOf(access->Name->Identifier, access->Range, qualifier);
}

// Unlike FieldAccessExprToName, this accepts a bare this and names it "this". Any other expression
// gives null, which callers take to mean that there is no type name.
JRef<jast::Name> ObjectToName(const JRef<jast::Expression>& object) {
  if (!object) return nullptr;
  if (auto access = jast::As<jast::FieldAccessExpr>(object)) return FieldAccessExprToName(access);
  if (auto name = jast::As<jast::NameExpr>(object)) {
    return NameOf(name->Name ? name->Name->Identifier : std::string(), name->Range, nullptr);
  }
  if (auto self = jast::As<jast::ThisExpr>(object)) return NameOf("this", self->Range, nullptr);
  return nullptr;
}

// Mirrors the name's nesting: each qualifier becomes the scope of the type to its right, so
// a.b.Foo gives Foo scoped by b scoped by a.
JRef<jast::ClassOrInterfaceType> NameToType(const JRef<jast::Name>& name) {
  if (!name) return nullptr;
  auto out = jast::MakeNode<jast::ClassOrInterfaceType>();
  out->Range = name->Range;
  auto simple = jast::MakeNode<jast::SimpleName>();
  simple->Identifier = name->Identifier;
  if (name->Qualifier) {
    out->Scope = NameToType(name->Qualifier);
    if (name->Range) {
      // The simple name covers only its identifier, at the end of the qualified
      // name.
      auto r = std::make_shared<jast::Range>(*name->Range);
      // Columns are inclusive at both ends. If a.b.Foo covers columns 5 to 11, Foo has 3
      // characters and begins at 11 - 3 + 1 = 9. The change goes to a copy because the type shares
      // the range object of the name.
      r->BeginColumn = r->EndColumn - static_cast<int64_t>(name->Identifier.size()) + 1;
      simple->Range = r;
    }
  } else {
    simple->Range = name->Range;
  }
  out->Name = simple;
  return out;
}

// Four source forms arrive here as a field access: Outer.this, Outer.super.x, Outer.class and
// plain a.b. The parts are converted first, then the form is chosen in that order, so a plain
// access is what remains when nothing more special matched.
JRef<jast::Expression> Transpiler::HandleFieldAccess(FieldAccess* n) {
  if (n == nullptr) return nullptr;
  auto range = RangeOf(*n);
  JRef<jast::SimpleName> field;
  JRef<jast::ThisExpr> fieldThis;
  if (Node* f = n->Field.get()) {
    if (auto* id = As<Identifier>(f)) {
      field = HandleIdentifier(id);
    } else if (auto* self = As<This>(f)) {
      fieldThis = HandleThis(self);
    } else {
      UnknownNode(f);
    }
  }
  JRef<jast::Expression> object;
  if (Node* o = n->Object.get()) {
    if (auto* sup = As<Super>(o)) {
      object = HandleSuper(sup);
    } else if (IsPrimaryExpression(*o)) {
      object = HandlePrimaryExpression(o);
    } else {
      UnknownNode(o);
    }
  }
  JRef<jast::SuperExpr> qualifiedSuper = HandleSuper(n->Super.get());

  if (fieldThis) {
    // The this expression was converted with the range of its keyword alone; as the result it has
    // to cover the qualifier too.
    fieldThis->Range = range;
    fieldThis->TypeName = ObjectToName(object);
    return fieldThis;
  }
  if (qualifiedSuper) {
    // Only the start moves, so the super expression covers Outer.super while the enclosing access
    // covers Outer.super.x.
    qualifiedSuper->Range->BeginLine = range->BeginLine;
    qualifiedSuper->Range->BeginColumn = range->BeginColumn;
    qualifiedSuper->TypeName = ObjectToName(object);
    auto out = jast::MakeNode<jast::FieldAccessExpr>();
    out->Range = range;
    out->Scope = qualifiedSuper;
    out->Name = field;
    return out;
  }
  // Here class is recognised by the text of the identifier, since it arrives in the field position
  // like an ordinary name.
  if (field && field->Identifier == TokenClass) {
    auto out = jast::MakeNode<jast::ClassExpr>();
    out->Range = range;
    // Without a name before ".class" there is no type to name; the class
    // expression stays without one rather than inventing it.
    out->Type = NameToType(ObjectToName(object));
    return out;
  }
  auto out = jast::MakeNode<jast::FieldAccessExpr>();
  out->Range = range;
  out->Scope = object;
  out->Name = field;
  return out;
}

JRef<jast::ClassExpr> Transpiler::HandleClassLiteral(ClassLiteral* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ClassExpr>(*n);
  out->Type = HandleUnannotatedType(n->UnannotatedType.get());
  return out;
}

// The object is converted into the scope before super is looked at, because for Outer.super.m()
// the type name is read from that scope, which the super expression then replaces.
JRef<jast::MethodCallExpr> Transpiler::HandleMethodInvocation(MethodInvocation* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::MethodCallExpr>(*n);
  out->Arguments = HandleArgumentList(n->Arguments.get());
  out->Name = HandleIdentifier(n->Name.get());
  if (Node* o = n->Object.get()) {
    if (auto* sup = As<Super>(o)) {
      out->Scope = HandleSuper(sup);
    } else if (IsPrimaryExpression(*o)) {
      out->Scope = HandlePrimaryExpression(o);
    } else {
      UnknownNode(o);
    }
  }
  if (n->TypeArguments) out->TypeArguments = HandleTypeArguments(n->TypeArguments.get());
  if (n->Super) {
    auto sup = HandleSuper(n->Super.get());
    sup->TypeName = ObjectToName(out->Scope);
    // Outer.super.m(): the super expression begins with its type name; without
    // a name it keeps the keyword's own range.
    if (sup->TypeName && sup->TypeName->Range) {
      sup->Range->BeginLine = sup->TypeName->Range->BeginLine;
      sup->Range->BeginColumn = sup->TypeName->Range->BeginColumn;
    }
    out->Scope = sup;
  }
  return out;
}

// Collects identifiers and any other scope separately, then sorts out their roles by how many
// names were found. In String::valueOf both sides are identifiers; in this::run or int[]::new the
// left side fills the scope and one name is left.
JRef<jast::MethodReferenceExpr> Transpiler::HandleMethodReference(MethodReference* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::MethodReferenceExpr>(*n);
  std::vector<JRef<jast::SimpleName>> names;
  JRef<jast::Expression> scope;
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    // Identifiers are tested before primary expressions, so a bare name is always collected in
    // names and does not become the scope here.
    if (auto* id = As<Identifier>(c)) {
      names.push_back(HandleIdentifier(id));
    } else if (c != nullptr && IsPrimaryExpression(*c)) {
      scope = HandlePrimaryExpression(c);
    } else if (auto* sup = As<Super>(c)) {
      scope = HandleSuper(sup);
    } else if (c != nullptr && IsType(*c)) {
      if (auto type = HandleType(c)) {
        auto expr = jast::MakeNode<jast::TypeExpr>();
        expr->Range = type->NodeRange();
        expr->Type = type;
        scope = expr;
      }
    } else if (auto* args = As<TypeArguments>(c)) {
      out->TypeArguments = HandleTypeArguments(args);
    } else {
      UnknownNode(c);
    }
  }
  for (auto& t : n->Token) {
    if (t && t->Identifier == TokenNew) {
      // A constructor reference counts new as its last name, so Foo::new yields Foo and new and
      // takes the same path as String::valueOf. This name gets no range, as only its text is used.
      auto name = jast::MakeNode<jast::SimpleName>();
      name->Identifier = std::string(TokenNew);
      names.push_back(name);
      break;
    }
  }
  if (names.size() == 1) {
    out->Identifier = names[0]->Identifier;
  } else if (names.size() == 2) {
    // With two names the first is taken as a type, even if it is a variable in the source, as in
    // list::add; nothing here looks up declarations.
    auto type = jast::MakeNode<jast::ClassOrInterfaceType>();
    type->Range = names[0]->Range;
    type->Name = names[0];
    auto expr = jast::MakeNode<jast::TypeExpr>();
    expr->Range = names[0]->Range;
    expr->Type = type;
    scope = expr;
    out->Identifier = names[1]->Identifier;
  }
  // A dotted scope such as java.util.List is also read as a type. In this.items::add the access
  // starts from this and gives no name, so the scope stays an expression.
  if (auto access = jast::As<jast::FieldAccessExpr>(scope)) {
    if (auto name = ObjectToName(access)) {
      auto expr = jast::MakeNode<jast::TypeExpr>();
      expr->Range = name->Range;
      expr->Type = NameToType(name);
      scope = expr;
    }
  }
  out->Scope = scope;
  return out;
}

// The type, arguments and type arguments come from their own fields, while annotations, an
// anonymous class body and the outer instance of outer.new Inner() are picked out of the children
// by kind.
JRef<jast::ObjectCreationExpr> Transpiler::HandleObjectCreationExpression(ObjectCreationExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ObjectCreationExpr>(*n);
  out->Arguments = HandleArgumentList(n->Arguments.get());
  JRef<jast::Type> type = HandleSimpleType(n->Type.get());
  JRef<jast::ClassOrInterfaceType> classType;
  // The creation holds a class type, so a type converted as var is rebuilt as a class type with
  // that name.
  if (auto var = jast::As<jast::VarType>(type)) {
    classType = jast::MakeNode<jast::ClassOrInterfaceType>();
    classType->Range = var->Range;
    auto name = jast::MakeNode<jast::SimpleName>();
    name->Range = var->Range;
    name->Identifier = "var";
    classType->Name = name;
  } else if (auto ct = jast::As<jast::ClassOrInterfaceType>(type)) {
    classType = ct;
  } else if (type) {
    AddError(NewInternalError(ErrUnsupportedNodeType, std::string(jast::NodeKindName(type->KindOf()))), type.raw());
  }
  if (n->TypeArguments) out->TypeArguments = HandleTypeArguments(n->TypeArguments.get());
  JList<jast::AnnotationExpr> annotations;
  // The list is set from the start, so a type without annotations carries an empty list rather
  // than an unset one.
  annotations.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* a = As<Annotation>(c)) {
      annotations->push_back(HandleAnnotation(a));
    } else if (auto* m = As<MarkerAnnotation>(c)) {
      annotations->push_back(HandleMarkerAnnotation(m));
    } else if (auto* body = As<ClassBody>(c)) {
      out->AnonymousClassBody = HandleClassBody(body);
      // An empty body still has to be set, otherwise new Foo() {} would look the same as new
      // Foo().
      if (!out->AnonymousClassBody) out->AnonymousClassBody.emplace();
    } else if (c != nullptr && IsPrimaryExpression(*c)) {
      out->Scope = HandlePrimaryExpression(c);
    } else {
      UnknownNode(c);
    }
  }
  // A refused type has nothing to carry the annotations; the creation stays
  // typeless.
  if (classType) classType->Annotations = std::move(annotations);
  out->Type = classType;
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
