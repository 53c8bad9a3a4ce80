/*
 * Pins down how the protocol records are read from and written to JSON, mostly by comparing whole
 * strings, so that key order, omitted members and error texts are all fixed. Two helpers turn
 * encoding and decoding into plain strings that the tests can compare. The first tests cover
 * unions, both reading and writing, and the later ones cover whole records, the messages the
 * server serves and parameter files kept as test data. Several tests read repeatedly into one
 * object, so they also show what a second read does to a value already set.
 */
#include "cmd/kelvatrix-local/language-server/lsp/protocol.h"

#include <gtest/gtest.h>

#include <functional>

#include "encoding/json.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {
namespace {

// Returns the JSON of a value, or the error's text behind "error: ", so a failed write shows up in
// the comparison instead of as an empty string.
template <class T>
std::string Written(const T& value) {
  encoding::EncodeResult r = encoding::JSONMarshal(value);
  return r.err ? "error: " + r.err->Text() : r.bytes;
}

// Returns the error text of reading `json` as a T, or "" when the read succeeds. An unexpected
// success therefore fails a comparison with an expected message.
template <class T>
std::string ReadError(std::string_view json) {
  T value;
  Error err = encoding::JSONUnmarshal(json, &value);
  return err ? err->Text() : "";
}

// Feeds each union type the same unsuitable input and checks that the message names its
// alternatives.
TEST(ProtocolTest, UnionsNameTheirAlternativesWhenNoneReads) {
  struct Case {
    // Every instantiation of ReadError has this signature whatever its T, which lets one loop run
    // over unrelated union types.
    std::string (*read)(std::string_view);
    std::string want;
  } cases[] = {
      {ReadError<OrFNotebookPNotebookSelector>, "[NotebookDocumentFilter string]"},
      {ReadError<Or_DocumentFilter>, "[NotebookCellTextDocumentFilter TextDocumentFilter]"},
      {ReadError<Or_NotebookCellTextDocumentFilter_notebook>, "[NotebookDocumentFilter string]"},
      {ReadError<Or_SemanticTokensClientCapabilities_requests_full>, "[FFullPRequests bool]"},
      {ReadError<Or_SemanticTokensClientCapabilities_requests_range>, "[FRangePRequests bool]"},
      {ReadError<Or_ServerCapabilities_callHierarchyProvider>,
       "[CallHierarchyOptions CallHierarchyRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_colorProvider>, "[DocumentColorOptions DocumentColorRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_declarationProvider>,
       "[DeclarationOptions DeclarationRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_definitionProvider>, "[DefinitionOptions bool]"},
      {ReadError<Or_ServerCapabilities_diagnosticProvider>, "[DiagnosticOptions DiagnosticRegistrationOptions]"},
      {ReadError<Or_ServerCapabilities_documentFormattingProvider>, "[DocumentFormattingOptions bool]"},
      {ReadError<Or_ServerCapabilities_documentHighlightProvider>, "[DocumentHighlightOptions bool]"},
      {ReadError<Or_ServerCapabilities_documentRangeFormattingProvider>, "[DocumentRangeFormattingOptions bool]"},
      {ReadError<Or_ServerCapabilities_documentSymbolProvider>, "[DocumentSymbolOptions bool]"},
      {ReadError<Or_ServerCapabilities_foldingRangeProvider>,
       "[FoldingRangeOptions FoldingRangeRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_hoverProvider>, "[HoverOptions bool]"},
      {ReadError<Or_ServerCapabilities_implementationProvider>,
       "[ImplementationOptions ImplementationRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_inlineCompletionProvider>, "[InlineCompletionOptions bool]"},
      {ReadError<Or_ServerCapabilities_inlineValueProvider>, "[InlineValueOptions InlineValueRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_linkedEditingRangeProvider>,
       "[LinkedEditingRangeOptions LinkedEditingRangeRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_monikerProvider>, "[MonikerOptions MonikerRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_notebookDocumentSync>,
       "[NotebookDocumentSyncOptions NotebookDocumentSyncRegistrationOptions]"},
      {ReadError<Or_ServerCapabilities_referencesProvider>, "[ReferenceOptions bool]"},
      {ReadError<Or_ServerCapabilities_selectionRangeProvider>,
       "[SelectionRangeOptions SelectionRangeRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_typeDefinitionProvider>,
       "[TypeDefinitionOptions TypeDefinitionRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_typeHierarchyProvider>,
       "[TypeHierarchyOptions TypeHierarchyRegistrationOptions bool]"},
      {ReadError<Or_ServerCapabilities_workspaceSymbolProvider>, "[WorkspaceSymbolOptions bool]"},
  };
  // An array is no record, no boolean and no text.
  for (const auto& c : cases) EXPECT_EQ(c.read("[1]"), "unmarshal failed to match one of " + c.want);
}

// Covers which alternative a union picks, how null is read, and how a mismatch is reported from
// deep inside a record.
TEST(ProtocolTest, ReadsUnionsByTheirFirstMatchingAlternative) {
  PRequestsPSemanticTokens requests;
  // The two members take different kinds of alternative: true can only be the bool, and an object
  // only the record.
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"range": true, "full": {"delta": true}})", &requests), nullptr);
  // `As` is checked for null before it is dereferenced, since it yields null when the union holds
  // another type.
  ASSERT_NE(requests.Range.Value.As<bool>(), nullptr);
  EXPECT_TRUE(*requests.Range.Value.As<bool>());
  ASSERT_NE(requests.Full.Value.As<FFullPRequests>(), nullptr);
  EXPECT_TRUE(requests.Full.Value.As<FFullPRequests>()->Delta);
  // The same object is read again, so the bool held from the first read must give way to the
  // record.
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"range": {}})", &requests), nullptr);
  EXPECT_NE(requests.Range.Value.As<FRangePRequests>(), nullptr);

  // Null clears the record held from the previous read instead of leaving it in place, and the nil
  // union is written back as null.
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"range": null})", &requests), nullptr);
  EXPECT_TRUE(requests.Range.Value.IsNil());
  EXPECT_EQ(Written(requests.Range), "null");

