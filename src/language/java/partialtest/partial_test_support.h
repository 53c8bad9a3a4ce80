/*
 * Builds the model pieces that the completion tests run on, from the inside out: ClassRef, Var and
 * Int make types, variables and literals, FixtureClasses combines them into class descriptions,
 * and ValuesTest puts function, file, symbol and test together. Each ValuesTest call makes these
 * four anew, so a test can be renamed or completed without touching another. The descriptions have
 * to agree with the Java classes of the fixture, because results printed by the real classes are
 * read against them.
 */
#pragma once
// Test support: partial tests of the static functions of com.acme.Values
// (tests/fixtures/javastubs/partial), built by hand as the engine hands them over, with
// the classes they name in their symbol's packages.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/analysis.h"
#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/predefined.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::partialtest::testing {

namespace m = ::kelvatrix::model::ast;

/// The fixture project with com/acme/Values.java.
inline std::string PartialFixture() { return std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javastubs/partial"; }

// A class-typed value is a pointer to a reference by path, and the result reader wraps what it
// reads for it in "&". The path is looked up through the scope, so it must name a class that the
// symbol carries.
inline m::Ref<m::Type> ClassRef(const std::string& path) {
  return m::MakeNode<m::TypePointer>(m::MakeNode<m::TypeReference>(path));
}

// Serves for parameters, for fields and, with an empty name, for results. The modifier is
// package-private; a caller who needs another changes it afterwards, as is done for `secret`.
inline m::Ref<m::Variable> Var(std::string name, m::Ref<m::Type> type) {
  auto v = m::MakeNode<m::Variable>();
  v->Name = std::move(name);
  v->Type = std::move(type);
  v->Modifier = m::ModifierVisibilityPackagePrivate;
  return v;
}

// The literal's type is fixed at 32 bits and the value is not checked, so pass only what fits a
// Java int.
inline m::Ref<m::Expression> Int(int64_t v) { return m::MakeNode<m::Literal>(m::TypeInteger32, std::to_string(v)); }

// The classes of the fixture that results are read as.
inline std::vector<m::Ref<m::Declaration>> FixtureClasses() {
  auto object = m::MakeNode<m::TypeStruct>();
  object->Name = "java/lang/Object";
  object->Modifier = m::ModifierVisibilityPublic;
  // An empty list of declarations, not an absent one. Object is also the only struct here without
  // Inherits, which ends the chain of superclasses.
  object->Declarations.emplace();
  auto string = m::MakeNode<m::TypeStruct>();
  string->Name = "java/lang/String";
  string->Modifier = m::ModifierVisibilityPublic | m::ModifierFinal;
  // The one field has to be called `value`, as the reader puts a plain JSON string under that
  // name.
  string->Declarations = std::vector<m::Ref<m::Declaration>>{Var("value", m::TypeString32WithUCS2)};
  string->Inherits = std::vector<m::Ref<m::Type>>{ClassRef("java/lang/Object")};
  auto shape = m::MakeNode<m::TypeStruct>();
  shape->Name = "com/acme/Shape";
  shape->Declarations = std::vector<m::Ref<m::Declaration>>{Var("name", ClassRef("java/lang/String"))};
  shape->Inherits = std::vector<m::Ref<m::Type>>{ClassRef("java/lang/Object")};
  auto square = m::MakeNode<m::TypeStruct>();
  square->Name = "com/acme/Square";
  square->Declarations = std::vector<m::Ref<m::Declaration>>{Var("side", m::TypeInteger32)};
  // Through this a Square has its superclass part as well as `side`; its JSON reads
  // {"@com/acme/Shape":{"name":"round"},"side":3}.
  square->Inherits = std::vector<m::Ref<m::Type>>{ClassRef("com/acme/Shape")};
  auto level = m::MakeNode<m::TypeEnum>();
  level->Name = "com/acme/Level";
  // Results are matched by the enumerator's name; the numbers play no part in reading them.
  level->Enumerators = std::map<std::string, m::Ref<m::Expression>>{{"HIGH", Int(1)}, {"LOW", Int(0)}};
  auto box = m::MakeNode<m::TypeStruct>();
  box->Name = "com/acme/Box";
  box->TypeParameters = std::vector<m::Ref<m::TypeGenericParameter>>{
      m::MakeNode<m::TypeGenericParameter>("T", ClassRef("java/lang/Object"))};
  // The field's type is the parameter T itself, so it has a meaning only while an instance of Box
  // has its type arguments in the scope.
  box->Declarations = std::vector<m::Ref<m::Declaration>>{Var("value", m::MakeNode<m::TypeReference>("T"))};
  box->Inherits = std::vector<m::Ref<m::Type>>{ClassRef("java/lang/Object")};
  auto integer = m::MakeNode<m::TypeStruct>();
  integer->Name = "java/lang/Integer";
  integer->Declarations = std::vector<m::Ref<m::Declaration>>{Var("value", m::TypeInteger32)};
  integer->Inherits = std::vector<m::Ref<m::Type>>{ClassRef("java/lang/Object")};
  auto locked = m::MakeNode<m::TypeStruct>();
  locked->Name = "com/acme/Locked";
  auto secret = Var("secret", m::TypeInteger32);
  // The field must be private here as in Java: the case built on it expects the run to fail
  // because the serializer does not force its way in.
  secret->Modifier = m::ModifierVisibilityPrivate;
  locked->Declarations = std::vector<m::Ref<m::Declaration>>{secret};
  locked->Inherits = std::vector<m::Ref<m::Type>>{ClassRef("java/lang/Object")};
  return {object, string, shape, square, level, box, integer, locked};
}

/// The partial test of com/acme/Values//`name` with the arguments; `result` null for
/// a void function.
inline std::shared_ptr<model::AnalyzeTest> ValuesTest(const std::string& name, std::vector<m::Ref<m::Variable>> parameters,
                                                      std::vector<m::Ref<m::Expression>> arguments,
                                                      m::Ref<m::Type> result) {
  auto function = m::MakeNode<m::Function>();
  function->Name = m::MangledName("com/acme/Values//" + name, m::ManglingHash(name));
  function->Modifier = m::ModifierVisibilityPublic | m::ModifierStatic;
  function->Parameters = std::move(parameters);
  // The list is present even for a void function; it is then empty, which the reader takes as "no
  // result to read".
  function->Returns = std::vector<m::Ref<m::Variable>>{};
  if (result) function->Returns->push_back(Var("", std::move(result)));
  // The body can stay empty, since the value comes from running the compiled Java method and not
  // from this model of it.
  function->Body = m::MakeNode<m::StatementBlock>(std::vector<m::Ref<m::Statement>>{});

  auto file = std::make_shared<model::ProjectFile>();
  file->Path = "com/acme/Values.java";
  file->Package = "com/acme";
  auto symbol = std::make_shared<model::Symbol>();
  symbol->Function = function;
  symbol->File = file;
  // Every class is declared under its own name, whether the function uses it or not, so a result
  // type can be any of them.
  for (const auto& d : FixtureClasses()) symbol->AddDeclaration(d->DeclarationName(), d);
  auto test = std::make_shared<model::AnalyzeTest>();
  // The same file object as the symbol's; a change to its path or package through one is seen
  // through the other.
  test->File = file;
  test->Symbol = symbol;
  test->Test = std::make_shared<model::ProjectTest>();
  test->Test->Symbol = symbol;
  // The number of arguments is not compared with the parameters here, so the caller has to keep
  // the two lists in step.
  test->Test->Data.Arguments = std::move(arguments);
  return test;
}

}  // namespace kelvatrix::language::java::partialtest::testing
