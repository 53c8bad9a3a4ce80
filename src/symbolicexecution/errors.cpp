/*
 * Defines the engine's named errors, each made once by NewError with a fixed text. A const object
 * at namespace scope has internal linkage unless it was declared extern before, so including the
 * header is what makes these visible to other files. They are built during static initialisation,
 * whose order between files is not fixed, so initialisers elsewhere must not rely on them.
 */
#include "symbolicexecution/errors.h"

namespace kelvatrix::symbolicexecution {

const Error ErrCannotDetermineType = NewError("type cannot be determined");
const Error ErrInternalASTNode = NewError("node should never exit the symbolic execution");
// This text and those of the next two mock errors say what the path loses: it gets no test.
const Error ErrMockHeldByInput =
    NewError("an input that holds a mocked argument is not written in a test: the path gets none");
const Error ErrMockOfNoArgument =
    NewError("an object of an interface's own type that is no mocked argument is not written in a test: the path gets none");
const Error ErrObjectMethodOfMock =
    NewError("a mocked argument's hash code or text is Mockito's own, which no test can know: the path gets none");
const Error ErrNoProblemForPathResult = NewError("no problem for path result");
const Error ErrPathIsEmpty = NewError("path is empty");
// UNSAT is the solver's term for a condition that no assignment of values can satisfy.
const Error ErrPathIsUNSAT = NewError("path is UNSAT");
const Error ErrPathParameterAlreadyDefined = NewError("path parameter already defined");
const Error ErrUnexpectedAdditionalConstraint = NewError("unexpected additional constraint");
const Error ErrUnexpectedFlow = NewError("unexpected flow");
const Error ErrUnknownFlow = NewError("unknown flow");
const Error ErrUnknownOptimization = NewError("unknown optimization");
const Error ErrUnknownPathResult = NewError("unknown path result");
const Error ErrUnknownPhase = NewError("unknown phase");
const Error ErrUnknownScopeLevel = NewError("unknown scope level");
const Error ErrUnknownVariable = NewError("unknown variable");
const Error ErrUnsupportedArrayCast =
    NewError("unsupported cast of an array to an array of another element type (a String[] held as an Object[])");
const Error ErrUnsupportedObjectOfUnmadeClass =
    NewError("unsupported read of an object of a class below its declared one that the path did not make");
const Error ErrUnsupportedConstructorFieldValue =
    NewError("unsupported value of a field that the receiver's constructor sets and a test cannot give");
const Error ErrUnsupportedObjectCycle =
    NewError("unsupported object that refers to itself through its fields (a cycle of references)");

}  // namespace kelvatrix::symbolicexecution
