/*
 * Keeps two lists as macros that take another macro X and apply it to each name and text; whoever
 * expands a list chooses what an entry turns into. Here the error list becomes declarations and
 * the exception list becomes string constants, while the source file that defines the errors
 * expands the same lists again for definitions and lookup tables. A new entry therefore needs one
 * new line in a list. Code compares errors through the named values, whereas runtime exceptions
 * are plain texts that can be mapped back to their names.
 */
#pragma once
// The catalogue of named error values shared by every subsystem, and the texts of the
// runtime exceptions that explored programs raise. Each list below is the one place
// where these names and messages are written; everything else is derived from it.

#include <span>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix {

// X(name, message) for every named error value, grouped by theme.
#define KVX_ERROR_CATALOGUE(X) \
  /* Structure and verification of the syntax tree (56) */ \
  X(ErrAnnotationsShouldBeNilIfEmpty, "annotations should be nil if there are none") \
  X(ErrCallAmbiguous, "call is ambiguous") \
  X(ErrCallHasIncorrectAmountOfParameters, "call has incorrect amount of parameters") \
  X(ErrCallHasIncorrectAmountOfTypeParameters, "call has incorrect amount of type parameters") \
  X(ErrCallsShouldBeNilIfEmpty, "calls should be nil if there are no calls") \
  X(ErrCannotCallMethodAsFunction, "cannot call method as function") \
  X(ErrCatchShouldBeNilIfEmpty, "catch should be nil if there is no catch block") \
  X(ErrCyclicDependency, "illegal cyclic dependency") \
  X(ErrDefaultClauseMustHaveNilExpressions, "default clause must have a nil expressions list") \
  X(ErrDuplicatePackage, "duplicate package") \
  X(ErrEmptyButNotNil, "empty slice/map is not nil") \
  X(ErrEmptyExpressions, "list of expressions is allocated but empty") \
  X(ErrEmptyStack, "calling stack is empty") \
  X(ErrEnsureNotNilOfNonNilableExpression, "do not ensure a non-nilable expression to be not nil") \
  X(ErrExpressionCantBeVoidMethod, "void method can't be used as expression") \
  X(ErrFunctionNotConcrete, "function expression cannot be used as function type") \
  X(ErrFunctionTypeCantHaveBody, "a function that is specified as type cannot have a body") \
  X(ErrFunctionTypeCantHaveOtherModifiers, "a function that is specified as type cannot have other modifiers") \
  X(ErrImplementsShouldBeNilIfEmpty, "implements should be nil if there is no implements") \
  X(ErrImportedNodeIsNotStatic, "imported node is not static") \
  X(ErrIncorrectAmountOfReturnArguments, "incorrect amount of return arguments") \
  X(ErrIncorrectAmountOfTypeParameters, "incorrect amount of type parameters") \
  X(ErrInheritsIsCyclic, "inheritance is cyclic") \
  X(ErrInheritsShouldBeNilIfEmpty, "inherits should be nil if there is no inheritance") \
  X(ErrInitializerCannotTakeArgumentOrReturn, "an initializer cannot take arguments or return values") \
  X(ErrInvalidAST, "invalid AST") \
  X(ErrInvalidArrayCreationExpression, "neither dimension nor initializer specified") \
  X(ErrInvalidArraySize, "invalid array size") \
  X(ErrInvalidVariadicParameterPosition, "variadic parameter must be last in parameter list") \
  X(ErrLiteralHasDifferentSize, "literal has different size than its type") \
  X(ErrMisplacedFunctionDeclaration, "an inlined function declaration was used where only lambdas or references to functions are allowed") \
  X(ErrMixedNotation, "mixed notation in composite literal") \
  X(ErrMixedReturnArguments, "mixed named and unnamed return arguments") \
  X(ErrNameAlreadyDefined, "name is already defined") \
  X(ErrNativeWithBody, "native declarations cannot have a body") \
  X(ErrNotTheSameIndexType, "expression does not have the same type as the targeted index type") \
  X(ErrNotTheSameSize, "not the same size") \
  X(ErrNotTheSameType, "not all elements have the same type") \
  X(ErrOnlyOneDefaultClauseAllowed, "only one default clause allowed") \
  X(ErrOptimizationCausedInvalidAST, "AST invalid after optimization") \
  X(ErrParametersShouldBeNilIfEmpty, "parameters should be nil if there are no parameters") \
  X(ErrRedeclaredNameOfFunctionVariable, "redeclared name of a function's receiver, parameters or return arguments") \
  X(ErrReturnsShouldBeNilIfEmpty, "return arguments should be nil if there are no return arguments") \
  X(ErrScopeLeak, "scope leak") \
  X(ErrSelfReferentialTypeReference, "type reference that must not be added to the scope referring to its own name") \
  X(ErrSingleAssignmentShouldBeAssignmentExpression, "use an expression assignment instead of statement assignment when assigning a single value") \
  X(ErrStatementBlockIsNil, "statement block is nil") \
  X(ErrStatementReturnMustBeLastStatement, "return statement must be the last statement") \
  X(ErrSubPackageCannotBeDeclaredInPackage, "a subpackage cannot be declared in another package but only in the symbol table") \
  X(ErrThrowsShouldBeNilIfEmpty, "throws should be nil if there are no expected exceptions") \
  X(ErrTypeDoesNotSupportNilValues, "type does not support nil values") \
  X(ErrTypeGenericParameterNotConcrete, "generic parameter types are not concrete types") \
  X(ErrTypeHasPrimitiveWithSizeZero, "type contains a primitive type with a size of zero that cannot have a size of zero, i.e. types such as characters, floats, and integers") \
  X(ErrTypeParametersShouldBeNilIfEmpty, "type parameters should be nil if there are no type parameters") \
  X(ErrUnusedExpression, "unused expression") \
  X(ErrWrongPhaseFunctionDeclarations, "function declarations should be added in the \"resolve types\" phase instead of the \"signature\" phase of the transpiler") \
  /* Missing parts (25) */ \
  X(ErrMissingBody, "missing body") \
  X(ErrMissingBodyOrAbstractModifier, "missing body or abstract modifier") \
  X(ErrMissingCatchOrFinally, "either catch or finally must be defined") \
  X(ErrMissingCondition, "missing condition") \
  X(ErrMissingContextObject, "context object missing") \
  X(ErrMissingDefaultValueForFinalStaticMember, "missing default value for final static member") \
  X(ErrMissingEnumCompanion, "missing enum companion") \
  X(ErrMissingEnumCompanionFunction, "missing enum companion function") \
  X(ErrMissingExpression, "missing expression") \
  X(ErrMissingField, "missing field") \
  X(ErrMissingFileOrigin, "missing file origin") \
  X(ErrMissingIndexType, "missing index type") \
  X(ErrMissingInherits, "missing inherits type") \
  X(ErrMissingKey, "missing key") \
  X(ErrMissingLength, "missing length") \
  X(ErrMissingName, "missing name") \
  X(ErrMissingOuterClass, "missing outer class") \
  X(ErrMissingPackage, "package is empty for this file even though it is in a directory") \
  X(ErrMissingReceiver, "missing receiver") \
  X(ErrMissingReturnStatement, "missing return statement") \
  X(ErrMissingReturnType, "missing return type") \
  X(ErrMissingType, "missing type") \
  X(ErrMissingTypeParameters, "missing type parameters") \
  X(ErrMissingValue, "missing value") \
  X(ErrMissingVariadicParameter, "variable arity parameter is missing") \
  /* Wrong kind of node, type or value (41) */ \
  X(ErrNotABooleanType, "not a boolean type") \
  X(ErrNotABooleanValue, "not a boolean value") \
  X(ErrNotACall, "not a call") \
  X(ErrNotACatch, "not a catch") \
  X(ErrNotAClassOrInterfaceType, "not a class or interface type") \
  X(ErrNotAClauseCase, "not a case clause") \
  X(ErrNotADeclaration, "not a declaration") \
  X(ErrNotAFunction, "not a function declaration") \
  X(ErrNotAFunctionalInterface, "not a functional interface") \
  X(ErrNotAKeyValueExpression, "not a key-value expression") \
  X(ErrNotALiteral, "not a literal") \
  X(ErrNotALiteralComposite, "not a composite literal") \
  X(ErrNotAMethod, "not a method") \
  X(ErrNotAMockEntry, "not a mock entry") \
  X(ErrNotAPackage, "not a package") \
  X(ErrNotAPathOffset, "path offset is not correct") \
  X(ErrNotAPointer, "not a pointer type") \
  X(ErrNotAStatement, "not a statement") \
  X(ErrNotAStatementBlock, "not a block statement") \
  X(ErrNotAStaticVariable, "not a static variable") \
  X(ErrNotAString, "not a string") \
  X(ErrNotAStringType, "not a string type") \
  X(ErrNotAType, "not a type") \
  X(ErrNotATypeArray, "not an array type") \
  X(ErrNotATypeGenericInstance, "not a generic instance type") \
  X(ErrNotATypeGenericParameter, "not a generic parameter type") \
  X(ErrNotATypeNamed, "not a named type") \
  X(ErrNotATypePointer, "not a pointer type") \
  X(ErrNotATypePrimitive, "not a primitive type") \
  X(ErrNotATypeReference, "not a reference type") \
  X(ErrNotATypeReferenceNorTypeUnsupported, "not a reference type nor a type unsupported") \
  X(ErrNotATypeStruct, "not a struct type") \
  X(ErrNotAVariable, "not a variable") \
  X(ErrNotAnAnnotation, "not an annotation") \
  X(ErrNotAnAnnotationType, "not an annotation type") \
  X(ErrNotAnEnclosingType, "not an enclosing type") \
  X(ErrNotAnEnumCompanion, "not an enum companion") \
  X(ErrNotAnExpression, "not an expression") \
  X(ErrNotAnIdentifier, "not an identifier") \
  X(ErrNotAnIntegerValue, "not an integer value") \
  X(ErrNotAnInterface, "not an interface") \
  /* Undefined names (21) */ \
  X(ErrElementIsNotDefined, "element is not defined in fields list") \
  X(ErrNodeNotDefined, "node is not defined") \
  X(ErrTypeNotDefined, "type not defined") \
  X(ErrTypeParameterNotDefined, "type parameter is not defined") \
  X(ErrUndefinedSymbol, "undefined symbol") \
  X(ErrUnknownEnumerator, "unknown enumerator") \
  X(ErrUnknownField, "unknown field") \
  X(ErrUnknownFieldOrMethod, "unknown field or method") \
  X(ErrUnknownFunction, "unknown function") \
  X(ErrUnknownGlobal, "unknown global") \
  X(ErrUnknownGlobalValue, "unsupported read of a global variable of unknown value") \
  X(ErrUnknownIdentifier, "unknown identifier") \
  X(ErrUnknownImport, "unknown import") \
  X(ErrUnknownKind, "unknown kind") \
  X(ErrUnknownLanguage, "unknown language") \
  X(ErrUnknownNode, "unknown node") \
  X(ErrUnknownNodeType, "unknown node type") \
  X(ErrUnknownOperator, "unknown operator") \
  X(ErrUnknownSelector, "unknown selector") \
  X(ErrUnknownType, "unknown type") \
  X(ErrUnknownTypeKind, "unknown type kind") \
  X(ErrUnresolvedType, "unresolved type") \
  /* Unsupported constructs (40) */ \
  X(ErrEncounteredTypeUnsupportedNode, "encountered an unsupported type") \
  X(ErrUnsupportedASTNode, "unsupported AST node") \
  X(ErrUnsupportedAccess, "unsupported access") \
  X(ErrUnsupportedWriteThroughAlias, "unsupported write through one of several references to an object") \
  X(ErrUnsupportedAllocation, "unsupported allocation") \
  X(ErrUnsupportedAppendArguments, "wrong number of arguments passed to append") \
  X(ErrUnsupportedAppendCollection, "append is only supported for dynamic array objects") \
  X(ErrUnsupportedAssignment, "unsupported assignment") \
  X(ErrUnsupportedBody, "unsupported body") \
  X(ErrUnsupportedBuildSystem, "unsupported build system") \
  X(ErrUnsupportedCollection, "an unsupported collection type has been used for this operation") \
  X(ErrUnsupportedConstraint, "unsupported constraint") \
  X(ErrUnsupportedCyclicTypeDependency, "unsupported cyclic type dependency") \
  X(ErrUnsupportedDataType, "unsupported data type") \
  X(ErrUnsupportedDeclarationKind, "unsupported declaration kind") \
  X(ErrUnsupportedExceptionType, "unsupported exception type") \
  X(ErrUnsupportedFileKind, "unsupported file kind") \
  X(ErrUnsupportedImplementsType, "unsupported implements type") \
  X(ErrUnsupportedIndexOperator, "unsupported index operator") \
  X(ErrUnsupportedInheritanceType, "unsupported inheritance type") \
  X(ErrUnsupportedInterfaceField, "unsupported interface field") \
  X(ErrUnsupportedMultipleInheritance, "unsupported multi inheritance") \
  X(ErrUnsupportedNativeFunction, "unsupported native function") \
  X(ErrUnsupportedNode, "unsupported node") \
  X(ErrUnsupportedOperand, "unsupported operand") \
  X(ErrUnsupportedOperator, "unsupported operator") \
  X(ErrUnsupportedOptimization, "unsupported optimization") \
  X(ErrUnsupportedOverwriteOfKeys, "overwritting keys is unsupported") \
  X(ErrUnsupportedSelectOperator, "unsupported select operator") \
  X(ErrUnsupportedSuperExpression, "unsupported super expression") \
  X(ErrUnsupportedType, "unsupported type") \
  X(ErrUnsupportedTypeArray, "unsupported array type") \
  X(ErrUnsupportedTypeCast, "unsupported type cast") \
  X(ErrUnsupportedTypeConversion, "unsupported type conversion") \
  X(ErrUnsupportedTypeDeclaration, "unsupported type declaration") \
  X(ErrUnsupportedTypeKind, "unsupported type kind") \
  X(ErrUnsupportedTypeMap, "unsupported map type") \
  X(ErrUnsupportedTypeSize, "unsupported type size") \
  X(ErrUnsupportedTypeUnsigned, "unsupported unsigned attribute for type") \
  X(ErrUnsupportedVariable, "unsupported internal variable in forwarded expression") \
  X(ErrUnsupportedVariableDeclaration, "unsupported variable declaration") \
  /* Declarations, modifiers, names, literals and code formatting (27) */ \
  X(ErrAbstractMethodIsNotImplemented, "abstract method is not implemented") \
  X(ErrCannotAccessNonFinalLocalVariable, "cannot access non-final local variable") \
  X(ErrCannotAssignToFinalField, "cannot assign value to final field") \
  X(ErrCannotInheritFinalClass, "cannot inherit from final class") \
  X(ErrCannotInheritMultipleClasses, "cannot inherit from multiple classes") \
  X(ErrDeadField, "field can never be used because type cannot be instantiated") \
  X(ErrDeadMemberFunction, "method can never be called because receiver cannot be instantiated") \
  X(ErrFormatterIndentationCannotBeNegative, "indentation cannot be negative") \
  X(ErrFormatterMalformedLambdaBody, "malformed body of lambda expression") \
  X(ErrIdentifierIsReservedKeyword, "identifier is a reserved keyword") \
  X(ErrIllegalModifier, "illegal modifier") \
  X(ErrIllegalOperator, "illegal operator") \
  X(ErrIncompleteUnicodeSequence, "incomplete Unicode sequence") \
  X(ErrInvalidMemberNameLeadingAt, "leading \"@\" characters need to be followed by a non-\"@\" character") \
  X(ErrInvalidNameAtCharacterNotAtBeginning, "variables must not have \"@\" characters that are not at the beginning") \
  X(ErrInvalidVariableNameStartsWithAtCharacter, "variables must not start with the \"@\" character") \
  X(ErrLiteralLongWithoutMarker, "long integer literal does not have an 'L' suffix") \
  X(ErrMethodNameIsInvalid, "method name is invalid") \
  X(ErrModifierCantBeAbstractAndFinal, "modifier can't be abstract and final at the same time") \
  X(ErrModifierCantBeAbstractAndStatic, "modifier can't be abstract and static at the same time") \
  X(ErrModifierCantBeFinalAndVolatile, "modifier can't be final and volatile at the same time") \
  X(ErrModifierCantBeInterfaceAndNotAbstract, "modifier interface must also be abstract") \
  X(ErrModifierCantHaveMultipleVisibilityModifiers, "modifier cannot have multiple visibility modifiers set") \
  X(ErrObjectCreationOnAbstractStruct, "cannot instantiate an abstract class") \
  X(ErrObjectCreationOnInterface, "cannot instantiate an interface") \
  X(ErrParameterMustHaveAName, "parameter must have a name") \
  X(ErrPublicClassNameNotMatchingFileName, "public class name does not match file name") \
  /* Test generation and test runs (35) */ \
  X(ErrCanOnlyGenerateUnitTestsForOneFile, "can only generated unit tests for one file at a time") \
  X(ErrCanOnlyGenerateUnitTestsForOneLanguage, "can only generated unit tests for one language at a time") \
  X(ErrCanOnlyGenerateUnitTestsForOnePackage, "can only generate unit tests for one package") \
  X(ErrExpectedOneTestSuite, "expected at least one test suite but got zero") \
  X(ErrExpectedProblemButGotNone, "expected problem but got none") \
  X(ErrInternalPartialTestExecutionFailure, "internal partial test execution error") \
  X(ErrInternalUnitTestCompilationFailure, "internal unit test compilation error") \
  X(ErrInternalUnitTestExecutionFailure, "internal unit test execution error") \
  X(ErrNoReturnArgumentDataAndNoProblem, "test case does not have any return argument data but also no problem") \
  X(ErrNoSupportedConstructor, "no supported constructor available") \
  X(ErrSuccessfulUnitTestHasNoCoverage, "successful unit test has no coverage") \
  X(ErrTestCaseTypeNotFound, "test case type not found") \
  X(ErrTestClassNotFound, "test class not found") \
  X(ErrTestFileNamePatternUnknown, "test file name pattern unknown") \
  X(ErrTestFunctionNotFound, "test function not found") \
  X(ErrTestGenerationCannotDetermineTestFileName, "cannot determine test file name as it depends on the content of the source file instead of its file name") \
  X(ErrTestGenerationCannotSetFinalField, "cannot set a final field") \
  X(ErrTestGenerationCannotTargetInterface, "cannot generate tests for an interface type") \
  X(ErrTestGenerationPrivateClass, "the test would name a private class, which it cannot reach") \
  X(ErrTestGenerationFieldValueUndefined, "value of field is undefined in test data") \
  X(ErrTestGenerationInvalidTestInferredIsDuplicate, "test generation inferred invalid test because it is a duplicate") \
  X(ErrTestGenerationNoSetterAndReflectionDisabled, "couldn't find setter and reflection is disabled") \
  X(ErrTestGenerationOutOfMemoryWithProgramData, "out of memory for program data during test generation") \
  X(ErrTestGenerationTimedOut, "test generation timed out") \
  X(ErrTestGenerationUnexpectedNumberOfTestFiles, "test generation did not generate the expected amount of test files") \
  X(ErrTestGenerationWithoutMockGenerator, "mock generator is not defined") \
  X(ErrUnexpectedProblemLocation, "generated problem location does not match execution output") \
  X(ErrUnitTestErrored, "unit test errored") \
  X(ErrUnitTestFailed, "unit test failed an assertion") \
  X(ErrUnitTestTimedOut, "unit test timed out") \
  X(ErrUnknownFramework, "unknown framework") \
  X(ErrUnknownTestStyle, "unknown test style") \
  X(ErrUnsupportedAssertionFramework, "unsupported assertion framework") \
  X(ErrUnsupportedTestFramework, "unsupported test framework") \
  X(ErrUnsupportedTestStyle, "unsupported unit test style") \
  X(ErrValidateFunctionNotFound, "validate function not found") \
  /* General, data, files, projects and tools (31) */ \
  X(ErrArgumentIsNil, "argument cannot be null") \
  X(ErrCachePathIsEmpty, "cache path is empty") \
  X(ErrCannotBeNegative, "value cannot be negative") \
  X(ErrCannotLoadDependency, "cannot load dependency") \
  X(ErrCheckFailed, "basic check failed") \
  X(ErrDuplicateEntry, "duplicate entry found") \
  X(ErrExactlyOneArgumentAllowed, "exactly one argument is required") \
  X(ErrExitStatusIsNotZero, "exit status is not zero") \
  X(ErrFormatTypeCastOfUnexpectedType, "unexpected type for casting") \
  X(ErrInvalidColumn, "invalid column") \
  X(ErrInvalidDependencyReference, "invalid dependency reference") \
  X(ErrInvalidEncodingForData, "invalid encoding for data") \
  X(ErrInvalidGitURL, "invalid Git URL") \
  X(ErrInvalidLine, "invalid line") \
  X(ErrInvalidLocation, "invalid location") \
  X(ErrInvalidOperation, "invalid operation performed") \
  X(ErrInvalidRegex, "invalid regex with respect to the Go regular expression syntax") \
  X(ErrMalformedData, "malformed data") \
  X(ErrNamesAndValuesHaveDifferentLength, "names and values have different length") \
  X(ErrNoSuchFileOrDirectory, "no such file or directory") \
  X(ErrNotFound, "requested object does not exist") \
  X(ErrNotImplemented, "functionality not yet been implemented") \
  X(ErrParse, "source could not be parsed") \
  X(ErrRecoverPanic, "recovered panic") \
  X(ErrRepositoryCannotBeFound, "repository cannot be found") \
  X(ErrSyntax, "syntax error encountered") \
  X(ErrSysCallBadFileDescriptor, "bad file descriptor") \
  X(ErrTooManyResults, "too many results") \
  X(ErrUnexpectedInterface, "unexpected interface") \
  X(ErrUnexpectedNil, "unexpected nil") \
  X(ErrUnexpectedValue, "unexpected value")

