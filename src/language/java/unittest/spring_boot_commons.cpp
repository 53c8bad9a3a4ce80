/*
 * Decides how a Spring class can be tested and writes the matching scaffolding into a test file.
 * The free functions read the analysed model: they find the beans a class depends on and judge
 * whether a handler or an explored path can be expressed as a test. The class then edits the test
 * file: annotations first, then the member for the object under test, then one member for each
 * dependency to be mocked. That last step fills MockedDependencies, which stubMockedDependencies
 * reads when the JUnit writer calls back through ManagedReceiverStubs. Annotations, fields and the
 * import annotation are added only if the class lacks them, so several tests can share one test
 * class.
 */
#include "language/java/unittest/spring_boot_commons.h"

#include <cctype>

#include "language/java/ast/naming.h"
#include "language/java/springboot/injected_dependencies.h"
#include "language/java/unittest/node_builders.h"
#include "language/java/unittest/spring_tables.h"
#include "language/test_file.h"
#include "model/ast/annotation.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

// Matches the exact type name against four tables. Annotations that the annotation itself carries
// are not followed.
bool isSpringComponentTypeName(const std::string& name) {
  return springBootComponentAnnotationFQNs().contains(name) || springBootControllerAnnotationFQNs().contains(name) ||
         springBootRepositoryAnnotationTypeFQNs().contains(name) || springBootServiceAnnotationFQNs().contains(name);
}

/// The identifier of an annotation's name: annotations are compared by it.
std::string simpleAnnotationName(const Node& annotation) {
  // An annotation without a name yields "", which equals none of the names asked for here.
  auto name = GetName(annotation);
  return name ? name->Identifier : "";
}

// Looks through exactly one pointer level to a type reference and compares its name as written, in
// slash form such as "java/lang/String". Nothing is resolved, so a bare reference or a pointer to
// a pointer does not match.
bool isPointerTo(const m::Ref<m::Type>& t, const std::string& name) {
  auto pointer = m::As<m::TypePointer>(t);
  auto reference = pointer ? m::As<m::TypeReference>(pointer->Type) : nullptr;
  return reference && reference->Name == name;
}

}  // namespace

// Callers keep such a class as a real bean, so doubt must end in false: a null class, an
// interface, an abstract class or a failed field lookup all count as not stateless.
bool isStatelessBeanClass(const m::Scope& scope, const m::Ref<m::TypeStruct>& cls) {
  if (!cls || cls->IsInterface() || cls->Modifier.Has(m::ModifierAbstract)) return false;
  auto [fields, err] = m::FieldsIncludingInheritedFields(scope, cls);
  if (err) return false;
  for (const auto& field : fields) {
    // Inherited fields count too, so state in a base class is enough to refuse. Fields whose name
    // starts with "@" are passed over.
    if (field && !field->Name.starts_with("@")) return false;
  }
  // Implicit constructors are skipped below. With no declared constructor the result is true; with
  // only Foo(Bar b) constructors is true and noArguments false, so the result is false; adding
  // Foo() beside it makes it true again.
  bool constructors = false, noArguments = false;
  if (cls->Declarations) {
    for (const auto& d : *cls->Declarations) {
      auto f = m::As<m::Function>(d);
      if (!f || !f->Modifier.IsConstructor() || f->Modifier.IsImplicit()) continue;
      constructors = true;
      noArguments = noArguments || !f->Parameters || f->Parameters->empty();
    }
  }
  return !constructors || noArguments;
}

