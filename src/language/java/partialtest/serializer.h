#pragma once
// `Serializer`: the class the partial-test driver carries to print a result as one line
// of JSON through Gson. It writes values only (the reader knows the expected type):
// primitives, strings, arrays, enum constants by name, and other objects as their
// superclass part ("@" and the run-time superclass name in slash form) followed by the
// fields their class declares.

#include "language/java/ast/generator.h"

namespace kelvatrix::language::java::partialtest {

/// Adds the import "java.lang.*" and the class `Serializer` as the file's next type.
void generateSerializer(ast::Generator& generator);

}  // namespace kelvatrix::language::java::partialtest
