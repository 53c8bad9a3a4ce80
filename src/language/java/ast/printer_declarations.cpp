/*
 * Turns Java declarations (types, members, parameters and declarators) into source text written to
 * a Formatter. FormatDeclarationKind is the way in from other files: it picks a printer by the
 * node's kind, and that printer writes the parts in the order of Java's grammar. Children go back
 * through f.FormatNode, so a class reaches its methods and a method its body by recursion. An
 * Error of nullptr means success, and any other is handed up to the caller. Printing is not
 * read-only: a class may get a widened range and a method with a body gets the range it was
 * printed at.
 */
#include "language/java/ast/printer_formats.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast {

namespace {

// The clause is written from texts made beforehand, not by printing the types in list order: what
// StringifyAndSortReferenceTypes returns decides the order in the output. The leading space
// belongs to the clause, so methods and constructors call this right behind ")" or the name
// without testing whether there is anything to throw.
Error FormatThrows(Formatter& f, const List<Ref<ReferenceType>>& thrown) {
  // An empty list writes nothing: " throws " alone is no Java.
  if (!thrown || thrown->empty()) return nullptr;
  f.Write(" throws ");
  std::vector<std::string> texts = StringifyAndSortReferenceTypes(f, thrown);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) f.Write(", ");
    f.Write(texts[i]);
  }
  return nullptr;
}

// Annotated classes parsed on one or two lines reserve room for the annotations' own
// lines, so that the closing brace lands behind the members.
void RepairAnnotatedClassRange(Formatter& f, ClassOrInterfaceDeclaration& c) {
  // The range is dereferenced below, so a class without one has to leave here. This exit also
  // skips the flush of pending whitespace at the end.
  if (!c.Annotations || c.Annotations->empty() || !c.Members || c.Members->empty() || !c.Range) return;
  Range r = *c.Range;
  const int64_t d = r.EndLine - r.BeginLine;
  if (d == 1) {
    r.EndLine += 1;
  } else if (d == 0) {
    r.EndLine += 2;
    r.EndColumn = 1;
  }
  // Stores a new Range instead of writing through the pointer, which is shared: another holder of
  // the old range must not see its end move.
  if (d == 0 || d == 1) c.Range = std::make_shared<Range>(r);
  f.WritePendingWhitespaces();
}

Error FormatClass(Formatter& f, ClassOrInterfaceDeclaration& c) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(c.Range));
  KVX_JAVA_TRY(FormatAnnotations(f, c.Annotations, false));
  // Has to stay between the annotations and the members. FormatMembersAsForClass below takes
  // c.Range, and it must be given the widened one, while ConsumeWhitespace above has already
  // worked with the range as read.
  RepairAnnotatedClassRange(f, c);
  KVX_JAVA_TRY(FormatModifiers(f, c.Modifiers));
  // The name is fetched before the keyword is written because the keyword is placed with the help
  // of the name's range.
  SimpleName* name = Required(c.Name, "name of class declaration");
  KVX_JAVA_TRY(f.FormatKeyword(c.IsInterface ? "interface " : "class ", name->Range));
  KVX_JAVA_TRY(f.FormatNode(name));
  KVX_JAVA_TRY(FormatTypeParameters(f, c.TypeParameters));
  // The list may be absent or present but empty, and both must print nothing, as a bare "extends"
  // is no Java. It is a list because an interface may extend several types.
  if (c.ExtendedTypes && !c.ExtendedTypes->empty()) {
    f.Write(" extends ");
    KVX_JAVA_TRY(FormatClassOrInterfaceTypes(f, c.ExtendedTypes));
  }
  if (c.ImplementedTypes && !c.ImplementedTypes->empty()) {
    f.Write(" implements ");
    KVX_JAVA_TRY(FormatClassOrInterfaceTypes(f, c.ImplementedTypes));
  }
  KVX_JAVA_TRY(FormatMembersAsForClass(f, c.Members, c.Range));
  f.Newline();
  return nullptr;
}

