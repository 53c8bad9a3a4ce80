#pragma once
// `rules`: the lint's 43 style rules in their fixed order, and the errors that
// rules raise.

#include <array>
#include <span>
#include <string_view>

#include "model/errors/error.h"
#include "scripts/kelvatrix-lint/golang/rule.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// A file-level rule was handed a node other than a file's root.
extern const Error ErrNotAnASTFile;
/// The import-grouping rule cannot classify imports without the root package.
extern const Error ErrConfigurationRootPackageIsEmpty;
/// A length or capacity comparison of a call that is neither.
extern const Error ErrUnknownKind;

/// Comment prefixes whose comments the comment and documentation rules leave alone.
extern const std::array<std::string_view, 5> commentPrefixWhitelist;
/// Whether a comment's text begins with one of `commentPrefixWhitelist`.
bool IsWhitelistedComment(std::string_view text);

/// The rules in the order their tasks start for a file.
std::span<const RuleEntry> rules();

// The rules, one function each (comment_rules.cpp, documentation_rules.cpp,
// call_rules.cpp, comparison_rules.cpp, declaration_rules.cpp and the layout and
// import rule files; the ones not built yet walk without a finding).
bool AttributeQuotes(const Pass& pass, const ast::Node& node);
bool BeginningOfComment(const Pass& pass, const ast::Node& node);
bool CodeTagFormatting(const Pass& pass, const ast::Node& node);
bool CommentsMustStartWithUpperCaseLetter(const Pass& pass, const ast::Node& node);
bool DeclarationDocumentation(const Pass& pass, const ast::Node& node);
bool DeclarationsShareType(const Pass& pass, const ast::Node& node);
bool DefaultCaseClauseShouldBeLastCaseClause(const Pass& pass, const ast::Node& node);
bool DocumentationMustStartWithName(const Pass& pass, const ast::Node& node);
bool DocumentationNewLines(const Pass& pass, const ast::Node& node);
bool DoNotAllocateEmptySlice(const Pass& pass, const ast::Node& node);
bool EmbeddedStructsShouldBeFirstGroup(const Pass& pass, const ast::Node& node);
bool EmptyLineBeforeSomeStatements(const Pass& pass, const ast::Node& node);
bool EmptyLines(const Pass& pass, const ast::Node& node);
bool ErrorsCreation(const Pass& pass, const ast::Node& node);
bool ForbiddenPackages(const Pass& pass, const ast::Node& node);
bool ForbiddenTestingPackages(const Pass& pass, const ast::Node& node);
bool FormatCalls(const Pass& pass, const ast::Node& node);
bool FormattingOfCompositeLiterals(const Pass& pass, const ast::Node& node);
bool FunctionParametersShouldBeNamed(const Pass& pass, const ast::Node& node);
bool InconsistentEnumTypes(const Pass& pass, const ast::Node& node);
bool InterfaceMethods(const Pass& pass, const ast::Node& node);
bool IssueURLNotAtTheEnd(const Pass& pass, const ast::Node& node);
bool IssueURLWithoutCodeTags(const Pass& pass, const ast::Node& node);
bool LenCapComparison(const Pass& pass, const ast::Node& node);
bool MarkUnnecessaryPrintfs(const Pass& pass, const ast::Node& node);
bool NilCheckBeforeLengthCheck(const Pass& pass, const ast::Node& node);
bool NoAssertEqualValues(const Pass& pass, const ast::Node& node);
bool NoAssertNilForErrors(const Pass& pass, const ast::Node& node);
bool NoImplicitArgumentsForReturnStatement(const Pass& pass, const ast::Node& node);
bool NoNewLineAfterAssignOperator(const Pass& pass, const ast::Node& node);
bool PackageName(const Pass& pass, const ast::Node& node);
bool PreventYodaConditions(const Pass& pass, const ast::Node& node);
bool PrintAndPrintlnAreForDebuggingOnly(const Pass& pass, const ast::Node& node);
bool RegexShouldUseARawStringLiteral(const Pass& pass, const ast::Node& node);
bool ReverseLoopCondition(const Pass& pass, const ast::Node& node);
bool SpacesOfComment(const Pass& pass, const ast::Node& node);
bool TemporaryDirectoryInTestFile(const Pass& pass, const ast::Node& node);
bool ThreeImportGroups(const Pass& pass, const ast::Node& node);
bool UnnecessaryMakes(const Pass& pass, const ast::Node& node);
bool UnnecessaryParenthesis(const Pass& pass, const ast::Node& node);
bool UseAnyForEmptyInterface(const Pass& pass, const ast::Node& node);
bool UseAtoiForParseInt(const Pass& pass, const ast::Node& node);
bool UseBytesStringsReplaceAll(const Pass& pass, const ast::Node& node);

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