// Compares the receiver value that the path assumed with the dependencies that become mock beans.
// Null means the test may be kept, and that is also the answer when the receiver is no composite
// literal or the dependencies cannot be determined.
Error realCollaboratorLeftOut(m::Scope& scope, const model::AnalyzeTest& test) {
  if (!test.Test || !test.Symbol || !test.Symbol->Function) return nullptr;
  auto receiver = m::As<m::ExpressionUnary>(test.Test->Data.Receiver);
  auto object = receiver ? m::As<m::LiteralComposite>(receiver->X) : nullptr;
  if (!object || !object->Values) return nullptr;
  auto [dependencies, err] = dependingSpringDependencies(scope, testClassTypeFQN(test));
  if (err) return nullptr;
  for (const auto& d : dependencies) {
    // Interfaces have no state of their own here, and stateless classes stay real beans in the
    // test class, so neither can make a mock answer differently from the path.
    if (!d.Type || d.Type->IsInterface() || isStatelessBeanClass(scope, d.Type)) continue;
    for (const auto& value : *object->Values) {
      auto field = m::As<m::ExpressionFieldValue>(value);
      if (!field || field->Field != d.Field->Name || !field->Value) continue;
      // A mocked value is stubbed later and a nil one ran no methods. Whatever remains is a real
      // object with state, for which a mock bean would give other answers than the path saw.
      if (m::As<m::Mock>(field->Value) || m::IsA<m::Nil>(*field->Value)) continue;
      return leftOutTestProblem(NewInternalError(
          ErrUnsupportedType,
          reflect::Any("the path ran the methods of the real " + ConvertPackagePathToJavaPackagePath(d.Type->Name) +
                       ", which holds state: its mock bean would answer otherwise")));
    }
  }
  return nullptr;
}

// Returns null both for a function without annotations and for one whose annotations hold no
// request handler. With several handlers the first in declaration order wins.
m::Ref<m::AnnotationRequestHandler> findAnnotationRequestHandler(const m::Function& f) {
  if (!f.Annotations) return nullptr;
  for (const auto& a : *f.Annotations) {
    if (auto handler = m::As<m::AnnotationRequestHandler>(a)) return handler;
  }
  return nullptr;
}

// The empty result does not tell an absent member from an empty literal or a non-literal value, so
// callers can treat "" only as nothing usable.
std::string literalMember(const m::Ref<m::AnnotationExpression>& annotation, const std::vector<std::string>& names) {
  auto literal = m::As<m::Literal>(m::GetAnnotationAttributeValue(annotation, names));
  return literal ? literal->Value : "";
}

// There are two ways to qualify: a stereotype annotation on the class or interface, or, for
// interfaces alone, a direct parent in the Spring Data table. Grandparents are not searched.
m::Ref<m::TypeStruct> isSpringComponent(const m::Scope& scope, const m::Ref<m::Type>& type) {
  auto [cls, err] = m::ResolveStruct(scope, type);
  if (err || !cls) return nullptr;
  if (cls->Annotations) {
    for (const auto& a : *cls->Annotations) {
      auto e = m::As<m::AnnotationExpression>(a);
      if (e && e->Type && isSpringComponentTypeName(e->Type->TypeName())) return cls;
    }
  }
  if (cls->IsInterface() && cls->Inherits) {
    for (const auto& inherited : *cls->Inherits) {
      m::Ref<m::Type> base = inherited;
      // Unwraps the generic parent so that Repo<User, Long> is looked up as Repo; a parent written
      // without type arguments is looked up as it stands.
      if (auto instance = m::As<m::TypeGenericInstance>(inherited)) base = instance->Type;
      auto named = m::As<m::TypeNamed>(base);
      if (named && springBootDataRepositoryFQNs().contains(named->TypeName())) return cls;
    }
  }
  return nullptr;
}

