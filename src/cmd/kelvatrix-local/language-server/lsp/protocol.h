#pragma once
// The records of the language server protocol 3.17 that the server reads and writes,
// generated from protocol.def: members in the standard's order, named after its
// properties, with its JSON keys; optional members left out when empty.

#include "cmd/kelvatrix-local/language-server/lsp/protocol_gen.h"
