#pragma once
// A compilation unit cut down to what a translation of signatures reads: the bodies of
// methods, constructors and initializer blocks become empty blocks (so that a body is
// still there where one was written), everything else stays.

#include <cstddef>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

/// Empties every body of the unit's types, member types and enum constants' class
/// bodies included; returns the number of bodies emptied.
std::size_t DropBodies(CompilationUnit& unit);

}  // namespace kelvatrix::language::java::ast