  InitializeParams params;
  // "yes" is neither a record nor a bool. The failure arises four objects down, yet its text
  // reaches the caller without any path or prefix added.
  Error err = encoding::JSONUnmarshal(
      R"({"capabilities": {"textDocument": {"semanticTokens": {"requests": {"full": "yes"}}}}})", &params);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "unmarshal failed to match one of [FFullPRequests bool]");

  // The first record alternative ignores the members it does not declare.
  ServerCapabilities caps;
  // These members belong to the registration form, but the plain options are tried first and
  // accept the object.
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"declarationProvider": {"id": "d", "documentSelector": []}})", &caps), nullptr);
  ASSERT_TRUE(caps.DeclarationProvider);
  EXPECT_NE(caps.DeclarationProvider->Value.As<DeclarationOptions>(), nullptr);
  // "id" and "documentSelector" are lost on the way: the chosen alternative has nowhere to keep
  // them, so writing it back gives an empty object.
  EXPECT_EQ(Written(*caps.DeclarationProvider), "{}");
  // A member of a kind the first alternative cannot take fails the later ones too,
  // which declare it as well.
  EXPECT_EQ(ReadError<ServerCapabilities>(R"({"diagnosticProvider": {"workDoneProgress": 1, "id": "x"}})"),
            "unmarshal failed to match one of [DiagnosticOptions DiagnosticRegistrationOptions]");
  // Text fits neither the options record nor the bool, so the whole read fails.
  ASSERT_NE(encoding::JSONUnmarshal(R"({"hoverProvider": "yes"})", &caps), nullptr);

  ServerCapabilities absent;
  // This union sits in an optional, and null leaves the optional empty. That differs from
  // `requests.Range` above, which is always present and becomes a nil union.
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"hoverProvider": null})", &absent), nullptr);
  EXPECT_FALSE(absent.HoverProvider);
}

