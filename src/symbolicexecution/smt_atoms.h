#pragma once
// The fixed terms of the engine's solver scripts: the names of the memory model's
// datatypes, constructors and helper functions, and the nil pointer.

#include "model/smtlib/expressions.h"
#include "model/smtlib/term.h"

namespace kelvatrix::symbolicexecution {

using model::smtlib::Atom;
using model::smtlib::Term;

/// The datatype of every class, enum, dynamic-array and map value.
inline const Term SMTAny = Atom("Any");
/// The invalid `Any` value.
inline const Term SMTInvalidAny = Atom("invalidAny");
/// The datatype of pointers: has-object flag, 32-bit address, object.
inline const Term SMTPointer = Atom("Pointer");
inline const Term SMTMkPointer = Atom("mkPointer");
/// The selector of a pointer's object.
inline const Term SMTDereference = Atom("*");
inline const Term SMTHasObject = Atom("has-object");
inline const Term SMTNilPointer = Atom("nil-pointer");
inline const Term SMTAddress = Atom("@@address");
/// The largest string length, exclusive.
inline const Term SMTStringLengthLimit = Atom("256");
/// Both the map-value datatype and its constructor.
inline const Term SMTMapValue = Atom("@MapValue");
inline const Term SMTMapValueUndefined = Atom("@MapValueUndefined");
inline const Term SMTValue = Atom("value");
inline const Term SMTExistsKeyInMapRec = Atom("exists-key-in-map-rec");
inline const Term SMTReplaceAllCharactersInString = Atom("replace-all-characters-in-string");
inline const Term SMTReplaceAllCharactersInStringRec = Atom("replace-all-characters-in-string-rec");
inline const Term SMTReplaceAllCodeUnitsInString = Atom("replace-all-code-units-in-string");
inline const Term SMTReplaceAllCodeUnitsInStringRec = Atom("replace-all-code-units-in-string-rec");
inline const Term SMTReplaceAllTextsInString = Atom("replace-all-texts-in-string");
/// The UTF-16 code unit of a character's code: (code-unit Int) of 16 bits.
inline const Term SMTCodeUnit = Atom("code-unit");

/// The address of nil: 0 as a 32-bit bit-vector literal.
inline const Term SMTNilAddress = model::smtlib::BitVectorLiteralHex("00000000");
/// The pointer without an object at the nil address.
inline const Term SMTNilPointerValue =
    model::smtlib::List({SMTMkPointer, model::smtlib::False, SMTNilAddress, SMTInvalidAny});

}  // namespace kelvatrix::symbolicexecution
