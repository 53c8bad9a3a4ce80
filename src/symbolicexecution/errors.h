#pragma once
// Named errors of the symbolic execution engine.

#include "model/errors/error.h"

namespace kelvatrix::symbolicexecution {

extern const Error ErrCannotDetermineType;
extern const Error ErrInternalASTNode;
/// An input of the test would hold a mocked argument: the path gets no test.
extern const Error ErrMockHeldByInput;
/// An object of an interface's own datatype that is no mocked argument: the path gets
/// no test.
extern const Error ErrMockOfNoArgument;
extern const Error ErrObjectMethodOfMock;
extern const Error ErrNoProblemForPathResult;
extern const Error ErrPathIsEmpty;
extern const Error ErrPathIsUNSAT;
extern const Error ErrPathParameterAlreadyDefined;
extern const Error ErrUnexpectedAdditionalConstraint;
extern const Error ErrUnexpectedFlow;
extern const Error ErrUnknownFlow;
extern const Error ErrUnknownOptimization;
extern const Error ErrUnknownPathResult;
extern const Error ErrUnknownPhase;
extern const Error ErrUnknownScopeLevel;
extern const Error ErrUnknownVariable;
/// A read of an object whose class lies below the declared one and among none the path
/// made: its part of the declared class is not known. Ends only its path.
extern const Error ErrUnsupportedArrayCast;
extern const Error ErrUnsupportedObjectOfUnmadeClass;
/// A path on which a field the receiver's constructor sets holds another value than the
/// constructor's, which the test cannot give it. Ends only its path.
extern const Error ErrUnsupportedConstructorFieldValue;
/// An object stored into one of its own fields, or into an object it holds: a cycle
/// of references, which the model cannot hold. Ends only its path.
extern const Error ErrUnsupportedObjectCycle;

}  // namespace kelvatrix::symbolicexecution