// Distinguishes an absent optional, a present but nil union, and a union holding a value, then
// checks how required and optional members are written when empty.
TEST(ProtocolTest, WritesUnionsAndOptionalMembersAsTheProtocolDoes) {
  ServerCapabilities caps;
  EXPECT_EQ(Written(caps), "{}");
  // Engaging the optional without giving it a value is enough to write the key, with null as its
  // value.
  caps.HoverProvider.emplace();
  EXPECT_EQ(Written(caps), R"({"hoverProvider":null})");
  caps.HoverProvider->Value = true;
  EXPECT_EQ(Written(caps), R"({"hoverProvider":true})");
  // A record with nothing set is still written as "{}", because the optional around it is engaged.
  caps.HoverProvider->Value = HoverOptions{};
  EXPECT_EQ(Written(caps), R"({"hoverProvider":{}})");
  // The union's Value takes an int without complaint; the check against the alternatives comes
  // only when it is written.
  caps.HoverProvider->Value = 3;
  // Called directly, the union reports the bare reason. Through JSONMarshal, as in the next check,
  // the same reason is wrapped with the name of the type that failed.
  EXPECT_EQ(caps.HoverProvider->MarshalJSON().err->Text(),
            "type lsp.Or_ServerCapabilities_hoverProvider not one of [HoverOptions bool]");
  EXPECT_EQ(Written(caps),
            "error: json: error calling MarshalJSON for type lsp.Or_ServerCapabilities_hoverProvider: type "
            "lsp.Or_ServerCapabilities_hoverProvider not one of [HoverOptions bool]");

  // The version is left at its default and omitted, while the required diagnostics list is written
  // as "[]" even though it is empty.
  PublishDiagnosticsParams published{.Uri = DocumentURI("file:///a.go")};
  EXPECT_EQ(Written(published), R"({"uri":"file:///a.go","diagnostics":[]})");
  EXPECT_EQ(Written(ConfigurationParams{}), R"({"items":[]})");
  EXPECT_EQ(Written(ExecuteCommandOptions{}), R"({"commands":[]})");
  // Has no required member, so nothing is left to write.
  EXPECT_EQ(Written(CodeLensOptions{}), "{}");

  // The text is optional and must keep "not sent" apart from "sent but empty": without the key it
  // has no value, and with "" it holds an empty string.
  DidSaveTextDocumentParams saved;
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"textDocument": {"uri": "file:///a.go"}})", &saved), nullptr);
  EXPECT_FALSE(saved.Text.has_value());
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"textDocument": {"uri": "file:///a.go"}, "text": ""})", &saved), nullptr);
  EXPECT_EQ(saved.Text, std::optional<std::string>(""));
}