// An unknown or unresolvable class is an error, while a class that resolves to nothing or has no
// declarations just has no dependencies. Only fields declared in the class itself are walked, not
// inherited ones.
std::pair<std::vector<SpringDependency>, Error> dependingSpringDependencies(m::Scope& scope, const std::string& typeName) {
  auto [type, err] = scope.GetType(typeName);
  if (err) return {{}, err};
  auto [cls, resolveErr] = m::ResolveStruct(scope, type);
  if (resolveErr) return {{}, resolveErr};
  std::vector<SpringDependency> out;
  if (!cls || !cls->Declarations) return {out, nullptr};
  std::vector<m::Ref<m::Variable>> injected;
  // Injection is considered only for classes with a stereotype. For others the list stays empty,
  // and only fields of a component type are reported.
  if (springboot::hasSpringStereotype(*cls)) injected = springboot::InjectedDependencyFields(scope, *cls);
  for (const auto& d : *cls->Declarations) {
    auto field = m::As<m::Variable>(d);
    if (!field) continue;
    if (auto component = isSpringComponent(scope, field->Type)) {
      out.push_back({field, component});
      // Moving on here keeps a field that is both of a component type and injected from being
      // listed twice.
      continue;
    }
    if (std::find(injected.begin(), injected.end(), field) == injected.end()) continue;
    auto [dependency, dependencyErr] = m::ResolveStruct(scope, field->Type);
    // An injected field whose type does not resolve to a class is left out without failing the
    // whole lookup.
    if (!dependencyErr && dependency) out.push_back({field, dependency});
  }
  return {out, nullptr};
}

// Keeps the order of the dependencies and does not merge duplicates: two fields of one type give
// that type twice. On an error the list is empty and the error is passed on.
std::pair<std::vector<m::Ref<m::TypeStruct>>, Error> dependingSpringComponents(m::Scope& scope, const std::string& typeName) {
  auto [dependencies, err] = dependingSpringDependencies(scope, typeName);
  std::vector<m::Ref<m::TypeStruct>> out;
  for (const auto& d : dependencies) out.push_back(d.Type);
  return {out, err};
}

// Stricter than the interface branch of isSpringComponent: the parent must be a generic instance,
// so one without type arguments does not count, and the type must already be a struct since
// nothing is resolved.
bool isSpringDataInterface(const m::Ref<m::Type>& type) {
  auto cls = m::As<m::TypeStruct>(type);
  if (!cls || !cls->IsInterface() || !cls->Inherits) return false;
  for (const auto& inherited : *cls->Inherits) {
    auto instance = m::As<m::TypeGenericInstance>(inherited);
    auto named = instance ? m::As<m::TypeNamed>(instance->Type) : nullptr;
    if (named && springBootDataRepositoryFQNs().contains(named->TypeName())) return true;
  }
  return false;
}

// A chain of exclusions in which the first that applies decides. Without a test, for a zero-value
// test, or without a request handler there is nothing to rule out and the answer is true. Past the
// zero-value check, test.Symbol and its Function must be set.
bool canGenerateControllerTest(const model::AnalyzeTest& test) {
  if (!test.Test) return true;
  if (test.Test->IsZeroValueTest()) return true;
  const auto& f = *test.Symbol->Function;
  auto handler = findAnnotationRequestHandler(f);
  if (!handler) return true;
  if (handler->Methods) {
    for (auto method : *handler->Methods) {
      if (method == m::RequestMethod::RequestMethodTrace) return false;
    }
  }
  // The response body can be checked only if the handler writes it itself: either its single
  // result is a String or the method carries a response-body annotation.
  bool returnsString = f.Returns && f.Returns->size() == 1 && isPointerTo((*f.Returns)[0]->Type, "java/lang/String");
  if (!returnsString && !m::ContainsAnnotation(f.Annotations, springBootResponseBodyAnnotationFQNs()).second) return false;
  const auto* result = test.Test->Result.get();
  // A single nil result rules the test out; a missing result does not.
  if (result && result->Data.ReturnArguments && result->Data.ReturnArguments->size() == 1 &&
      m::As<m::Nil>((*result->Data.ReturnArguments)[0])) {
    return false;
  }
  if (f.Annotations) {
    for (const auto& a : *f.Annotations) {
      auto e = m::As<m::AnnotationExpression>(a);
      if (!e || !e->MemberValues) continue;
      for (const auto& [name, value] : *e->MemberValues) {
        // Each annotation member must be a literal, since its text is needed as it stands. A path
        // given through a constant, for example, excludes the handler.
        if (!m::As<m::Literal>(value)) return false;
      }
    }
  }
  if (f.Parameters) {
    for (const auto& p : *f.Parameters) {
      if (m::ContainsAnnotation(p->Annotations, springBootRequestHeaderAnnotationFQNs()).second) return false;
    }
  }
  // The media type is compared by constant name, and only when exactly one is declared. With none
  // or several this check is passed over.
  if (handler->Produces && handler->Produces->size() == 1) {
    const auto& produced = (*handler->Produces)[0];
    return produced == "TEXT_PLAIN_VALUE" || produced == "APPLICATION_JSON_VALUE";
  }
  return true;
}

