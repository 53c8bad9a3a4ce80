#pragma once
// Test support: library types of the model built by hand, as the stubbing translation
// leaves them (no bodies, mangled method names, classes behind pointers), and javac
// over printed stubs with a stand-in java/lang/Kelvatrix patched into java.base.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/predefined.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::stub::testing {

namespace m = ::kelvatrix::model::ast;

inline constexpr m::Modifier Public = m::ModifierVisibilityPublic;
inline constexpr m::Modifier Protected = m::ModifierVisibilityInherited;
inline constexpr m::Modifier PackagePrivate = m::ModifierVisibilityPackagePrivate;
inline constexpr m::Modifier Private = m::ModifierVisibilityPrivate;

/// A class type in its model form: a pointer to the reference.
inline m::Ref<m::Type> Class(const std::string& path) {
  return m::MakeNode<m::TypePointer>(m::MakeNode<m::TypeReference>(path));
}
/// An interface type in its model form: the plain reference.
inline m::Ref<m::Type> Interface(const std::string& path) { return m::MakeNode<m::TypeReference>(path); }

inline m::Ref<m::Type> Generic(m::Ref<m::Type> base, std::vector<m::Ref<m::Type>> arguments) {
  return m::MakeNode<m::TypeGenericInstance>(std::move(base), std::move(arguments), false);
}

inline m::Ref<m::Type> ArrayOf(m::Ref<m::Type> element) {
  auto a = m::MakeNode<m::TypeArray>();
  a->Type = std::move(element);
  a->IndexType = m::TypeInteger32;
  return a;
}

inline m::Ref<m::Variable> Var(std::string name, m::Ref<m::Type> type, m::Modifier modifier = m::ModifierNone) {
  auto v = m::MakeNode<m::Variable>();
  v->Name = std::move(name);
  v->Type = std::move(type);
  v->Modifier = modifier;
  return v;
}

/// A method "path" with the overload suffix of its parameters' count, as mangled
/// names carry one.
inline m::Ref<m::Function> Method(const std::string& path, m::Modifier modifier,
                                  std::vector<m::Ref<m::Variable>> parameters = {},
                                  m::Ref<m::Type> result = nullptr) {
  auto f = m::MakeNode<m::Function>();
  f->Name = m::MangledName(path, m::ManglingHash(std::to_string(parameters.size())));
  f->Modifier = modifier;
  f->Parameters = std::move(parameters);
  if (result) f->Returns = std::vector<m::Ref<m::Variable>>{Var("", std::move(result))};
  return f;
}

inline m::Ref<m::Function> Constructor(const std::string& classPath, m::Modifier modifier,
                                       std::vector<m::Ref<m::Variable>> parameters = {}) {
  auto f = Method(classPath + "//" + m::FunctionName(classPath), modifier | m::ModifierConstructor,
                  std::move(parameters), Class(classPath));
  return f;
}

inline m::Ref<m::TypeStruct> ClassDeclaration(std::string path, m::Modifier modifier,
                                              std::vector<m::Ref<m::Declaration>> declarations,
                                              std::vector<m::Ref<m::Type>> inherits = {Class("java/lang/Object")}) {
  auto ts = m::MakeNode<m::TypeStruct>();
  ts->Name = std::move(path);
  ts->Modifier = modifier;
  ts->Declarations = std::move(declarations);
  ts->Inherits = std::move(inherits);
  return ts;
}

/// An enum and its companion class, whose methods the enum's stub gets.
inline std::pair<m::Ref<m::TypeEnum>, m::Ref<m::TypeStruct>> EnumDeclaration(
    const std::string& path, std::vector<std::string> constants, std::vector<m::Ref<m::Declaration>> companion) {
  auto e = m::MakeNode<m::TypeEnum>();
  e->Name = path;
  e->Modifier = Public;
  e->Enumerators.emplace();
  for (const auto& c : constants) (*e->Enumerators)[c] = m::MakeNode<m::Literal>(m::TypeInteger32, "0");
  std::string companionPath = m::PathToSymbol(path);
  companionPath = (companionPath.empty() ? "" : companionPath + (path.find("//") != std::string::npos ? "//" : "/")) +
                  "@@" + m::FunctionName(path);
  auto c = ClassDeclaration(companionPath, Public | m::ModifierFinal, std::move(companion),
                            {Class("java/lang/Object")});
  c->Inherits = std::vector<m::Ref<m::Type>>{Generic(Interface("java/lang/Enum"), {Class(path)})};
  return {e, c};
}

/// The stand-in java/lang/Kelvatrix whose static methods the stubs call.
inline const char* kKelvatrixStandIn =
    "package java.lang;\n\npublic final class Kelvatrix {\n"
    "\tpublic static void evaluatePartialPath() {}\n\tpublic static void unsupported() {}\n"
    "\tpublic static Object unsupportedObject() { return null; }\n}\n";

/// javac over every Java file below `root`, all of them patched into java.base beside
/// the stand-in Kelvatrix: its exit status and output.
inline osutils::testing::CommandOutput JavacOverStubs(const std::string& root) {
  using osutils::testing::ShellQuote;
  (void)osutils::MakeDirectories(root + "/java/lang", 0700);
  (void)osutils::WriteFileAtomically(root + "/java/lang/Kelvatrix.java", kKelvatrixStandIn, 0600);
  osutils::testing::TemporaryDirectory classes;
  return osutils::testing::RunShell("cd " + ShellQuote(root) + " && javac -proc:none -d " +
                                    ShellQuote(classes.Path()) +
                                    " --patch-module java.base=. $(find . -name '*.java' | sort) 2>&1");
}

}  // namespace kelvatrix::language::java::stub::testing