// Records are filled by position, so moving a member in a record's definition breaks the
// initialisers here or the expected strings.
TEST(ProtocolTest, WritesEveryRecordWithItsMembersInOrder) {
  Range range{{1, 2}, {3, 4}};
  const std::string rangeJSON = R"({"start":{"line":1,"character":2},"end":{"line":3,"character":4}})";

  ServerCapabilities caps;
  caps.PositionEncoding = "utf-16";
  caps.TextDocumentSync = TextDocumentSyncOptions{true, TextDocumentSyncKind::Full, true, true, SaveOptions{true}};
  // The empty selector is a required list and appears as "[]" in the result.
  caps.NotebookDocumentSync.emplace().Value = NotebookDocumentSyncOptions{{}, true};
  // The last braces fill a nested part whose workDoneProgress is written flat, next to the
  // completion options' own keys, not as an object of its own.
  caps.CompletionProvider = CompletionOptions{{"."}, {";"}, true, PCompletionItemPCompletionProvider{true}, {true}};
  caps.HoverProvider.emplace().Value = true;
  // Here the same nested part is left empty, and workDoneProgress disappears from the output.
  caps.SignatureHelpProvider = SignatureHelpOptions{{"("}, {","}, {}};
  caps.DeclarationProvider.emplace().Value = true;
  caps.DefinitionProvider.emplace().Value = true;
  caps.TypeDefinitionProvider.emplace().Value = true;
  caps.ImplementationProvider.emplace().Value = true;
  caps.ReferencesProvider.emplace().Value = true;
  caps.DocumentHighlightProvider.emplace().Value = true;
  caps.DocumentSymbolProvider.emplace().Value = true;
  caps.CodeActionProvider = true;
  caps.CodeLensProvider = CodeLensOptions{true, {true}};
  caps.DocumentLinkProvider = DocumentLinkOptions{true, {}};
  caps.ColorProvider.emplace().Value = true;
  caps.WorkspaceSymbolProvider.emplace().Value = true;
  caps.DocumentFormattingProvider.emplace().Value = true;
  caps.DocumentRangeFormattingProvider.emplace().Value = true;
  caps.DocumentOnTypeFormattingProvider = DocumentOnTypeFormattingOptions{"}", {"\n"}};
  caps.RenameProvider = true;
  caps.FoldingRangeProvider.emplace().Value = true;
  caps.SelectionRangeProvider.emplace().Value = true;
  caps.ExecuteCommandProvider = ExecuteCommandOptions{{"a"}, {true}};
  caps.CallHierarchyProvider.emplace().Value = true;
  caps.LinkedEditingRangeProvider.emplace().Value = true;
  caps.SemanticTokensProvider = true;
  caps.MonikerProvider.emplace().Value = true;
  caps.TypeHierarchyProvider.emplace().Value = true;
  caps.InlineValueProvider.emplace().Value = true;
  caps.InlayHintProvider = true;
  // The false for workspaceDiagnostics is expected in the output, since a required bool is written
  // whatever its value. The unset workDoneProgress after it is omitted.
  caps.DiagnosticProvider.emplace().Value = DiagnosticOptions{"d", true, false, {}};
  caps.InlineCompletionProvider.emplace().Value = true;
  // FileOperationOptions is engaged but has nothing set, so it is expected as "{}" and not left
  // out.
  caps.Workspace = Workspace6Gn{WorkspaceFolders5Gn{true, "n"}, FileOperationOptions{}};
  caps.Experimental = std::string("x");
  InitializeResult result{caps, PServerInfoMsg_initialize{"server", "1"}};
  // The adjacent raw literals join into one string without spaces or line breaks, and must match
  // the output byte for byte.
  EXPECT_EQ(
      Written(result),
      R"({"capabilities":{"positionEncoding":"utf-16","textDocumentSync":{"openClose":true,"change":1,"willSave":true,)"
      R"("willSaveWaitUntil":true,"save":{"includeText":true}},"notebookDocumentSync":{"notebookSelector":[],"save":true},)"
      R"("completionProvider":{"triggerCharacters":["."],"allCommitCharacters":[";"],"resolveProvider":true,)"
      R"("completionItem":{"labelDetailsSupport":true},"workDoneProgress":true},"hoverProvider":true,)"
      R"("signatureHelpProvider":{"triggerCharacters":["("],"retriggerCharacters":[","]},"declarationProvider":true,)"
      R"("definitionProvider":true,"typeDefinitionProvider":true,"implementationProvider":true,"referencesProvider":true,)"
      R"("documentHighlightProvider":true,"documentSymbolProvider":true,"codeActionProvider":true,)"
      R"("codeLensProvider":{"resolveProvider":true,"workDoneProgress":true},"documentLinkProvider":{"resolveProvider":true},)"
      R"("colorProvider":true,"workspaceSymbolProvider":true,"documentFormattingProvider":true,)"
      R"("documentRangeFormattingProvider":true,"documentOnTypeFormattingProvider":{"firstTriggerCharacter":"}",)"
      R"("moreTriggerCharacter":["\n"]},"renameProvider":true,"foldingRangeProvider":true,"selectionRangeProvider":true,)"
      R"("executeCommandProvider":{"commands":["a"],"workDoneProgress":true},"callHierarchyProvider":true,)"
      R"("linkedEditingRangeProvider":true,"semanticTokensProvider":true,"monikerProvider":true,"typeHierarchyProvider":true,)"
      R"("inlineValueProvider":true,"inlayHintProvider":true,"diagnosticProvider":{"identifier":"d",)"
      R"("interFileDependencies":true,"workspaceDiagnostics":false},"inlineCompletionProvider":true,)"
      R"("workspace":{"workspaceFolders":{"supported":true,"changeNotifications":"n"},"fileOperations":{}},)"
      R"("experimental":"x"},"serverInfo":{"name":"server","version":"1"}})");

  // The argument is raw JSON and is written as it stands, not as a quoted string, while the data
  // member holds a string and is quoted.
  CodeLens lens{range, Command{"t", "c", {encoding::RawMessage{"{\"a\":1}"}}}, std::string("d")};
  EXPECT_EQ(Written(lens), R"({"range":)" + rangeJSON + R"(,"command":{"title":"t","command":"c","arguments":[{"a":1}]},"data":"d"})");
  EXPECT_EQ(Written(Location{DocumentURI("file:///a"), range}), R"({"uri":"file:///a","range":)" + rangeJSON + "}");

  // Sets every member once: the enumerations must come out as numbers (severity 2, tag 1), and the
  // raw data as the array [1].
  Diagnostic d{range, DiagnosticSeverity::SeverityWarning, std::string("c"), CodeDescription{URI("https://x")}, "s", "m",
               {DiagnosticTag::Unnecessary}, {DiagnosticRelatedInformation{Location{DocumentURI("u"), range}, "r"}},
               encoding::RawMessage{"[1]"}};
  // A version of 2 is written, whereas the default version in the earlier test was omitted.
  PublishDiagnosticsParams published{DocumentURI("file:///a"), 2, {d}};
  EXPECT_EQ(Written(published),
            R"({"uri":"file:///a","version":2,"diagnostics":[{"range":)" + rangeJSON +
                R"(,"severity":2,"code":"c","codeDescription":{"href":"https://x"},"source":"s","message":"m","tags":[1],)"
                R"("relatedInformation":[{"location":{"uri":"u","range":)" + rangeJSON +
                R"(},"message":"r"}],"data":[1]}]})");

  EXPECT_EQ(Written(ShowMessageParams{MessageType::Error, "m"}), R"({"type":1,"message":"m"})");
  EXPECT_EQ(Written(WorkDoneProgressCreateParams{std::string("t")}), R"({"token":"t"})");
  // The progress value can hold any record and is written by the type it holds, here with all of
  // its members set.
  EXPECT_EQ(Written(ProgressParams{std::string("t"), WorkDoneProgressBegin{"begin", "x", true, "m", 5}}),
            R"({"token":"t","value":{"kind":"begin","title":"x","cancellable":true,"message":"m","percentage":5}})");
  // Without the optional arguments, cancellable, message and percentage are omitted instead of
  // being written as false, "" and 0.
  EXPECT_EQ(Written(WorkDoneProgressBegin{"begin", "x"}), R"({"kind":"begin","title":"x"})");
  EXPECT_EQ(Written(WorkDoneProgressEnd{"end", "m"}), R"({"kind":"end","message":"m"})");
  // The second item's empty scope is left out, but the item keeps its place in the list.
  EXPECT_EQ(Written(ConfigurationParams{{ConfigurationItem{"s", "kelvatrix"}, ConfigurationItem{"", "k"}}}),
            R"({"items":[{"scopeUri":"s","section":"kelvatrix"},{"section":"k"}]})");
}

// Covers input that differs from the plain case: null for a number, undeclared members, escaped
// URIs, and values kept as raw JSON.
TEST(ProtocolTest, ReadsTheMessagesTheServerServes) {
  InitializeParams init;
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"processId": null, "clientInfo": {"name": "n", "version": "v"},
      "rootUri": "file:///w", "initializationOptions": {"a": 1}, "trace": "off", "workDoneToken": "t",
      "workspaceFolders": [{"uri": "file://host/c%3A/x", "name": "w"}], "unknown": {"deep": [1]}})",
                                    &init),
            nullptr);
  // The null process ID is not an error and leaves the number at 0.
  EXPECT_EQ(init.XInitializeParams.ProcessId, 0);
  EXPECT_EQ(init.XInitializeParams.ClientInfo->Name, "n");
  EXPECT_EQ(init.XInitializeParams.RootUri, "file:///w");
  EXPECT_EQ(init.XInitializeParams.Trace, std::optional<std::string>("off"));
  EXPECT_FALSE(init.XInitializeParams.InitializationOptions.IsNil());
  ASSERT_EQ(init.WorkspaceFoldersInitializeParams.WorkspaceFolders.size(), 1u);
  EXPECT_EQ(init.WorkspaceFoldersInitializeParams.WorkspaceFolders[0].Uri, "file:///host/c:/x");

  // Member names match without regard to case; a kind mismatch fails the read.
  ExecuteCommandParams command;
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"COMMAND": "c", "arguments": [{"x": [1, {}]}, "s"]})", &command), nullptr);
  EXPECT_EQ(command.Command, "c");
  ASSERT_EQ(command.Arguments.size(), 2u);
  // Arguments keep their source text, inner spaces included, so they can be decoded later once the
  // command is known.
  EXPECT_EQ(command.Arguments[0].text, R"({"x": [1, {}]})");
  EXPECT_NE(encoding::JSONUnmarshal(R"({"command": true})", &command), nullptr);
  WorkspaceFolder folder;
  // "%zz" is no valid percent escape, so the folder's URI fails and the read fails with it.
  EXPECT_NE(encoding::JSONUnmarshal(R"({"uri": "file:///%zz"})", &folder), nullptr);
}

// What real clients send: Debian's neovim 0.7.2 (captured), and every capability.
TEST(ProtocolTest, ReadsTheInitializeParametersOfRealClients) {
  // The path starts at the source directory, so the test does not depend on where it is run from.
  std::string dir = std::string(KVX_SOURCE_DIR) + "/src/cmd/kelvatrix-local/language-server/lsp/testdata/";
  auto neovim = osutils::ReadFile(dir + "neovim-0.7.2-initialize.json");
  ASSERT_EQ(neovim.Err, nullptr);
  InitializeParams params;
  Error err = encoding::JSONUnmarshal(neovim.Bytes, &params);
  // The streamed text is evaluated only if the assertion fails, so `err` is not dereferenced when
  // it is null.
  ASSERT_EQ(err, nullptr) << err->Text();
  EXPECT_EQ(params.XInitializeParams.ClientInfo->Name, "Neovim");
  EXPECT_EQ(params.XInitializeParams.RootUri, "file:///tmp/nvcap/ws");
  // Asserted, not just expected, because the next line reaches through this optional.
  ASSERT_TRUE(params.XInitializeParams.Capabilities.TextDocument);
  EXPECT_TRUE(params.XInitializeParams.Capabilities.TextDocument->Synchronization->DidSave);
  // With `at`, an empty folder list throws and fails the test instead of reading out of bounds.
  EXPECT_EQ(params.WorkspaceFoldersInitializeParams.WorkspaceFolders.at(0).Uri, "file:///tmp/nvcap/ws");

  auto full = osutils::ReadFile(dir + "full-capabilities.json");
  ASSERT_EQ(full.Err, nullptr);
  InitializeParams all;
  err = encoding::JSONUnmarshal(full.Bytes, &all);
  ASSERT_EQ(err, nullptr) << err->Text();
  const ClientCapabilities& caps = all.XInitializeParams.Capabilities;
  EXPECT_TRUE(caps.Workspace->FileOperations->WillDelete);
  // The JSON number 2 must arrive as the named value AdjustIndentation.
  EXPECT_EQ(caps.TextDocument->Completion->InsertTextMode, InsertTextMode::AdjustIndentation);
  EXPECT_EQ(caps.TextDocument->Rename->PrepareSupportDefaultBehavior, PrepareSupportDefaultBehavior::Identifier);
  EXPECT_EQ(caps.TextDocument->SemanticTokens->Formats, List<TokenFormat>{"relative"});
  // The file gives "full" as an object, so the record alternative is held and not the bool.
  EXPECT_NE(caps.TextDocument->SemanticTokens->Requests.Full.Value.As<FFullPRequests>(), nullptr);
  // Only the number of kinds is checked, not their names.
  EXPECT_EQ(caps.TextDocument->CodeAction->CodeActionLiteralSupport->CodeActionKind.ValueSet.size(), 8u);
  EXPECT_EQ(caps.General->Markdown->AllowedTags, (std::vector<std::string>{"b", "code"}));
  EXPECT_TRUE(caps.NotebookDocument->Synchronization.ExecutionSummarySupport);
  EXPECT_EQ(caps.Window->ShowDocument->Support, true);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