// Dereferences the symbol and its function, so callers must know that both are set.
std::string testClassTypeFQN(const model::AnalyzeTest& test) { return m::SymbolRootType(test.Symbol->Function->Name); }

// For example "com/acme/Foo" gives "Foo", and a path without a slash comes back whole.
std::string classNameOfPath(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Without a framework both this and isJUnit5 are false, which makes the methods that ask whether a
// test can be generated answer false.
bool testGeneratorSpringBootCommons::isJUnit4() const {
  return TestFramework && TestFramework->Type() == model::TestFrameworkTypeJUnit4;
}
bool testGeneratorSpringBootCommons::isJUnit5() const {
  return TestFramework && TestFramework->Type() == model::TestFrameworkTypeJUnit5;
}

void testGeneratorSpringBootCommons::addJUnit4SpringRunnerAnnotationIfNotExists() {
  // Any runner already there is kept, even another one, because JUnit 4 allows a single RunWith on
  // a class.
  if (hasClassAnnotation("RunWith")) return;
  TestFileHandler->AddAnnotation(classAnnotation("RunWith", "SpringRunner"));
  TestFileHandler->AddImport("org.junit.runner.RunWith", false, false);
  TestFileHandler->AddImport("org.springframework.test.context.junit4.SpringRunner", false, false);
}

void testGeneratorSpringBootCommons::addTestClassAnnotationIfNotExists(const Ref<AnnotationExpr>& testAnnotation,
                                                                       const std::string& testAnnotationImport) {
  if (isJUnit4()) addJUnit4SpringRunnerAnnotationIfNotExists();
  // Only the simple name is compared, so an existing annotation stays with its own members and the
  // new one is dropped, together with its import.
  if (hasClassAnnotation(simpleAnnotationName(*testAnnotation))) return;
  TestFileHandler->AddAnnotation(testAnnotation);
  TestFileHandler->AddImport(testAnnotationImport, false, false);
}

bool testGeneratorSpringBootCommons::hasClassAnnotation(const std::string& classAnnotation) {
  bool found = false;
  TestFileHandler->IterateAnnotations([&](const Ref<AnnotationExpr>& a) {
    found = simpleAnnotationName(*a) == classAnnotation;
    // Returning false ends the iteration. This matters because found is assigned anew on each
    // call, and a later annotation would overwrite a match.
    return !found;
  });
  return found;
}

// With no parameter types the annotation's presence is enough. Otherwise the first annotation of
// that name holding a single class literal decides the result, whether or not its class is in the
// list.
bool testGeneratorSpringBootCommons::hasTestContextAnnotation(const std::string& annotationName,
                                                              const std::vector<std::string>& annotationParameterTypes) {
  bool found = false;
  TestFileHandler->IterateAnnotations([&](const Ref<AnnotationExpr>& a) {
    if (simpleAnnotationName(*a) != annotationName) return true;
    if (annotationParameterTypes.empty()) {
      found = true;
      return false;
    }
    auto single = As<SingleMemberAnnotationExpr>(a);
    auto literal = single ? As<ClassExpr>(single->MemberValue) : nullptr;
    auto type = literal ? As<ClassOrInterfaceType>(literal->Type) : nullptr;
    // Other forms, such as a list of classes or named members, are passed over and the search goes
    // on.
    if (!type || !type->Name) return true;
    const std::string& simple = type->Name->Identifier;
    found = std::find(annotationParameterTypes.begin(), annotationParameterTypes.end(), simple) != annotationParameterTypes.end();
    return false;
  });
  return found;
}

bool testGeneratorSpringBootCommons::hasDifferentTestAnnotation(const std::string& annotationName) {
  bool found = false;
  TestFileHandler->IterateAnnotations([&](const Ref<AnnotationExpr>& a) {
    std::string name = simpleAnnotationName(*a);
    // The length check excludes a bare "Test", which has exactly 4 characters. When asked about
    // "SpringBootTest", a class with WebMvcTest gives true; an empty annotationName makes any such
    // annotation count.
    found = name != annotationName && name.size() > 4 && name.ends_with("Test");
    return !found;
  });
  return found;
}

// The class must be free of other test contexts, and its runner or extension must be either
// absent, so that one can be added, or already Spring's.
bool testGeneratorSpringBootCommons::canGenerateSpringBootTestForComponent(const std::string& testAnnotationName) {
  if (hasDifferentTestAnnotation(testAnnotationName)) return false;
  if (isJUnit4()) {
    return !hasClassAnnotation("RunWith") || hasTestContextAnnotation("RunWith", {"SpringRunner", "SpringJUnit4ClassRunner"});
  }
  if (isJUnit5()) return !hasClassAnnotation("ExtendWith") || hasTestContextAnnotation("ExtendWith", {"SpringExtension"});
  return false;
}

// Unlike the Spring check, a missing runner means false here: nothing would fill the mock members.
// addMockitoRunnerIfNoTestContext is the way to add one.
bool testGeneratorSpringBootCommons::canGenerateMockitoTest() {
  if (isJUnit4()) return hasTestContextAnnotation("RunWith", {"MockitoJUnitRunner"});
  if (isJUnit5()) return hasTestContextAnnotation("ExtendWith", {"MockitoExtension"});
  return false;
}

// Fields are matched by type alone. An existing field is returned with its own name and
// annotations, so callers must take the name from the result rather than assume memberName.
// Imports for the type and annotations are left to the caller.
Ref<VariableDeclarator> testGeneratorSpringBootCommons::addMemberIfNotExists(const std::string& memberName,
                                                                             const std::string& memberTypeName,
                                                                             const std::vector<std::string>& annotations) {
  auto type = classType(memberTypeName);
  Ref<VariableDeclarator> found;
  TestFileHandler->IterateFields([&](const Ref<FieldDeclaration>& field) {
    if (!field->Variables) return true;
    for (const auto& v : *field->Variables) {
      if (v && Equals(v->Type, type)) {
        found = v;
        return false;
      }
    }
    return true;
  });
  if (found) return found;
  auto field = MakeNode<FieldDeclaration>();
  field->Modifiers = std::vector<Ref<Modifier>>{MakeNode<Modifier>(ModifierKeyword(ModifierKeywordPrivate))};
  std::vector<Ref<AnnotationExpr>> marks;
  for (const auto& a : annotations) marks.push_back(markerAnnotation(a));
  if (!marks.empty()) field->Annotations = std::move(marks);
  auto variable = MakeNode<VariableDeclarator>(type, MakeNode<SimpleName>(memberName), nullptr);
  field->Variables = std::vector<Ref<VariableDeclarator>>{variable};
  TestFileHandler->AddMembers(InsertionModeBeforeMethods, {field});
  return variable;
}

Error testGeneratorSpringBootCommons::mockOrAutowireDependingComponentsIfNotExist(m::Scope& scope, const std::string& typeFQN,
                                                                                  bool isMockitoExtension) {
  // Drops the members recorded for the previous class, so that stubbing cannot mix them with those
  // of this one.
  MockedDependencies.clear();
  std::string package = m::SymbolPackageAndRootTypeName(typeFQN).first;
  auto [dependencies, err] = dependingSpringDependencies(scope, typeFQN);
  if (err) return err;
  if (dependencies.empty()) return nullptr;
  std::string fieldAnnotation = isMockitoExtension ? "Mock" : Setup.MockBeanAnnotation();
  // A class without state behind the field is the real bean: the path ran its methods,
  // and the test expects what they answer. A Mockito test spies on it; a slice of the
  // context imports it; a whole context has it already.
  const bool slice = hasClassAnnotation("WebMvcTest");
  // Class names for the Import annotation, collected only in a slice. The slice check above relies
  // on the test annotation having been added before this method runs.
  std::vector<std::string> imported;
  for (const auto& dependency : dependencies) {
    const auto& component = dependency.Type;
    auto [componentPackage, componentClass] = m::SymbolPackageAndRootTypeName(component->Name);
    std::string className = classNameOfPath(component->Name);
    // Classes in the package of the class under test need no import.
    if (componentPackage != package) TestFileHandler->AddImport(ConvertPackagePathToJavaPackagePath(component->Name), false, false);
    if (isStatelessBeanClass(scope, component)) {
      if (isMockitoExtension) {
        TestFileHandler->AddImport("org.mockito.Spy", false, false);
        addMemberIfNotExists(ConvertNameFromCamelToLowerCamel(className), className, {"Spy"});
      } else if (slice) {
        imported.push_back(className);
      }
      // Real beans are not recorded in MockedDependencies, so they never receive stubbings.
      continue;
    }
    TestFileHandler->AddImport(isMockitoExtension ? "org.mockito.Mock" : Setup.MockBeanImport(), false, false);
    auto member = addMemberIfNotExists(ConvertNameFromCamelToLowerCamel(className), className, {fieldAnnotation});
    // Pairs the field name in the class under test with the member name in the test class, which
    // may differ. Two fields of one type share a single member and give two entries.
    if (member && member->Name) MockedDependencies.push_back({dependency.Field->Name, member->Name->Identifier, component});
  }
  // An Import annotation that the test class already has is left as it is, without merging the
  // collected classes into it.
  if (!imported.empty() && !hasClassAnnotation("Import")) {
    auto classes = MakeNode<ArrayInitializerExpr>();
    classes->Values.emplace();
    for (const auto& c : imported) classes->Values->push_back(MakeNode<ClassExpr>(classType(c)));
    auto annotation = MakeNode<SingleMemberAnnotationExpr>();
    annotation->Name = MakeNode<Name>(nullptr, "Import");
    annotation->MemberValue = classes;
    TestFileHandler->AddAnnotation(annotation);
    TestFileHandler->AddImport("org.springframework.context.annotation.Import", false, false);
  }
  return nullptr;
}

// Returns true at once if Mockito already runs the class. Otherwise it adds a runner only where
// Mockito is available and no test annotation or other runner claims the class; on false nothing
// has been changed.
bool testGeneratorSpringBootCommons::addMockitoRunnerIfNoTestContext() {
  if (canGenerateMockitoTest()) return true;
  if (!Setup.Mockito || hasDifferentTestAnnotation("")) return false;
  if (isJUnit5()) {
    // JUnit 5 needs Mockito's separate extension as well as Mockito itself, hence the second flag.
    if (!Setup.MockitoJUnit5 || hasClassAnnotation("ExtendWith")) return false;
    TestFileHandler->AddAnnotation(classAnnotation("ExtendWith", "MockitoExtension"));
    TestFileHandler->AddImport("org.junit.jupiter.api.extension.ExtendWith", false, false);
    TestFileHandler->AddImport("org.mockito.junit.jupiter.MockitoExtension", false, false);
    return true;
  }
  if (isJUnit4()) {
    if (hasClassAnnotation("RunWith")) return false;
    TestFileHandler->AddAnnotation(classAnnotation("RunWith", "MockitoJUnitRunner"));
    TestFileHandler->AddImport("org.junit.runner.RunWith", false, false);
    TestFileHandler->AddImport("org.mockito.junit.MockitoJUnitRunner", false, false);
    return true;
  }
  return false;
}

// Joins the receiver's field values with the recorded members by field name. It depends on an
// earlier mockOrAutowireDependingComponentsIfNotExist for the same class; with nothing recorded,
// or a receiver that is no composite literal, there are no stubbings.
std::pair<std::vector<Ref<Statement>>, Error> testGeneratorSpringBootCommons::stubMockedDependencies(
    TestGeneratorJUnit& testGenerator, const model::ProjectTest& test) {
  std::vector<Ref<Statement>> out;
  auto receiver = m::As<m::ExpressionUnary>(test.Data.Receiver);
  auto object = receiver ? m::As<m::LiteralComposite>(receiver->X) : nullptr;
  if (!object || !object->Values) return {out, nullptr};
  for (const auto& dependency : MockedDependencies) {
    for (const auto& value : *object->Values) {
      auto field = m::As<m::ExpressionFieldValue>(value);
      if (!field || field->Field != dependency.Field) continue;
      // Only mocked values carry calls to stub; a nil field, for instance, adds nothing.
      if (!m::As<m::Mock>(field->Value)) continue;
      GeneratedValue stubs =
          testGenerator.MockGenerator->Mock(MakeNode<NameExpr>(MakeNode<SimpleName>(dependency.Member)), dependency.Type,
                                            field->Value);
      // One failure discards the stubbings gathered so far, so a partly stubbed test is not
      // written.
      if (stubs.Err) return {{}, stubs.Err};
      out.insert(out.end(), stubs.Setup.begin(), stubs.Setup.end());
      out.insert(out.end(), stubs.FollowUp.begin(), stubs.FollowUp.end());
    }
  }
  return {out, nullptr};
}

// The JUnit writer produces the test and asks for the stubbings through a callback while doing so.
std::pair<Ref<MethodDeclaration>, Error> testGeneratorSpringBootCommons::generateOnManagedReceiver(
    TestGeneratorJUnit& testGenerator, const model::AnalyzeTest& test, const std::string& receiverName) {
  testGenerator.ManagedReceiverStubs = [this, &testGenerator](const model::ProjectTest& t) {
    return stubMockedDependencies(testGenerator, t);
  };
  auto written = testGenerator.generateUnitTestAddTestInternal(test, receiverName);
  // The callback holds this object and the generator by reference, so it is removed before
  // returning; otherwise tests written later would also get these stubbings.
  testGenerator.ManagedReceiverStubs = nullptr;
  return written;
}

// Gives an empty method that carries only its name and the framework's form. test.Test must be
// set.
std::pair<Ref<MethodDeclaration>, Error> testGeneratorSpringBootCommons::createTestMethod(const model::AnalyzeTest& test) {
  TestMethodNameResult name = TestMethodName(*test.Test, *TestFileHandler);
  return TestFramework->TestMethod(*test.Test, name.Name, "", {});
}

void testGeneratorSpringBootCommons::activateProfileOf(m::Scope& scope, const std::string& classPath) {
  if (hasClassAnnotation("ActiveProfiles")) return;
  auto [type, err] = scope.GetType(classPath);
  auto cls = m::As<m::TypeStruct>(type);
  if (err || !cls) return;
  static const std::map<std::string, bool> profile{{"org/springframework/context/annotation/Profile", true}};
  auto [annotation, found] = m::ContainsAnnotation(cls->Annotations, profile);
  if (!found) return;
  // A plain profile name; a negation or an expression holds without activating one.
  std::string name = literalMember(annotation, {"", "value"});
  if (name.empty()) return;
  // Accepts letters, digits, "-", "_" and ".": "dev-1" is activated, while "!dev" or "a & b"
  // leaves the test class unchanged. The cast is needed because isalnum is undefined for negative
  // char values.
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return;
  }
  auto active = MakeNode<SingleMemberAnnotationExpr>();
  active->Name = MakeNode<Name>(nullptr, "ActiveProfiles");
  active->MemberValue = stringLiteral(name);
  TestFileHandler->AddAnnotation(active);
  TestFileHandler->AddImport("org.springframework.test.context.ActiveProfiles", false, false);
}

