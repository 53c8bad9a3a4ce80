#pragma once
// Translations of Java statements for the tests: the statements of a method body,
// read with the Java syntax tree's own reader, translated by the statement frame in a
// scope built by hand (a class p/T with the method, the classes and locals a test
// adds), compared as model texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/symbol_table.h"

namespace kelvatrix::language::java::symbol::testing {

/// A class p/T being translated, with one method m whose body the test gives.
class BodyFixture {
 public:
  /// `isStatic`: m is a static method (no "this"); `constructor`: m is T's constructor.
  explicit BodyFixture(bool isStatic = false, bool constructor = false) {
    auto context = TranspilationContextForSymbols(project_.Context());
    t = newTranspiler(context, TranspilerModeDefault).Transpiler;
    object = AddClass("java/lang/Object");
    current = AddClass("p/T");
    current->Inherits = std::vector<mast::Ref<mast::Type>>{Pointer("java/lang/Object")};
    auto file = std::make_shared<model::AnalyzeFile>();
    file->File = std::make_shared<model::ProjectFile>();
    file->File->Path = "p/T.java";
    file->File->Package = "p";
    ctx = language::NewContext(file);
    t->T().Contexts[file] = ctx;
    auto declaration = std::make_shared<fileDeclaration>();
    declaration->AnalyzeFile = file;
    t->FileDeclarations[file] = declaration;
    package = mast::CreatePackageIfNotExists(t->Packages, "p");
    t->PackageOfFile[declaration] = package;
    (void)t->pushType(current);
    // The level of the file: the simple names the code uses.
    t->Scope().Push();
    t->Scope().Add("Object", object);
    t->Scope().Add("T", current);
    method = mast::MakeNode<mast::Function>();
    method->Name = constructor ? "p/T//T" : "p/T//m";
    if (constructor) {
      method->Modifier = mast::ModifierConstructor;
      method->Returns = std::vector<mast::Ref<mast::Variable>>{Var("", Pointer("p/T"))};
    } else if (isStatic) {
      method->Modifier = mast::ModifierStatic;
    } else {
      method->Receiver = Var("this", Pointer("p/T"));
    }
    t->Scope().Push();
    EXPECT_EQ(method->ScopeVisit(t->Scope()), nullptr);
    if (constructor) t->Scope().Add("this", Var("this", Pointer("p/T")));
  }

  static mast::Ref<mast::Type> Pointer(const std::string& name) {
    return mast::MakeNode<mast::TypePointer>(mast::MakeNode<mast::TypeReference>(name));
  }
  static mast::Ref<mast::Variable> Var(const std::string& name, const mast::Ref<mast::Type>& type,
                                       mast::Modifier modifier = mast::ModifierNone) {
    auto v = mast::MakeNode<mast::Variable>();
    v->Name = name;
    v->Type = type;
    v->Modifier = modifier;
    return v;
  }

  /// A class entered in the global level under its path and, when it has one, under
  /// its simple name in the level of the file.
  mast::Ref<mast::TypeStruct> AddClass(const std::string& name) {
    auto ts = mast::MakeNode<mast::TypeStruct>();
    ts->Name = name;
    ts->Modifier = mast::ModifierVisibilityPublic;
    t->Scope().AddGlobal(name, ts);
    return ts;
  }
  /// A local variable of the method.
  void AddLocal(const std::string& name, const mast::Ref<mast::Type>& type) { t->Scope().Add(name, Var(name, type)); }

  /// The text of the translated statements of a method body; the problems of the
  /// translation are in `problems`.
  std::string Translate(const std::string& statements) {
    problems.clear();
    ctx->ProblemsSourceCode.clear();
    std::string source = "package p;\nclass T {\n  void m() {\n" + statements + "\n  }\n}\n";
    auto unit = ast::treesitter::ParseSourceAsCompilationUnit(source);
    if (!unit.File || !unit.File->Content) {
      ADD_FAILURE() << "does not parse: " << statements;
      return "";
    }
    auto cls = jast::As<jast::ClassOrInterfaceDeclaration>((*unit.File->Content->Types)[0]);
    auto m = jast::As<jast::MethodDeclaration>((*cls->Members)[0]);
    int64_t levels = t->Scope().CurrentScopeLevel();
    std::size_t calls = t->Scope().Stack.size();
    auto block = t->translateBlock(*ctx, m->Body);
    EXPECT_EQ(t->Scope().CurrentScopeLevel(), levels) << statements;
    EXPECT_EQ(t->Scope().Stack.size(), calls) << statements;
    EXPECT_EQ(block.Err, nullptr) << statements;
    for (const auto& [key, p] : ctx->ProblemsSourceCode) {
      std::string text = p->Text();
      problems.push_back(text.substr(0, text.find("\nStacktrace")));
    }
    last = block.Node;
    if (!block.Node || !block.Node->List) return "";
    std::string out;
    for (const auto& s : *block.Node->List) out += (out.empty() ? "" : "; ") + s->String();
    return out;
  }