Error FormatRecord(Formatter& f, RecordDeclaration& r) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(r.Range));
  KVX_JAVA_TRY(FormatAnnotations(f, r.Annotations, false));
  KVX_JAVA_TRY(FormatModifiers(f, r.Modifiers));
  SimpleName* name = Required(r.Name, "name of record declaration");
  KVX_JAVA_TRY(f.FormatKeyword("record ", name->Range));
  KVX_JAVA_TRY(f.FormatNode(name));
  KVX_JAVA_TRY(FormatTypeParameters(f, r.TypeParameters));
  // The parentheses are written even without components, since Java demands them: record Empty().
  // There is no extends clause to print, because a Java record cannot name a superclass.
  f.Write("(");
  if (r.ReceiverParameter) {
    KVX_JAVA_TRY(f.FormatNode(r.ReceiverParameter));
    // The separator depends on real parameters following; a receiver parameter that stands alone
    // gets no trailing comma.
    if (r.Parameters && !r.Parameters->empty()) f.Write(", ");
  }
  KVX_JAVA_TRY(FormatParameters(f, r.Parameters));
  f.Write(")");
  if (r.ImplementedTypes && !r.ImplementedTypes->empty()) {
    f.Write(" implements ");
    KVX_JAVA_TRY(FormatClassOrInterfaceTypes(f, r.ImplementedTypes));
  }
  KVX_JAVA_TRY(FormatMembersAsForClass(f, r.Members, r.Range));
  f.Newline();
  return nullptr;
}

Error FormatEnum(Formatter& f, EnumDeclaration& e) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(e.Range));
  KVX_JAVA_TRY(FormatAnnotations(f, e.Annotations, false));
  KVX_JAVA_TRY(FormatModifiers(f, e.Modifiers));
  SimpleName* name = Required(e.Name, "name of enum declaration");
  KVX_JAVA_TRY(f.FormatKeyword("enum ", name->Range));
  KVX_JAVA_TRY(f.FormatNode(name));
  if (e.ImplementedTypes && !e.ImplementedTypes->empty()) {
    f.Write(" implements ");
    KVX_JAVA_TRY(FormatClassOrInterfaceTypes(f, e.ImplementedTypes));
  }
  f.Write(" {");
  const bool hasEntries = e.Entries && !e.Entries->empty();
  const bool hasMembers = e.Members && !e.Members->empty();
  // An enum with neither constants nor members skips the whole block, so the closing bracket
  // follows the opening one with no semicolon between them.
  if (hasEntries || hasMembers) {
    f.Newline();
    f.Indent();
    if (hasEntries) {
      // The loop runs over a copy of the list, so it stays valid even if printing an entry changes
      // the list in the tree. The members below are treated the same way.
      std::vector<Ref<EnumConstantDeclaration>> entries = *e.Entries;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
          // The comma goes out in front of the next constant, so the last has none: A and B give
          // "A,", a line break, then "B" and the semicolon written below.
          f.Write(",");
          f.Newline();
        }
        KVX_JAVA_TRY(f.FormatNode(entries[i]));
      }
    }
    // Written for constants without members too, where Java merely allows it. With members it is
    // required, even if there are no constants at all.
    f.Writeln(";");
    if (hasMembers) {
      std::vector<Ref<BodyDeclaration>> members = *e.Members;
      for (const auto& m : members) {
        f.Newline();
        KVX_JAVA_TRY(f.FormatNode(m));
      }
    }
    // Comments left before the closing bracket are written while the indentation is still that of
    // the members; after Outdent they would line up with the bracket.
    KVX_JAVA_TRY(f.WriteCommentsBeforeEnd(e.Range));
    f.Outdent();
  }
  KVX_JAVA_TRY(f.WriteClosingBracket(e.Range));
  f.Newline();
  return nullptr;
}

// Writes no separator or line break at its end, because FormatEnum puts the comma or semicolon
// directly behind the constant. Parentheses appear only with arguments, and braces only with at
// least one body member, so a plain constant prints as its bare name.
Error FormatEnumConstant(Formatter& f, EnumConstantDeclaration& c) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(c.Range));
  KVX_JAVA_TRY(FormatAnnotations(f, c.Annotations, false));
  KVX_JAVA_TRY(f.FormatNode(Required(c.Name, "name of enum constant")));
  if (c.Arguments && !c.Arguments->empty()) {
    f.Write("(");
    KVX_JAVA_TRY(FormatExpressions(f, c.Arguments));
    f.Write(")");
  }
  if (c.ClassBody && !c.ClassBody->empty()) {
    f.Write(" {");
    f.Indent();
    std::vector<Ref<BodyDeclaration>> members = *c.ClassBody;
    for (const auto& m : members) KVX_JAVA_TRY(f.FormatNode(m));
    f.Outdent();
    KVX_JAVA_TRY(f.WriteClosingBracket(c.Range));
  }
  return nullptr;
}

