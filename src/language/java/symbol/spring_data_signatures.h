#pragma once
// Spring Data's repository interfaces as declarations of our own, for a run that does
// not fetch the project's libraries: a project's repository (`extends
// JpaRepository<Item, Long>`) is always mocked, so its inherited methods need only
// their signatures; so does the Model Spring hands a view handler. The real
// libraries, when fetched, are used instead and this one is never loaded beside them.

#include <string>
#include <utility>
#include <vector>

#include "language/java/symbol/load_dependencies.h"
#include "model/ast/dependency.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::symbol {

/// The name and version of the library's cache entry; the version changes with the
/// declarations.
extern const char* const springDataSignaturesName;
extern const char* const springDataSignaturesVersion;

/// The Java files of the library, by their path below the source root. The interfaces
/// are those of Spring Data Commons and JPA 3.x and 4.x, whose repository signatures
/// are the same; every overload of a declared interface is there, so that a call picks
/// what javac picks, but the types they take from org.springframework.data.domain
/// (Sort, Pageable, Page, Example) are left unresolved: such an overload is never
/// chosen, and a value of those types never written.
const std::vector<std::pair<std::string, std::string>>& springDataSignatureSources();

/// Whether the project's dependencies (as its loader lists them without a build tool)
/// name Spring Data through a Spring Boot 3 or 4, or Spring Data 3 or 4 itself, and
/// no Spring Data of another version.
bool projectUsesSpringData3Or4(const std::vector<std::shared_ptr<model::ast::DependencyReference>>& dependencies);

/// The library from the cache, else translated from `springDataSignatureSources` (in a
/// temporary directory removed on every way out) with the `loaded` dependencies and
/// saved there. Its translation problems are ours, not the project's: they are logged,
/// and only a failure is returned.
/// Whether the run takes the library: a project on Spring Data 3 or 4, or on Spring
/// Boot 3 or 4 (whose Spring Framework has that Model), and on no other Spring Data.
bool projectTakesSpringSignatures(const std::vector<std::shared_ptr<model::ast::DependencyReference>>& dependencies);

LoadDependencyResult loadSpringDataSignatures(const std::string& cachePath,
                                              const std::vector<model::ast::DependencyPtr>& loaded);

}  // namespace kelvatrix::language::java::symbol