  /// Whether a problem of the last translation holds `part`.
  bool Reported(const std::string& part) const {
    for (const auto& p : problems) {
      if (p.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::shared_ptr<Transpiler> t;
  std::shared_ptr<language::Context> ctx;
  mast::Ref<mast::Package> package;
  mast::Ref<mast::TypeStruct> object;
  mast::Ref<mast::TypeStruct> current;
  mast::Ref<mast::Function> method;
  std::vector<std::string> problems;
  /// The block of the last translation.
  mast::Ref<mast::StatementBlock> last;

 private:
  Project project_{{}, false};
};

/// int[] as the model writes it.
inline mast::Ref<mast::Type> MakeArrayType(const mast::Ref<mast::Type>& element = mast::TypeInteger32) {
  return mast::MakeNode<mast::TypeArray>(element, mast::TypeInteger32, 0);
}

/// One row of a table of statements: the Java statements, the model text, and a
/// part of the problem they give (empty: none).
struct BodyCase {
  std::string java;
  std::string model;
  std::string problem = "";
};

inline void ExpectBodies(BodyFixture& f, const std::vector<BodyCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.java);
    EXPECT_EQ(f.Translate(c.java), c.model);
    if (c.problem.empty()) {
      EXPECT_EQ(f.problems, std::vector<std::string>{});
    } else {
      EXPECT_TRUE(f.Reported(c.problem)) << ::testing::PrintToString(f.problems);
    }
  }
}

}  // namespace kelvatrix::language::java::symbol::testing

namespace kelvatrix::language::java::symbol::testing {

/// The body fixture with small model classes of the standard library: the wrappers
/// (each with its field "value" and its constructor of one primitive), Number,
/// String, and the classes Animal and Dog (Dog inherits Animal).
class LibraryFixture : public BodyFixture {
 public:
  LibraryFixture() {
    number = AddClass("java/lang/Number");
    number->Modifier = number->Modifier | mast::ModifierAbstract;
    number->Inherits = std::vector<mast::Ref<mast::Type>>{Pointer("java/lang/Object")};
    t->Scope().Add("Number", number);
    for (const auto& [name, primitive] : std::vector<std::pair<std::string, mast::Ref<mast::TypePrimitive>>>{
             {"Integer", mast::TypeInteger32}, {"Short", mast::TypeInteger16}, {"Byte", mast::TypeInteger8},
             {"Long", mast::TypeInteger64}, {"Character", mast::TypeCharacterUnsigned16}, {"Float", mast::TypeFloat32},
             {"Double", mast::TypeFloat64}, {"Boolean", mast::TypeBoolean}, {"String", mast::TypeString32WithUCS2}}) {
      AddWrapper(name, primitive);
    }
    animal = AddClass("p/Animal");
    animal->Inherits = std::vector<mast::Ref<mast::Type>>{Pointer("java/lang/Object")};
    dog = AddClass("p/Dog");
    dog->Inherits = std::vector<mast::Ref<mast::Type>>{Pointer("p/Animal")};
    t->Scope().Add("Animal", animal);
    t->Scope().Add("Dog", dog);
  }

  /// java/lang/<name> with "value" and the constructor java/lang/<name>//<name>!hash.
  void AddWrapper(const std::string& name, const mast::Ref<mast::TypePrimitive>& primitive) {
    const std::string path = "java/lang/" + name;
    auto cls = AddClass(path);
    cls->Modifier = cls->Modifier | mast::ModifierFinal;
    const bool numeric = name != "Boolean" && name != "Character" && name != "String";
    cls->Inherits = std::vector<mast::Ref<mast::Type>>{Pointer(numeric ? "java/lang/Number" : "java/lang/Object")};
    auto constructor = mast::MakeNode<mast::Function>();
    constructor->Modifier = mast::ModifierConstructor | mast::ModifierVisibilityPublic;
    constructor->Parameters = std::vector<mast::Ref<mast::Variable>>{Var("value", primitive)};
    constructor->Returns = std::vector<mast::Ref<mast::Variable>>{Var("", Pointer(path))};
    constructor->Name = path + "//" + name + "!" + mast::ManglingHash(primitive->String());
    cls->Declarations = std::vector<mast::Ref<mast::Declaration>>{
        Var("value", primitive, mast::ModifierVisibilityPublic | mast::ModifierFinal), constructor};
    t->Scope().AddGlobal(constructor->Name, constructor);
    t->Scope().Add(name, cls);
  }

  mast::Ref<mast::TypeStruct> number, animal, dog;
};

}  // namespace kelvatrix::language::java::symbol::testing
