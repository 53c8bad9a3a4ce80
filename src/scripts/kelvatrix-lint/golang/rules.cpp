/*
 * Binds the name of each rule to its function in one table and defines three shared error values.
 * Callers get the table as a span through rules(), and can pick an entry by its name or pass a
 * part of the table on. A rule becomes part of the table by a function with the signature of Rule
 * and an entry here; the function alone has no effect on it.
 */
#include "scripts/kelvatrix-lint/golang/rules.h"

#include <array>

namespace kelvatrix::scripts::kelvatrix_lint::golang {

// These are initialised at program start, and the order between source files is unspecified, so
// static initialisers elsewhere must not rely on them.
const Error ErrNotAnASTFile = NewError("node is not an AST file");
const Error ErrConfigurationRootPackageIsEmpty = NewError("root package for Go application is not set");
const Error ErrUnknownKind = NewError("unknown kind");

std::span<const RuleEntry> rules() {
  // Built on the first call and kept until the program ends, which keeps the returned span and its
  // entries valid for callers. The array takes its size from the list, so a new entry needs no
  // count. Entries are in alphabetical order without regard to case, which puts
  // `DocumentationNewLines` before `DoNotAllocateEmptySlice`. Names are matched exactly by lookups
  // such as RuleNamed in the test support, so renaming one here breaks them.
  static const std::array table{
      RuleEntry{"AttributeQuotes", AttributeQuotes},
      RuleEntry{"BeginningOfComment", BeginningOfComment},
      RuleEntry{"CodeTagFormatting", CodeTagFormatting},
      RuleEntry{"CommentsMustStartWithUpperCaseLetter", CommentsMustStartWithUpperCaseLetter},
      RuleEntry{"DeclarationDocumentation", DeclarationDocumentation},
      RuleEntry{"DeclarationsShareType", DeclarationsShareType},
      RuleEntry{"DefaultCaseClauseShouldBeLastCaseClause", DefaultCaseClauseShouldBeLastCaseClause},
      RuleEntry{"DocumentationMustStartWithName", DocumentationMustStartWithName},
      RuleEntry{"DocumentationNewLines", DocumentationNewLines},
      RuleEntry{"DoNotAllocateEmptySlice", DoNotAllocateEmptySlice},
      RuleEntry{"EmbeddedStructsShouldBeFirstGroup", EmbeddedStructsShouldBeFirstGroup},
      RuleEntry{"EmptyLineBeforeSomeStatements", EmptyLineBeforeSomeStatements},
      RuleEntry{"EmptyLines", EmptyLines},
      RuleEntry{"ErrorsCreation", ErrorsCreation},
      RuleEntry{"ForbiddenPackages", ForbiddenPackages},
      RuleEntry{"ForbiddenTestingPackages", ForbiddenTestingPackages},
      RuleEntry{"FormatCalls", FormatCalls},
      RuleEntry{"FormattingOfCompositeLiterals", FormattingOfCompositeLiterals},
      RuleEntry{"FunctionParametersShouldBeNamed", FunctionParametersShouldBeNamed},
      RuleEntry{"InconsistentEnumTypes", InconsistentEnumTypes},
      RuleEntry{"InterfaceMethods", InterfaceMethods},
      RuleEntry{"IssueURLNotAtTheEnd", IssueURLNotAtTheEnd},
      RuleEntry{"IssueURLWithoutCodeTags", IssueURLWithoutCodeTags},
      RuleEntry{"LenCapComparison", LenCapComparison},
      RuleEntry{"MarkUnnecessaryPrintfs", MarkUnnecessaryPrintfs},
      RuleEntry{"NilCheckBeforeLengthCheck", NilCheckBeforeLengthCheck},
      RuleEntry{"NoAssertEqualValues", NoAssertEqualValues},
      RuleEntry{"NoAssertNilForErrors", NoAssertNilForErrors},
      RuleEntry{"NoImplicitArgumentsForReturnStatement", NoImplicitArgumentsForReturnStatement},
      RuleEntry{"NoNewLineAfterAssignOperator", NoNewLineAfterAssignOperator},
      RuleEntry{"PackageName", PackageName},
      RuleEntry{"PreventYodaConditions", PreventYodaConditions},
      RuleEntry{"PrintAndPrintlnAreForDebuggingOnly", PrintAndPrintlnAreForDebuggingOnly},
      RuleEntry{"RegexShouldUseARawStringLiteral", RegexShouldUseARawStringLiteral},
      RuleEntry{"ReverseLoopCondition", ReverseLoopCondition},
      RuleEntry{"SpacesOfComment", SpacesOfComment},
      RuleEntry{"TemporaryDirectoryInTestFile", TemporaryDirectoryInTestFile},
      RuleEntry{"ThreeImportGroups", ThreeImportGroups},
      RuleEntry{"UnnecessaryMakes", UnnecessaryMakes},
      RuleEntry{"UnnecessaryParenthesis", UnnecessaryParenthesis},
      RuleEntry{"UseAnyForEmptyInterface", UseAnyForEmptyInterface},
      RuleEntry{"UseAtoiForParseInt", UseAtoiForParseInt},
      RuleEntry{"UseBytesStringsReplaceAll", UseBytesStringsReplaceAll},
  };
  // Converts to a span that views the static array; no entry is copied.
  return table;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
