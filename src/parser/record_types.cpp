// Type descriptors of the reader records, so that they print and encode like every
// other record.

#include "parser/go_test_result.h"
#include "parser/java_test_result.h"
#include "parser/maven_pom.h"
#include "parser/semantic_version.h"
#include "parser/xunit.h"
#include "reflect/record.h"

namespace kelvatrix::parser {

// Builds the descriptor on the first call and returns the same pointer on later ones. The local
// static is made once even when threads race, and a call during the start-up of another source
// file still finds it built. The other descriptors here follow the same pattern.
const reflect::Type* GoTestCaseResult::ReflectType() {
  // The member pointer ties a field to the struct at compile time, while the quoted name is
  // separate text. Renaming a member therefore breaks the build here, but the described name stays
  // the same until the string is changed too.
  static const reflect::Type* t = reflect::RecordBuilder<GoTestCaseResult>("parser", "GoTestCaseResult")
                                      .Field<&GoTestCaseResult::Name>("Name")
                                      .Field<&GoTestCaseResult::Status>("Status")
                                      .Field<&GoTestCaseResult::Panic>("Panic")
                                      .Field<&GoTestCaseResult::Location>("Location")
                                      .Build();
  return t;
}

// Package holds the frame's qualified method name, such as com.example.FooTest.testBar, because
// ReadException stores it there. Location is optional in the struct, although ReadException sets
// it whenever it succeeds.
const reflect::Type* JavaTestException::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<JavaTestException>("parser", "JavaTestException")
                                      .Field<&JavaTestException::Message>("Message")
                                      .Field<&JavaTestException::FileName>("FileName")
                                      .Field<&JavaTestException::Package>("Package")
                                      .Field<&JavaTestException::Location>("Location")
                                      .Build();
  return t;
}

// Exception is optional and unset for a passed test, so code that walks the fields must allow for
// its absence. Status is plain text and not an enumeration.
const reflect::Type* JavaTestCaseResult::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<JavaTestCaseResult>("parser", "JavaTestCaseResult")
                                      .Field<&JavaTestCaseResult::Name>("Name")
                                      .Field<&JavaTestCaseResult::Status>("Status")
                                      .Field<&JavaTestCaseResult::Exception>("Exception")
                                      .Build();
  return t;
}

// A new member of the struct does not show up by itself. It needs its own Field line here, and the
// compiler does not point out a missing one.
const reflect::Type* XUnitTestCaseFailure::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<XUnitTestCaseFailure>("parser", "XUnitTestCaseFailure")
                                      .Field<&XUnitTestCaseFailure::Message>("Message")
                                      .Field<&XUnitTestCaseFailure::Type>("Type")
                                      .Field<&XUnitTestCaseFailure::Output>("Output")
                                      .Build();
  return t;
}

// Error is here the member of XUnitTestCase that stands beside Failure, not the error type that
// the readers return. The output fields are spelled StdOut and StdErr, with an inner capital.
const reflect::Type* XUnitTestCase::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<XUnitTestCase>("parser", "XUnitTestCase")
                                      .Field<&XUnitTestCase::Name>("Name")
                                      .Field<&XUnitTestCase::ClassName>("ClassName")
                                      .Field<&XUnitTestCase::ExecutionTimeSeconds>("ExecutionTimeSeconds")
                                      .Field<&XUnitTestCase::Failure>("Failure")
                                      .Field<&XUnitTestCase::Error>("Error")
                                      .Field<&XUnitTestCase::StdOut>("StdOut")
                                      .Field<&XUnitTestCase::StdErr>("StdErr")
                                      .Build();
  return t;
}

// The suite spells its output fields Stdout and Stderr, unlike the single test case. The quoted
// names follow the members exactly, so a lookup by name has to use the right spelling for each
// record. Failures, Errors and Skipped are fields of their own beside TestCases; nothing here
// derives them from the cases.
const reflect::Type* XUnitTestSuite::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<XUnitTestSuite>("parser", "XUnitTestSuite")
                                      .Field<&XUnitTestSuite::Name>("Name")
                                      .Field<&XUnitTestSuite::ExecutionTimeSeconds>("ExecutionTimeSeconds")
                                      .Field<&XUnitTestSuite::Failures>("Failures")
                                      .Field<&XUnitTestSuite::Errors>("Errors")
                                      .Field<&XUnitTestSuite::Skipped>("Skipped")
                                      .Field<&XUnitTestSuite::TestCases>("TestCases")
                                      .Field<&XUnitTestSuite::Stdout>("Stdout")
                                      .Field<&XUnitTestSuite::Stderr>("Stderr")
                                      .Build();
  return t;
}

// One record serves for the parent, the imports and the dependencies of a project. ParseMavenPOM
// fills absent elements with empty text, so an empty Version can mean that the file gave none.
const reflect::Type* MavenPOMDependency::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<MavenPOMDependency>("parser", "MavenPOMDependency")
                                      .Field<&MavenPOMDependency::Group>("Group")
                                      .Field<&MavenPOMDependency::Artifact>("Artifact")
                                      .Field<&MavenPOMDependency::Version>("Version")
                                      .Build();
  return t;
}

// Configuration is a plain map that is present even when empty, unlike the optional Properties of
// the project.
const reflect::Type* MavenPOMPlugin::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<MavenPOMPlugin>("parser", "MavenPOMPlugin")
                                      .Field<&MavenPOMPlugin::Group>("Group")
                                      .Field<&MavenPOMPlugin::Artifact>("Artifact")
                                      .Field<&MavenPOMPlugin::Version>("Version")
                                      .Field<&MavenPOMPlugin::Configuration>("Configuration")
                                      .Build();
  return t;
}

// Parent is a plain record, so a project without a parent still shows one, with three empty texts.
// Imports and Dependencies stay separate fields because they come from different sections of the
// file. Properties is either unset or holds at least one entry.
const reflect::Type* MavenPOMProject::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<MavenPOMProject>("parser", "MavenPOMProject")
                                      .Field<&MavenPOMProject::Version>("Version")
                                      .Field<&MavenPOMProject::TestSourceDirectory>("TestSourceDirectory")
                                      .Field<&MavenPOMProject::Parent>("Parent")
                                      .Field<&MavenPOMProject::Imports>("Imports")
                                      .Field<&MavenPOMProject::Dependencies>("Dependencies")
                                      .Field<&MavenPOMProject::Plugins>("Plugins")
                                      .Field<&MavenPOMProject::Properties>("Properties")
                                      .Build();
  return t;
}

// IsMinorOmitted and IsPatchOmitted are described next to the numbers, so two versions with equal
// Major, Minor, Patch and Appendix can still differ in what is printed or encoded.
const reflect::Type* SemanticVersion::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<SemanticVersion>("parser", "SemanticVersion")
                                      .Field<&SemanticVersion::Major>("Major")
                                      .Field<&SemanticVersion::Minor>("Minor")
                                      .Field<&SemanticVersion::Patch>("Patch")
                                      .Field<&SemanticVersion::Appendix>("Appendix")
                                      .Field<&SemanticVersion::IsMinorOmitted>("IsMinorOmitted")
                                      .Field<&SemanticVersion::IsPatchOmitted>("IsPatchOmitted")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::parser
