#pragma once
// The node types of the syntax tree (generated from nodes.def) with the shared
// predefined nodes. The header to include for working with trees.

#include "model/ast/node.h"
#include "model/ast/nodes_gen.h"
#include "model/ast/predefined.h"