// Text for the error message of FormatField. Null list elements become "<nil>", so describing a
// damaged node does not dereference them. A field without modifiers and annotations gives "{[] []
// []}"; the last pair is constantly empty, as the caller reports exactly the fields that have no
// variables.
std::string DescribeFieldDeclaration(const FieldDeclaration& d) {
  std::string s = "{[";
  if (d.Modifiers) {
    for (std::size_t i = 0; i < d.Modifiers->size(); ++i) {
      if (i > 0) s += " ";
      s += (*d.Modifiers)[i] ? (*d.Modifiers)[i]->Keyword.String() : "<nil>";
    }
  }
  s += "] [";
  if (d.Annotations) {
    for (std::size_t i = 0; i < d.Annotations->size(); ++i) {
      if (i > 0) s += " ";
      s += (*d.Annotations)[i] ? NodeKindName((*d.Annotations)[i]->KindOf()) : "<nil>";
    }
  }
  s += "] []}";
  return s;
}

Error FormatField(Formatter& f, FieldDeclaration& d) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(d.Range));
  // Reported as an error and not as a panic, before any part of the field is written. The check
  // also guards variables[0] below.
  if (!d.Variables || d.Variables->empty()) {
    return NewError("FieldDeclaration must have at least one Variable declaration: " + DescribeFieldDeclaration(d));
  }
  KVX_JAVA_TRY(FormatAnnotations(f, d.Annotations, false));
  KVX_JAVA_TRY(FormatModifiers(f, d.Modifiers));
  std::vector<Ref<VariableDeclarator>> variables = *d.Variables;
  VariableDeclarator* first = Required(variables[0], "variable declarator");
  // Java writes the type once for the whole field, so the first variable's type is split into the
  // base printed in front and the brackets left to its name. Later variables are measured against
  // that same base.
  DeclaratorType split = SplitDeclaratorType(first->Type);
  KVX_JAVA_TRY(f.FormatNode(Required(split.base, "type of field declaration")));
  f.Write(" ");
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if (i > 0) f.Write(", ");
    VariableDeclarator* v = Required(variables[i], "variable declarator");
    // Every variable keeps its own brackets: `int a, b[];` declares an int and an array.
    int brackets = i == 0 ? split.nameBrackets : BracketsAround(v->Type, split.base);
    KVX_JAVA_TRY(FormatDeclaratorTail(f, *v, brackets));
  }
  f.Writeln(";");
  return nullptr;
}

Error FormatMethod(Formatter& f, MethodDeclaration& m) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(m.Range));
  // Taken behind ConsumeWhitespace, so it records where the method starts in the printed text and
  // not where it was read. It becomes the begin of m.Range below.
  const int64_t beginLine = f.line, beginColumn = f.column;
  KVX_JAVA_TRY(FormatAnnotations(f, m.Annotations, false));
  KVX_JAVA_TRY(FormatModifiers(f, m.Modifiers));
  // The space is written here because a return type follows the type parameters: <T> T get(). In a
  // class header they stand behind the name and need none.
  if (m.TypeParameters && !m.TypeParameters->empty()) {
    KVX_JAVA_TRY(FormatTypeParameters(f, m.TypeParameters));
    f.Space();
  }
  KVX_JAVA_TRY(f.FormatNode(Required(m.Type, "type of method declaration")));
  f.Space();
  KVX_JAVA_TRY(f.FormatSimpleName(Required(m.Name, "name of method declaration")));
  f.Write("(");
  if (m.ReceiverParameter) {
    KVX_JAVA_TRY(f.FormatNode(m.ReceiverParameter));
    if (m.Parameters && !m.Parameters->empty()) {
      f.Write(",");
      f.Space();
    }
  }
  KVX_JAVA_TRY(FormatParameters(f, m.Parameters));
  f.Write(")");
  KVX_JAVA_TRY(FormatThrows(f, m.ThrownExceptions));
  // An abstract or native method ends in a semicolon even if its node carries a body, which is
  // then left unprinted. A missing body covers interface methods, which need not carry the
  // abstract modifier. On this way out m.Range stays as it was.
  if (HasModifier(m.Modifiers, ModifierKeywordAbstract) || HasModifier(m.Modifiers, ModifierKeywordNative) ||
      !m.Body) {
    f.Writeln(";");
    return nullptr;
  }
  f.Space();
  Ref<BlockStmt> body = m.Body;
  KVX_JAVA_TRY(f.FormatNode(body));
  // Must be read after the block was printed, since the end of the method is taken from the
  // block's range as it stands then. That range must not be null.
  const Range& printed = *body->Range;
  m.Range = std::make_shared<Range>(Range{beginLine, beginColumn, printed.EndLine, printed.EndColumn});
  return nullptr;
}

