/*
 * Prints the outer parts of a Java source: the compilation unit with its package, imports and
 * types, then names, modifiers and comments. Two entry points switch on the node kind, one for
 * units and names and one for comments, and panic on a kind they do not know. Whitespace before a
 * node is consumed ahead of its first token.
 */
#include "language/java/ast/printer_formats.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast {

namespace {

Error FormatCompilationUnit(Formatter& f, CompilationUnit& u) {
  const bool hasPackage = u.PackageDeclaration != nullptr;
  if (hasPackage) KVX_JAVA_TRY(f.FormatNode(u.PackageDeclaration));
  if (u.Imports) {
    // The check above is for presence, so an import list that is present but empty still requests
    // this newline.
    if (hasPackage) f.Newline();
    std::vector<Ref<ImportDeclaration>> imports = *u.Imports;
    for (const auto& i : imports) KVX_JAVA_TRY(f.FormatNode(i));
  }
  if (u.Types) {
    std::vector<Ref<TypeDeclaration>> types = *u.Types;
    for (std::size_t i = 0; i < types.size(); ++i) {
      // Separates a type from whatever came before it. The first type of a unit with neither
      // package nor imports gets no newline, so the output does not start with an empty line.
      if (i > 0 || hasPackage || u.Imports) f.Newline();
      KVX_JAVA_TRY(f.FormatNode(types[i]));
    }
  }
  return nullptr;
}

Error FormatImport(Formatter& f, ImportDeclaration& i) {
  KVX_JAVA_TRY(f.ConsumeWhitespace(i.Range));
  // An import without a name prints no keyword or semicolon, only the newline. A full one reads
  // `import static a.B.*;`.
  if (i.Name) {
    f.Write("import ");
    if (i.IsStatic) f.Write("static ");
    KVX_JAVA_TRY(f.FormatNode(i.Name));
    if (i.IsAsterisk) f.Write(".*");
    f.Write(";");
  }
  f.Newline();
  return nullptr;
}

}  // namespace

Error FormatUnitKind(Formatter& f, Node& n) {
  switch (n.KindOf()) {
    case NodeKind::CompilationUnit:
      return FormatCompilationUnit(f, static_cast<CompilationUnit&>(n));
    case NodeKind::PackageDeclaration: {
      auto& p = static_cast<PackageDeclaration&>(n);
      KVX_JAVA_TRY(f.ConsumeWhitespace(p.Range));
      f.Write("package ");
      KVX_JAVA_TRY(f.FormatNode(Required(p.Name, "name of package declaration")));
      f.Writeln(";");
      return nullptr;
    }
    case NodeKind::ImportDeclaration:
      return FormatImport(f, static_cast<ImportDeclaration&>(n));
    case NodeKind::Name: {
      auto& name = static_cast<Name&>(n);
      KVX_JAVA_TRY(f.ConsumeWhitespace(name.Range));
      // The qualifier prints itself first by recursion. For `a.b.c` the outer node holds `c` and
      // its qualifier `a.b`, so the parts come out from left to right.
      if (name.Qualifier) {
        KVX_JAVA_TRY(f.FormatNode(name.Qualifier));
        f.Write(".");
      }
      f.Write(name.Identifier);
      return nullptr;
    }
    case NodeKind::SimpleName: {
      auto& name = static_cast<SimpleName&>(n);
      KVX_JAVA_TRY(f.ConsumeWhitespace(name.Range));
      f.Write(name.Identifier);
      return nullptr;
    }
    case NodeKind::Modifier: {
      auto& m = static_cast<Modifier&>(n);
      KVX_JAVA_TRY(f.ConsumeWhitespace(m.Range));
      f.Write(m.Keyword.String());
      return nullptr;
    }
    case NodeKind::ModuleDeclaration:
    case NodeKind::ModuleExportsDirective:
    case NodeKind::ModuleOpensDirective:
    case NodeKind::ModuleProvidesDirective:
    case NodeKind::ModuleRequiresDirective:
    case NodeKind::ModuleUsesDirective:
      PanicWith("not implemented");
    default:
      PanicWith("not a unit or name kind: " + std::string(NodeKindName(n.KindOf())));
  }
}

// The delimiters are added here, so the content is expected without them.
Error FormatCommentKind(Formatter& f, Node& n) {
  auto& c = static_cast<CommonNode&>(n);
  KVX_JAVA_TRY(f.ConsumeWhitespace(c.Range));
  switch (n.KindOf()) {
    case NodeKind::LineComment:
      f.Write("//");
      f.Write(static_cast<LineComment&>(n).Content);
      // A line comment runs to the end of its line, and no newline is written here. The flag
      // records that the comment is still open, because code put on the same line would become
      // part of it.
      f.lineCommentOpen = true;
      return nullptr;
    case NodeKind::BlockComment:
      f.WriteMultilineComment("/*", static_cast<BlockComment&>(n).Content, "*/");
      return nullptr;
    case NodeKind::JavadocComment:
      f.WriteMultilineComment("/**", static_cast<JavadocComment&>(n).Content, "*/");
      return nullptr;
    default:
      PanicWith("not a comment kind: " + std::string(NodeKindName(n.KindOf())));
  }
}

}  // namespace kelvatrix::language::java::ast
