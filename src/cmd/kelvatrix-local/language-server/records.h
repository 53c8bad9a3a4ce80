#pragma once
// The records of the server's own methods ("kelvatrix/..."), beside the protocol's.

#include <optional>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/language-server/lsp/protocol.h"
#include "model/ast/location/location.h"
#include "model/unit_test_file.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

/// The parameters of "kelvatrix/unit-test" and "kelvatrix/unit-test-skeleton" (and of
/// the test-generating lenses); every key is always written.
struct TestGenerationParameters {
  std::string Language;
  lsp::TextDocumentIdentifier SourceFile;
  std::shared_ptr<model::ast::location::Range> SourceRange;
  bool ForceLLM = false;

  static const reflect::Type* ReflectType();
};

/// The written test files, by path and tests only ("Data" and "Problems" null).
struct TestGenerationResponse {
  std::vector<std::shared_ptr<model::UnitTestFile>> TestFiles;

  static const reflect::Type* ReflectType();
};

/// The workspace folder whose files the client should read again.
struct RequestMethodKelvatrixRefreshFilesParameters {
  lsp::WorkspaceFolder Workspace;

  static const reflect::Type* ReflectType();
};

/// The documents the client closed.
struct NotificationMethodKelvatrixFilesClosedParameters {
  std::vector<lsp::TextDocumentIdentifier> Files;

  static const reflect::Type* ReflectType();
};

/// The answer that opens a virtual document: a review, or tests of a language model.
struct RequestMethodKelvatrixUnitTestReviewResponse {
  std::string VirtualDocumentContent;
  lsp::DocumentURI VirtualDocumentURI;

  static const reflect::Type* ReflectType();
};

/// The review document's new content after an accepted test.
struct RequestMethodKelvatrixTestReviewUpdateReviewFileParameters {
  std::string VirtualDocumentContent;
  lsp::DocumentURI VirtualDocumentURI;

  static const reflect::Type* ReflectType();
};

/// The review whose last test was accepted.
struct RequestMethodKelvatrixTestReviewFinishReviewParameters {
  lsp::DocumentURI VirtualDocumentURI;

  static const reflect::Type* ReflectType();
};

/// The argument of "kelvatrix.testReview.acceptTest".
struct CommandKelvatrixTestReviewAcceptTestArguments {
  lsp::DocumentURI ReviewDocumentURI;
  Int TestIndex = 0;

  static const reflect::Type* ReflectType();
};

/// The argument of "kelvatrix.test.duplicate".
struct CommandKelvatrixDuplicateTestArguments {
  lsp::TextDocumentIdentifier TestFile;
  Int TestIndex = 0;

  static const reflect::Type* ReflectType();
};

/// Copies of the files that keep only their paths and tests.
std::vector<std::shared_ptr<model::UnitTestFile>> removeDataFromUnitTestFiles(
    const std::vector<std::shared_ptr<model::UnitTestFile>>& files);

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