Error FormatConstructor(Formatter& f, ConstructorDeclaration& c) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(c.Range));
  KVX_JAVA_TRY(FormatAnnotations(f, c.Annotations, false));
  KVX_JAVA_TRY(FormatModifiers(f, c.Modifiers));
  if (c.TypeParameters && !c.TypeParameters->empty()) {
    KVX_JAVA_TRY(FormatTypeParameters(f, c.TypeParameters));
    f.Space();
  }
  KVX_JAVA_TRY(f.FormatNode(Required(c.Name, "name of constructor declaration")));
  f.Write("(");
  KVX_JAVA_TRY(FormatParameters(f, c.Parameters));
  f.Write(")");
  KVX_JAVA_TRY(FormatThrows(f, c.ThrownExceptions));
  f.Write(" ");
  // Unlike a method, a constructor has no form without a body, so there is no semicolon branch and
  // a missing body is not accepted.
  return f.FormatNode(Required(c.Body, "body of constructor declaration"));
}

Error FormatCompactConstructor(Formatter& f, CompactConstructorDeclaration& c) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(c.Range));
  KVX_JAVA_TRY(FormatAnnotations(f, c.Annotations, false));
  KVX_JAVA_TRY(FormatModifiers(f, c.Modifiers));
  if (c.TypeParameters && !c.TypeParameters->empty()) {
    KVX_JAVA_TRY(FormatTypeParameters(f, c.TypeParameters));
    f.Space();
  }
  // No parentheses follow the name: a compact constructor takes its parameters from the record
  // header, and with a list of its own it would be a different kind of constructor.
  KVX_JAVA_TRY(f.FormatNode(Required(c.Name, "name of compact constructor declaration")));
  KVX_JAVA_TRY(FormatThrows(f, c.ThrownExceptions));
  f.Write(" ");
  return f.FormatNode(Required(c.Body, "body of compact constructor declaration"));
}

Error FormatParameter(Formatter& f, Parameter& p) {
  // A parsed parameter may begin at its type's name, behind the annotations, modifiers
  // and qualifier printed before it: placed there, they would be pushed right.
  std::shared_ptr<Range> begin = p.Range;
  // Looking at the first annotation and the first modifier is enough, as they are the first of
  // their lists to be printed. A missing type is tolerated in this search and caught by Required
  // further down.
  if (p.Annotations && !p.Annotations->empty() && (*p.Annotations)[0]) {
    begin = EarlierBegin(begin, (*p.Annotations)[0]->NodeRange());
  }
  if (p.Modifiers && !p.Modifiers->empty() && (*p.Modifiers)[0]) begin = EarlierBegin(begin, (*p.Modifiers)[0]->Range);
  if (p.Type) begin = EarlierBegin(begin, WrittenBegin(*p.Type));
  KVX_JAVA_TRY(f.ConsumeWhitespace(begin));
  KVX_JAVA_TRY(FormatAnnotations(f, p.Annotations, true));
  KVX_JAVA_TRY(FormatModifiers(f, p.Modifiers));
  Node* type = Required(p.Type, "type of parameter");
  KVX_JAVA_TRY(f.FormatNode(type));
  if (p.IsVarArgs) f.Write("...");
  // A parameter of UnknownType gets no separating space, so that in a lambda such as x -> x the
  // name is not pushed away from what stands before it.
  if (type->KindOf() != NodeKind::UnknownType) f.Space();
  return f.FormatNode(Required(p.Name, "name of parameter"));
}

Error FormatVariableDeclarator(Formatter& f, VariableDeclarator& d) {
  int brackets = 0;
  // A declarator without a type prints just its name part, with no extra brackets. FormatField
  // does not come through here for its variables: it writes the shared type itself and calls
  // FormatDeclaratorTail directly.
  if (d.Type) {
    DeclaratorType split = SplitDeclaratorType(d.Type);
    KVX_JAVA_TRY(f.FormatNode(split.base));
    f.Write(" ");
    brackets = split.nameBrackets;
  }
  return FormatDeclaratorTail(f, d, brackets);
}

}  // namespace

