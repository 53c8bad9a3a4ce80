/*
 * Creates the shared error object that the header declares extern.
 */
#include "language/java/ast/source_file_errors.h"

namespace kelvatrix::language::java::ast {

const Error ErrNotAJavaSourceFile = NewError("not a Java source code file");

}  // namespace kelvatrix::language::java::ast
