#pragma once
// Queries of class types and functions that are no node members: the names of their
// type parameters.

#include <set>
#include <string>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// The names of the class's type parameters.
std::set<std::string> TypeParameterNames(const TypeStruct& s);
/// The names of the function's type parameters.
std::set<std::string> TypeParameterNames(const Function& f);

}  // namespace kelvatrix::model::ast