// X(name, text) for every runtime exception text.
#define KVX_RUNTIME_EXCEPTIONS(X) \
  X(RuntimeExceptionAssertionViolation, "assert condition violated") \
  X(RuntimeExceptionAssumptionViolation, "assume condition violated") \
  X(RuntimeExceptionConcretizedSymbolicSize, "concretized symbolic size") \
  X(RuntimeExceptionDivideByZero, "divide by zero") \
  X(RuntimeExceptionExternalCallWithSymbolicArgument, "external call with symbolic argument") \
  X(RuntimeExceptionFailedExternalCall, "failed external call") \
  X(RuntimeExceptionFreeOfAlloca, "free of alloca") \
  X(RuntimeExceptionGlobalBufferOverflow, "global buffer overflow") \
  X(RuntimeExceptionHeapBufferOverflow, "heap buffer overflow") \
  X(RuntimeExceptionIndexOutOfRange, "index out of range") \
  X(RuntimeExceptionLengthOutOfRange, "length out of range") \
  X(RuntimeExceptionMaxLoopDepthReached, "test generation stopped because the maximum loop depth was reached") \
  X(RuntimeExceptionMaxRecursionDepthReached, "test generation stopped because the maximum recursion depth was reached") \
  X(RuntimeExceptionMemoryOutOfBound, "memory error: out of bound pointer") \
  X(RuntimeExceptionNegativeShiftAmount, "negative shift amount") \
  X(RuntimeExceptionNilDereference, "nil dereference") \
  X(RuntimeExceptionNilMapAssignment, "assignment to entry in nil map") \
  X(RuntimeExceptionOverflowAddition, "overflow of addition") \
  X(RuntimeExceptionOverflowCast, "overflow of cast") \
  X(RuntimeExceptionOverflowDivision, "overflow of division") \
  X(RuntimeExceptionOverflowMultiplication, "overflow of multiplication") \
  X(RuntimeExceptionOverflowNegation, "overflow of negation") \
  X(RuntimeExceptionOverflowSubtraction, "overflow of subtraction") \
  X(RuntimeExceptionSegmentationFault, "segmentation fault") \
  X(RuntimeExceptionStackBufferOverflow, "stack buffer overflow") \
  X(RuntimeExceptionStackBufferUnderflow, "stack buffer underflow") \
  X(RuntimeExceptionUseAfterFree, "use after free")

