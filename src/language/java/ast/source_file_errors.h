#pragma once
// The error of the Java source entry points for a path that names no Java source.

#include "model/errors/error.h"

namespace kelvatrix::language::java::ast {

/// A path whose extension is not ".java".
extern const Error ErrNotAJavaSourceFile;

}  // namespace kelvatrix::language::java::ast