// The annotation goes in before the dependencies are handled, since that step looks at the class
// annotations to choose between imports and mocks.
std::pair<Ref<MethodDeclaration>, Error> testGeneratorSpringBootCommons::generateDefaultSpringBootTest(
    TestGeneratorJUnit& testGenerator, const model::AnalyzeTest& test, bool needsTestAnnotationDependencies) {
  std::string classPath = testClassTypeFQN(test);
  std::string className = classNameOfPath(classPath);
  Ref<AnnotationExpr> annotation;
  // Names the beans explicitly instead of leaving the context to be found: for Foo depending on
  // Bar this gives classes = {Bar.class, Foo.class}, dependencies first. A lookup error returns
  // before the test file is touched.
  if (needsTestAnnotationDependencies) {
    auto [components, err] = dependingSpringComponents(*testGenerator.Generator->Scope, classPath);
    if (err) return {nullptr, err};
    auto classes = MakeNode<ArrayInitializerExpr>();
    classes->Values.emplace();
    for (const auto& c : components) classes->Values->push_back(MakeNode<ClassExpr>(classType(classNameOfPath(c->Name))));
    classes->Values->push_back(MakeNode<ClassExpr>(classType(className)));
    auto normal = MakeNode<NormalAnnotationExpr>();
    normal->Name = MakeNode<Name>(nullptr, "SpringBootTest");
    normal->Pairs = std::vector<Ref<MemberValuePair>>{MakeNode<MemberValuePair>(MakeNode<SimpleName>("classes"), classes)};
    annotation = normal;
  } else {
    annotation = markerAnnotation("SpringBootTest");
  }
  addTestClassAnnotationIfNotExists(annotation, "org.springframework.boot.test.context.SpringBootTest");
  activateProfileOf(*testGenerator.Generator->Scope, classPath);
  TestFileHandler->AddImport("org.springframework.beans.factory.annotation.Autowired", false, false);
  auto component = addMemberIfNotExists(ConvertNameFromCamelToLowerCamel(className), className, {"Autowired"});
  if (Error err = autowireDependingComponentsIfNotExist(*testGenerator.Generator->Scope, classPath)) return {nullptr, err};
  // Uses the name of the returned member, as an existing field of this type may be called
  // something else.
  return generateOnManagedReceiver(testGenerator, test, component->Name->Identifier);
}

// Adds no runner itself, so the class must already be run by Mockito; otherwise the InjectMocks
// member would stay null. The dependency members are added before generation because the stubbings
// refer to them by name.
std::pair<Ref<MethodDeclaration>, Error> testGeneratorSpringBootCommons::generateMockitoTest(TestGeneratorJUnit& testGenerator,
                                                                                            const model::AnalyzeTest& test) {
  std::string classPath = testClassTypeFQN(test);
  std::string className = classNameOfPath(classPath);
  TestFileHandler->AddImport("org.mockito.InjectMocks", false, false);
  auto component = addMemberIfNotExists(ConvertNameFromCamelToLowerCamel(className), className, {"InjectMocks"});
  if (Error err = mockDependingComponentsIfNotExist(*testGenerator.Generator->Scope, classPath)) return {nullptr, err};
  return generateOnManagedReceiver(testGenerator, test, component->Name->Identifier);
}

}  // namespace kelvatrix::language::java::unittest