// Only the name is used here, since the message is needed just where the object is created: the
// entry for ErrMissingBody becomes "extern const Error ErrMissingBody;". In the lists above, each
// line except the last must end in a backslash, and notes between entries must be block comments,
// because a line comment would swallow the entries joined after it. The last entry has no
// backslash, so adding a line after it means giving it one.
#define KVX_DECLARE_ERROR(name, message) extern const Error name;
// Names must be unique within the list, because each becomes an object in this namespace. Messages
// need not be: ErrNotAPointer and ErrNotATypePointer both read "not a pointer type", so a message
// does not identify an error and code should test for the named value. The objects are set up at
// program start, and the order of such setup between source files is not fixed, so initializers of
// globals elsewhere must not rely on them. The runtime exceptions below are compile-time constants
// and have no such limit, but their texts must stay distinct for the lookup from text to name.
KVX_ERROR_CATALOGUE(KVX_DECLARE_ERROR)
#undef KVX_DECLARE_ERROR

#define KVX_DECLARE_RUNTIME_EXCEPTION(name, text) inline constexpr std::string_view name = text;
KVX_RUNTIME_EXCEPTIONS(KVX_DECLARE_RUNTIME_EXCEPTION)
#undef KVX_DECLARE_RUNTIME_EXCEPTION

/// The message of the problem for code that no path of a function can reach.
inline constexpr std::string_view StaticProblemUnreachableCode = "unreachable code";

/// One named error value of the catalogue.
struct CatalogueEntry {
  // The identifier as it is spelled in the list, such as "ErrMissingBody", not the message. It is
  // made from the macro argument, so renaming an entry changes this text too. It views a string
  // literal and stays valid for the whole run.
  std::string_view name;
  // Points to the global error object itself and is not owned by the entry, so it must not be
  // deleted. Reading through it gives the same error value that code gets by using the name
  // directly, so an entry can serve to look for that error in another one. As the object is set up
  // at program start, the pointer should be followed only after that.
  const Error* value;
};

/// Every named error value, in the order of the list above.
std::span<const CatalogueEntry> ErrorCatalogue();

/// The value name of a runtime exception text ("RuntimeExceptionDivideByZero" for
/// "divide by zero"); empty for any other text.
std::string_view RuntimeExceptionMessageToVariableName(std::string_view message);

}  // namespace kelvatrix