// The casts are unchecked, so KindOf must agree with the node's real class. A kind without a case
// panics, which means a new declaration kind needs a case both here and in FormatKind.
Error FormatDeclarationKind(Formatter& f, Node& n) {
  switch (n.KindOf()) {
    case NodeKind::ClassOrInterfaceDeclaration:
      return FormatClass(f, static_cast<ClassOrInterfaceDeclaration&>(n));
    case NodeKind::RecordDeclaration:
      return FormatRecord(f, static_cast<RecordDeclaration&>(n));
    case NodeKind::AnnotationDeclaration: {
      auto& a = static_cast<AnnotationDeclaration&>(n);
      KVX_JAVA_TRY(f.ConsumeWhitespace(a.Range));
      KVX_JAVA_TRY(FormatAnnotations(f, a.Annotations, false));
      KVX_JAVA_TRY(FormatModifiers(f, a.Modifiers));
      SimpleName* name = Required(a.Name, "name of annotation declaration");
      KVX_JAVA_TRY(f.FormatKeyword("@interface ", name->Range));
      KVX_JAVA_TRY(f.FormatNode(name));
      KVX_JAVA_TRY(FormatMembersAsForClass(f, a.Members, a.Range));
      f.Newline();
      return nullptr;
    }
    case NodeKind::AnnotationMemberDeclaration: {
      auto& a = static_cast<AnnotationMemberDeclaration&>(n);
      KVX_JAVA_TRY(f.ConsumeWhitespace(a.Range));
      KVX_JAVA_TRY(FormatAnnotations(f, a.Annotations, false));
      KVX_JAVA_TRY(FormatModifiers(f, a.Modifiers));
      KVX_JAVA_TRY(f.FormatNode(Required(a.Type, "type of annotation member")));
      f.Write(" ");
      KVX_JAVA_TRY(f.FormatNode(Required(a.Name, "name of annotation member")));
      // The parentheses are fixed text because elements of an annotation type take no parameters:
      // int size() default 1;
      f.Write("()");
      if (a.DefaultValue) {
        f.Write(" default ");
        KVX_JAVA_TRY(f.FormatNode(a.DefaultValue));
      }
      f.Writeln(";");
      return nullptr;
    }
    case NodeKind::EnumDeclaration:
      return FormatEnum(f, static_cast<EnumDeclaration&>(n));
    case NodeKind::EnumConstantDeclaration:
      return FormatEnumConstant(f, static_cast<EnumConstantDeclaration&>(n));
    case NodeKind::FieldDeclaration:
      return FormatField(f, static_cast<FieldDeclaration&>(n));
    case NodeKind::MethodDeclaration:
      return FormatMethod(f, static_cast<MethodDeclaration&>(n));
    case NodeKind::ConstructorDeclaration:
      return FormatConstructor(f, static_cast<ConstructorDeclaration&>(n));
    case NodeKind::CompactConstructorDeclaration:
      return FormatCompactConstructor(f, static_cast<CompactConstructorDeclaration&>(n));
    case NodeKind::InitializerDeclaration: {
      auto& i = static_cast<InitializerDeclaration&>(n);
      KVX_JAVA_TRY(f.ConsumeWhitespace(i.Range));
      // The keyword alone separates a static initializer from an instance one; without the flag
      // the output starts with the block.
      if (i.IsStatic) f.Write("static ");
      return f.FormatNode(Required(i.Body, "body of initializer"));
    }
    case NodeKind::Parameter:
      return FormatParameter(f, static_cast<Parameter&>(n));
    case NodeKind::ReceiverParameter: {
      auto& r = static_cast<ReceiverParameter&>(n);
      KVX_JAVA_TRY(f.ConsumeWhitespace(r.Range));
      KVX_JAVA_TRY(FormatAnnotations(f, r.Annotations, true));
      KVX_JAVA_TRY(f.FormatNode(Required(r.Type, "type of receiver parameter")));
      f.Write(" ");
      return f.FormatNode(Required(r.Name, "name of receiver parameter"));
    }
    case NodeKind::VariableDeclarator:
      return FormatVariableDeclarator(f, static_cast<VariableDeclarator&>(n));
    default:
      PanicWith("not a declaration kind: " + std::string(NodeKindName(n.KindOf())));
  }
}

}  // namespace kelvatrix::language::java::ast
