/*
 * Answers from the table recorded when the package was loaded, keyed by the identifier's position;
 * nothing is resolved here.
 */
#include "language/golang/repair/scope_lookup.h"

#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::repair {

std::pair<Reference, Error> ScopeLookup(const FileEdits& file, const ast::Node& ident) {
  std::string name(ident.Text(ast::Field::Ident_Name));
  const auto& lookups = file.Loaded().Lookups;
  auto it = lookups.find(ident.Pos);
  if (it == lookups.end() || !it->second.InScope) {
    return {{}, NewInternalError(NewError("could not find scope containing identifier"), name)};
  }
  const auto& l = it->second;
  // An empty kind means that the position has a scope but the name refers to nothing. That is no
  // error here; the caller decides what it means.
  return {Reference{!l.Kind.empty(), l.Kind, l.PackageName}, nullptr};
}

Error ObjectNotFound(std::string_view name) {
  return NewInternalError(NewError("could not find object referenced by identifier"), std::string(name));
}

}  // namespace kelvatrix::language::golang::repair
