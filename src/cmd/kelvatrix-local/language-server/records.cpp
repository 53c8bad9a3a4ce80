/*
 * Describes the records of the server's own methods to the reflection layer, which the JSON code
 * uses to read and write them, and makes slim copies of test files for sending. Each `ReflectType`
 * pairs the C++ members with their JSON keys, builds the description on its first call and hands
 * out the same pointer from then on. The keys are what the client sees, so changing one changes
 * the protocol, while a member can be renamed freely as long as its key stays.
 */
#include "cmd/kelvatrix-local/language-server/records.h"

#include "reflect/record.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

namespace {
constexpr std::string_view kPackage = "cmd/kelvatrix-local/language-server";
}

const reflect::Type* TestGenerationParameters::ReflectType() {
  // The function static is initialised once even when several threads call at the same time. A
  // member added to the struct must be listed here too, or the JSON code does not know of it.
  static const reflect::Type* t = reflect::RecordBuilder<TestGenerationParameters>(kPackage, "TestGenerationParameters")
                                      .Field<&TestGenerationParameters::Language>("Language", {.json = "language"})
                                      .Field<&TestGenerationParameters::SourceFile>("SourceFile", {.json = "sourceFile"})
                                      .Field<&TestGenerationParameters::SourceRange>("SourceRange", {.json = "sourceRange"})
                                      .Field<&TestGenerationParameters::ForceLLM>("ForceLLM", {.json = "forceLLM"})
                                      .Build();
  return t;
}

// `Server::showTestFiles` fills this record from `removeDataFromUnitTestFiles`, so the file
// contents do not travel with it.
const reflect::Type* TestGenerationResponse::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<TestGenerationResponse>(kPackage, "TestGenerationResponse")
                                      .Field<&TestGenerationResponse::TestFiles>("TestFiles", {.json = "testFiles"})
                                      .Build();
  return t;
}

// `Server::refreshFiles` sends this with the folder's URI made from a path and with an empty
// folder name.
const reflect::Type* RequestMethodKelvatrixRefreshFilesParameters::ReflectType() {
  static const reflect::Type* t =
      reflect::RecordBuilder<RequestMethodKelvatrixRefreshFilesParameters>(kPackage,
                                                                           "RequestMethodKelvatrixRefreshFilesParameters")
          .Field<&RequestMethodKelvatrixRefreshFilesParameters::Workspace>("Workspace", {.json = "workspace"})
          .Build();
  return t;
}

// Read from the client, unlike the two records above: the "kelvatrix/filesClosed" notification is
// decoded into it.
const reflect::Type* NotificationMethodKelvatrixFilesClosedParameters::ReflectType() {
  static const reflect::Type* t =
      reflect::RecordBuilder<NotificationMethodKelvatrixFilesClosedParameters>(
          kPackage, "NotificationMethodKelvatrixFilesClosedParameters")
          .Field<&NotificationMethodKelvatrixFilesClosedParameters::Files>("Files", {.json = "files"})
          .Build();
  return t;
}

// The first message of a review: its URI holds the random id under which the server keeps the
// review, and the client sends it back with each accepted test.
const reflect::Type* RequestMethodKelvatrixUnitTestReviewResponse::ReflectType() {
  using R = RequestMethodKelvatrixUnitTestReviewResponse;
  static const reflect::Type* t =
      reflect::RecordBuilder<R>(kPackage, "RequestMethodKelvatrixUnitTestReviewResponse")
          .Field<&R::VirtualDocumentContent>("VirtualDocumentContent", {.json = "virtualDocumentContent"})
          .Field<&R::VirtualDocumentURI>("VirtualDocumentURI", {.json = "virtualDocumentURI"})
          .Build();
  return t;
}

// Has the same two keys as the response above but goes the other way, as a request from the server
// once a test was accepted and others remain.
const reflect::Type* RequestMethodKelvatrixTestReviewUpdateReviewFileParameters::ReflectType() {
  using R = RequestMethodKelvatrixTestReviewUpdateReviewFileParameters;
  static const reflect::Type* t =
      reflect::RecordBuilder<R>(kPackage, "RequestMethodKelvatrixTestReviewUpdateReviewFileParameters")
          .Field<&R::VirtualDocumentContent>("VirtualDocumentContent", {.json = "virtualDocumentContent"})
          .Field<&R::VirtualDocumentURI>("VirtualDocumentURI", {.json = "virtualDocumentURI"})
          .Build();
  return t;
}

// Carries the URI alone, since no content is left to show when the last test is gone.
const reflect::Type* RequestMethodKelvatrixTestReviewFinishReviewParameters::ReflectType() {
  using R = RequestMethodKelvatrixTestReviewFinishReviewParameters;
  static const reflect::Type* t =
      reflect::RecordBuilder<R>(kPackage, "RequestMethodKelvatrixTestReviewFinishReviewParameters")
          .Field<&R::VirtualDocumentURI>("VirtualDocumentURI", {.json = "virtualDocumentURI"})
          .Build();
  return t;
}

// Written and read by this server: the code lenses encode it, and the client hands it back
// unchanged in the accept command. "testIndex" counts from 0.
const reflect::Type* CommandKelvatrixTestReviewAcceptTestArguments::ReflectType() {
  using R = CommandKelvatrixTestReviewAcceptTestArguments;
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "CommandKelvatrixTestReviewAcceptTestArguments")
                                      .Field<&R::ReviewDocumentURI>("ReviewDocumentURI", {.json = "reviewDocumentURI"})
                                      .Field<&R::TestIndex>("TestIndex", {.json = "testIndex"})
                                      .Build();
  return t;
}

// Here "testFile" is an identifier object around a URI, whereas the record above holds its URI as
// a plain string.
const reflect::Type* CommandKelvatrixDuplicateTestArguments::ReflectType() {
  using R = CommandKelvatrixDuplicateTestArguments;
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "CommandKelvatrixDuplicateTestArguments")
                                      .Field<&R::TestFile>("TestFile", {.json = "testFile"})
                                      .Field<&R::TestIndex>("TestIndex", {.json = "testIndex"})
                                      .Build();
  return t;
}

// Builds fresh objects, so the files passed in keep their data and can still be used by the
// caller.
std::vector<std::shared_ptr<model::UnitTestFile>> removeDataFromUnitTestFiles(
    const std::vector<std::shared_ptr<model::UnitTestFile>>& files) {
  std::vector<std::shared_ptr<model::UnitTestFile>> out;
  out.reserve(files.size());
  for (const auto& file : files) {
    // Null entries are dropped, so the result can be shorter than the input and positions need not
    // match.
    if (!file) continue;
    auto copy = std::make_shared<model::UnitTestFile>();
    copy->Path = file->Path;
    copy->Tests = file->Tests;
    out.push_back(std::move(copy));
  }
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
