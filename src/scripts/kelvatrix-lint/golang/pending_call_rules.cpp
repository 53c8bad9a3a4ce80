/*
 * Fills the places of the pending rules with functions that have the signature of Rule, look at
 * neither the pass nor the node, and return true. Because they reach neither Report nor Fail, the
 * Findings of their tasks get no problem and no error from them. The table in rules() takes their
 * addresses, so each name and signature here has to stay in step with that table.
 */
#include "scripts/kelvatrix-lint/golang/rules.h"

// Call, comparison and declaration rules whose checks are not built yet: they walk the whole file and
// report nothing, so that the table and the order of the tasks stay complete.
namespace kelvatrix::scripts::kelvatrix_lint::golang {

// True sends the walk on into the node's children. The file's root is the first node visited, so a
// plain false would end the walk right there, and a check added to one of these bodies would never
// see a declaration.
bool DeclarationsShareType(const Pass&, const ast::Node&) { return true; }
bool DefaultCaseClauseShouldBeLastCaseClause(const Pass&, const ast::Node&) { return true; }
bool DoNotAllocateEmptySlice(const Pass&, const ast::Node&) { return true; }
bool ErrorsCreation(const Pass&, const ast::Node&) { return true; }
bool FormatCalls(const Pass&, const ast::Node&) { return true; }
bool FunctionParametersShouldBeNamed(const Pass&, const ast::Node&) { return true; }
bool InconsistentEnumTypes(const Pass&, const ast::Node&) { return true; }
bool LenCapComparison(const Pass&, const ast::Node&) { return true; }
bool MarkUnnecessaryPrintfs(const Pass&, const ast::Node&) { return true; }
bool NilCheckBeforeLengthCheck(const Pass&, const ast::Node&) { return true; }
bool NoAssertEqualValues(const Pass&, const ast::Node&) { return true; }
bool NoAssertNilForErrors(const Pass&, const ast::Node&) { return true; }
bool NoImplicitArgumentsForReturnStatement(const Pass&, const ast::Node&) { return true; }
bool PreventYodaConditions(const Pass&, const ast::Node&) { return true; }
bool PrintAndPrintlnAreForDebuggingOnly(const Pass&, const ast::Node&) { return true; }
bool RegexShouldUseARawStringLiteral(const Pass&, const ast::Node&) { return true; }
bool ReverseLoopCondition(const Pass&, const ast::Node&) { return true; }
bool UnnecessaryMakes(const Pass&, const ast::Node&) { return true; }
bool UnnecessaryParenthesis(const Pass&, const ast::Node&) { return true; }
bool UseAnyForEmptyInterface(const Pass&, const ast::Node&) { return true; }
bool UseAtoiForParseInt(const Pass&, const ast::Node&) { return true; }
bool UseBytesStringsReplaceAll(const Pass&, const ast::Node&) { return true; }

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
