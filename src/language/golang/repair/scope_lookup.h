#pragma once
// `ScopeLookup`: what an identifier of a loaded file refers to in the type
// checker's scopes at its own position (the Go helper looked it up when it loaded
// the package).

#include <string>

#include "language/golang/repair/file_edits.h"
#include "model/errors/error.h"

namespace kelvatrix::language::golang::repair {

struct Reference {
  bool Declared = false;
  std::string Kind;         // "var", "package", ...
  std::string PackageName;  // for a package name: the imported package's name
};

/// The object `ident` refers to; "could not find scope containing identifier"
/// when no scope holds its position.
std::pair<Reference, Error> ScopeLookup(const FileEdits& file, const ast::Node& ident);

/// The problem for a name that refers to nothing.
Error ObjectNotFound(std::string_view name);

}  // namespace kelvatrix::language::golang::repair
