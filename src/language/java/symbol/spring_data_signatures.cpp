/*
 * Supplies method signatures for Spring Data repositories, the Jakarta EntityManager and Spring's
 * Model from Java sources embedded as strings. Two predicates judge from a project's dependency
 * list whether these signatures suit it. The loader hands loadDependency an artifact without files
 * plus a callback; the callback writes the sources to a temporary directory, runs saveSymbols over
 * them and wraps the resulting packages in a dependency. Problems met on the way go to the debug
 * log, while an error of the translation itself is returned to the caller.
 */
#include "language/java/symbol/spring_data_signatures.h"

#include <cctype>

#include "language/java/symbol/dependency_from_source.h"
#include "language/java/unittest/spring_boot_setup.h"
#include "log/log.h"
#include "model/language/language.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::symbol {

// Names the artifact given to loadDependency and, through it, the dependency that
// translateSignatures builds.
const char* const springDataSignaturesName = "kelvatrix:spring-data-signatures";
// The artifact has no paths, so this string and the name are all it says about the embedded
// sources. Editing a source changes neither, so a change of content shows only if this version is
// changed with it.
const char* const springDataSignaturesVersion = "3-4.3";

// Each pair holds a path relative to a source root and the text of that file. The path has to
// mirror the package declaration in the text, because translateSignatures creates the package
// directories from it. The order of the entries is free, since every file is written before
// symbols are read.
const std::vector<std::pair<std::string, std::string>>& springDataSignatureSources() {
  // Built once, on the first call, and kept for the life of the program, so callers may hold on to
  // the returned reference.
  static const std::vector<std::pair<std::string, std::string>> sources = {
      {"org/springframework/data/repository/Repository.java", R"(package org.springframework.data.repository;

public interface Repository<T, ID> {
}
)"},
      {"org/springframework/data/repository/CrudRepository.java", R"(package org.springframework.data.repository;

import java.util.Optional;

public interface CrudRepository<T, ID> extends Repository<T, ID> {
    <S extends T> S save(S entity);

    <S extends T> Iterable<S> saveAll(Iterable<S> entities);

    Optional<T> findById(ID id);

    boolean existsById(ID id);

    Iterable<T> findAll();

    Iterable<T> findAllById(Iterable<ID> ids);

    long count();

    void deleteById(ID id);

    void delete(T entity);

    void deleteAllById(Iterable<? extends ID> ids);

    void deleteAll(Iterable<? extends T> entities);

    void deleteAll();
}
)"},
      {"org/springframework/data/repository/ListCrudRepository.java", R"(package org.springframework.data.repository;

import java.util.List;

public interface ListCrudRepository<T, ID> extends CrudRepository<T, ID> {
    <S extends T> List<S> saveAll(Iterable<S> entities);

    List<T> findAll();

    List<T> findAllById(Iterable<ID> ids);
}
)"},
      {"org/springframework/data/repository/PagingAndSortingRepository.java",
       R"(package org.springframework.data.repository;

import org.springframework.data.domain.Page;
import org.springframework.data.domain.Pageable;
import org.springframework.data.domain.Sort;

public interface PagingAndSortingRepository<T, ID> extends Repository<T, ID> {
    Iterable<T> findAll(Sort sort);

    Page<T> findAll(Pageable pageable);
}
)"},
      {"org/springframework/data/repository/ListPagingAndSortingRepository.java",
       R"(package org.springframework.data.repository;

import java.util.List;
import org.springframework.data.domain.Sort;

public interface ListPagingAndSortingRepository<T, ID> extends PagingAndSortingRepository<T, ID> {
    List<T> findAll(Sort sort);
}
)"},
      {"org/springframework/data/repository/query/QueryByExampleExecutor.java",
       R"(package org.springframework.data.repository.query;

import java.util.Optional;
import org.springframework.data.domain.Example;
import org.springframework.data.domain.Page;
import org.springframework.data.domain.Pageable;
import org.springframework.data.domain.Sort;

public interface QueryByExampleExecutor<T> {
    <S extends T> Optional<S> findOne(Example<S> example);

    <S extends T> Iterable<S> findAll(Example<S> example);

    <S extends T> Iterable<S> findAll(Example<S> example, Sort sort);

    <S extends T> Page<S> findAll(Example<S> example, Pageable pageable);

    <S extends T> long count(Example<S> example);

    <S extends T> boolean exists(Example<S> example);
}
)"},
      {"org/springframework/data/jpa/repository/JpaRepository.java", R"(package org.springframework.data.jpa.repository;

import java.util.List;
import org.springframework.data.domain.Example;
import org.springframework.data.domain.Sort;
import org.springframework.data.repository.ListCrudRepository;
import org.springframework.data.repository.ListPagingAndSortingRepository;
import org.springframework.data.repository.query.QueryByExampleExecutor;

public interface JpaRepository<T, ID>
        extends ListCrudRepository<T, ID>, ListPagingAndSortingRepository<T, ID>, QueryByExampleExecutor<T> {
    void flush();

    <S extends T> S saveAndFlush(S entity);

    <S extends T> List<S> saveAllAndFlush(Iterable<S> entities);

    void deleteInBatch(Iterable<T> entities);

    void deleteAllInBatch(Iterable<T> entities);

    void deleteAllByIdInBatch(Iterable<ID> ids);

    void deleteAllInBatch();

    T getOne(ID id);

    T getById(ID id);

    T getReferenceById(ID id);

    <S extends T> List<S> findAll(Example<S> example);

    <S extends T> List<S> findAll(Example<S> example, Sort sort);
}
)"},
      // Spring Data JPA's persistence API, which a repository class reaches through its
      // @PersistenceContext field: Jakarta Persistence 3.1 (Spring Boot 3) with the
      // overloads 3.2 (Spring Boot 4) adds. Query, criteria, graph, lock and option
      // types stay unresolved, as the domain types above; AutoCloseable, which the
      // model library lacks, is left out above it (close() is declared).
      {"jakarta/persistence/EntityManager.java", R"(package jakarta.persistence;

import java.util.List;
import java.util.Map;
import jakarta.persistence.criteria.CriteriaBuilder;
import jakarta.persistence.criteria.CriteriaDelete;
import jakarta.persistence.criteria.CriteriaQuery;
import jakarta.persistence.criteria.CriteriaSelect;
import jakarta.persistence.criteria.CriteriaUpdate;
import jakarta.persistence.metamodel.Metamodel;

public interface EntityManager {
    void persist(Object entity);

    <T> T merge(T entity);

    void remove(Object entity);

    <T> T find(Class<T> entityClass, Object primaryKey);

    <T> T find(Class<T> entityClass, Object primaryKey, Map<String, Object> properties);

    <T> T find(Class<T> entityClass, Object primaryKey, LockModeType lockMode);

    <T> T find(Class<T> entityClass, Object primaryKey, LockModeType lockMode, Map<String, Object> properties);

    <T> T find(Class<T> entityClass, Object primaryKey, FindOption... options);

    <T> T find(EntityGraph<T> entityGraph, Object primaryKey, FindOption... options);

    <T> T getReference(Class<T> entityClass, Object primaryKey);

    <T> T getReference(T entity);

    void flush();

    void setFlushMode(FlushModeType flushMode);

    FlushModeType getFlushMode();

    void lock(Object entity, LockModeType lockMode);

    void lock(Object entity, LockModeType lockMode, Map<String, Object> properties);

    void lock(Object entity, LockModeType lockMode, LockOption... options);

    void refresh(Object entity);

    void refresh(Object entity, Map<String, Object> properties);

    void refresh(Object entity, LockModeType lockMode);

    void refresh(Object entity, LockModeType lockMode, Map<String, Object> properties);

    void refresh(Object entity, RefreshOption... options);

    void clear();

    void detach(Object entity);

    boolean contains(Object entity);

    LockModeType getLockMode(Object entity);

    void setCacheRetrieveMode(CacheRetrieveMode cacheRetrieveMode);

    void setCacheStoreMode(CacheStoreMode cacheStoreMode);

    CacheRetrieveMode getCacheRetrieveMode();

    CacheStoreMode getCacheStoreMode();

    void setProperty(String propertyName, Object value);

    Map<String, Object> getProperties();

    Query createQuery(String qlString);

    <T> TypedQuery<T> createQuery(CriteriaQuery<T> criteriaQuery);

    <T> TypedQuery<T> createQuery(CriteriaSelect<T> selectQuery);

    Query createQuery(CriteriaUpdate<?> updateQuery);

    Query createQuery(CriteriaDelete<?> deleteQuery);

    <T> TypedQuery<T> createQuery(String qlString, Class<T> resultClass);

    Query createNamedQuery(String name);

    <T> TypedQuery<T> createNamedQuery(String name, Class<T> resultClass);

    <T> TypedQuery<T> createQuery(TypedQueryReference<T> reference);

    Query createNativeQuery(String sqlString);

    Query createNativeQuery(String sqlString, Class<?> resultClass);

    Query createNativeQuery(String sqlString, String resultSetMapping);

    StoredProcedureQuery createNamedStoredProcedureQuery(String name);

    StoredProcedureQuery createStoredProcedureQuery(String procedureName);

    StoredProcedureQuery createStoredProcedureQuery(String procedureName, Class<?>... resultClasses);

    StoredProcedureQuery createStoredProcedureQuery(String procedureName, String... resultSetMappings);

    void joinTransaction();

    boolean isJoinedToTransaction();

    <T> T unwrap(Class<T> cls);

    Object getDelegate();

    void close();

    boolean isOpen();

    EntityTransaction getTransaction();

    EntityManagerFactory getEntityManagerFactory();

    CriteriaBuilder getCriteriaBuilder();

    Metamodel getMetamodel();

    <T> EntityGraph<T> createEntityGraph(Class<T> rootType);

    EntityGraph<?> createEntityGraph(String graphName);

    EntityGraph<?> getEntityGraph(String graphName);

    <T> List<EntityGraph<? super T>> getEntityGraphs(Class<T> entityClass);
}
)"},
      // The Model a view handler fills (Spring Framework 6 and 7, Spring Boot 3 and 4):
      // the argument is Spring's, so its calls need only their signatures.
      {"org/springframework/ui/Model.java", R"(package org.springframework.ui;

import java.util.Collection;
import java.util.Map;

public interface Model {
    Model addAttribute(String attributeName, Object attributeValue);

    Model addAttribute(Object attributeValue);

    Model addAllAttributes(Collection<?> attributeValues);

    Model addAllAttributes(Map<String, ?> attributes);

    Model mergeAttributes(Map<String, ?> attributes);

    boolean containsAttribute(String attributeName);

    Object getAttribute(String attributeName);

    Map<String, Object> asMap();
}
)"},
  };
  return sources;
}

namespace {

// Reads the leading digits of a version: "3.2.1" gives 3 and "4" gives 4. An empty string, or one
// that starts with anything but a digit, gives 0, which the callers below take as an unknown
// version rather than a mismatch.
int majorOf(const std::string& version) {
  int major = 0;
  for (char c : version) {
    // The limit stops the loop before a long run of digits can overflow int: "20240101" ends at
    // 2024, and no result exceeds 10009. The cast is needed because isdigit is undefined for
    // negative char values.
    if (!std::isdigit(static_cast<unsigned char>(c)) || major > 1000) break;
    major = major * 10 + (c - '0');
  }
  return major;
}

}  // namespace

// Decides in two passes. The first looks for Spring Data and refuses on any known major other than
// 3 or 4, so artifacts at 3.2.0 and 2.7.1 together give false in either order. The second accepts
// as soon as one Spring Data version is known; if none is, the Spring Boot major decides.
bool projectUsesSpringData3Or4(const std::vector<std::shared_ptr<model::ast::DependencyReference>>& dependencies) {
  bool data = false;
  for (const auto& d : dependencies) {
    if (!d) continue;
    if (d->Name.starts_with("org.springframework.data:")) {
      // A version the POM leaves to Spring Boot's management is empty.
      const int major = majorOf(d->Version);
      // Major 0 means unknown and must not refuse the project here; it still counts as Spring Data
      // being present.
      if (major != 0 && major != 3 && major != 4) return false;
      data = true;
    }
    // The starter's own version is not read here. It only proves that Spring Data is in use and
    // leaves the major to the Spring Boot check at the end.
    if (d->Name.starts_with("org.springframework.boot:spring-boot-starter-data-")) data = true;
  }
  // A Spring Boot 3 project without Spring Data stops here with false;
  // projectTakesSpringSignatures is the wider test that accepts it.
  if (!data) return false;
  // Spring Data's own version decides where Maven resolved it; a POM read without
  // Maven names only the starters, whose Spring Boot brings Spring Data 3 or 4.
  for (const auto& d : dependencies) {
    // Any known major is enough at this point, because the first loop has already returned for
    // those other than 3 and 4.
    if (d && d->Name.starts_with("org.springframework.data:") && majorOf(d->Version) != 0) return true;
  }
  // Reached only when no Spring Data artifact has a readable version.
  const unittest::SpringBootSetup boot = unittest::springBootSetupFromDependencies(dependencies);
  return boot.Major == 3 || boot.Major == 4;
}

// Wider than projectUsesSpringData3Or4: a Spring Boot 3 or 4 project without Spring Data qualifies
// too, since the embedded sources also cover the Model that view handlers fill.
bool projectTakesSpringSignatures(const std::vector<std::shared_ptr<model::ast::DependencyReference>>& dependencies) {
  for (const auto& d : dependencies) {
    if (!d || !d->Name.starts_with("org.springframework.data:")) continue;
    const int major = majorOf(d->Version);
    // This check repeats the one in projectUsesSpringData3Or4 because a false from there does not
    // tell a wrong major from absent Spring Data. Without it, Spring Boot 3 beside Spring Data 2.7
    // would be accepted by the last line.
    if (major != 0 && major != 3 && major != 4) return false;
  }
  // Accepts a project that names Spring Data 3 or 4 itself even when its Spring Boot major is
  // neither, which the check below would turn down.
  if (projectUsesSpringData3Or4(dependencies)) return true;
  const unittest::SpringBootSetup boot = unittest::springBootSetupFromDependencies(dependencies);
  return boot.Major == 3 || boot.Major == 4;
}

namespace {

// An artifact with nothing on disk behind it. Both paths are empty because translateSignatures
// takes its input from the embedded sources and asks the artifact only for name and version.
class signaturesArtifact final : public build::Artifact {
 public:
  std::string BinaryPath() const override { return ""; }
  std::string Name() const override { return springDataSignaturesName; }
  std::string SourcePath() const override { return ""; }
  std::string Version() const override { return springDataSignaturesVersion; }
};

// Turns the embedded sources into a dependency. Any failure returns a null dependency with the
// error set; success returns a null error, possibly with problems beside the dependency. The work
// happens inside the callback because the directory is known only there.
LoadDependencyResult translateSignatures(const std::string& cachePath, const std::vector<model::ast::DependencyPtr>& loaded,
                                         const build::Artifact& artifact) {
  return translateInTemporaryDirectory("kelvatrix-spring-data-signatures-", [&](const std::string& dir) {
    for (const auto& [path, source] : springDataSignatureSources()) {
      const std::string file = osutils::JoinPath(dir, path);
      // The paths are nested by package, so the parent directories must exist before the file is
      // written. The modes 0700 and 0600 limit access to the current user.
      if (Error err = osutils::MakeDirectories(osutils::ParentDirectory(file), 0700)) {
        return LoadDependencyResult{nullptr, {}, err};
      }
      if (Error err = osutils::WriteFileAtomically(file, source, 0600)) return LoadDependencyResult{nullptr, {}, err};
    }
    // Has to follow the whole loop, as the sources refer to one another: JpaRepository extends
    // interfaces from three other entries.
    SaveSymbolsResult symbols = saveSymbols(cachePath, loaded, dir + "/", "spring-data-signatures");
    // The problems collected before the error are passed on with it, so the caller can still log
    // them.
    if (symbols.Err) return LoadDependencyResult{nullptr, std::move(symbols.Problems), symbols.Err};
    // Name and version come from the artifact, so the dependency carries the same identity that
    // loadDependency was given.
    auto dependency = model::ast::NewDependency(artifact.Name(), artifact.Version(), model::language::LanguageJava);
    dependency->SetPackages(std::move(symbols.Packages));
    return LoadDependencyResult{dependency, std::move(symbols.Problems), nullptr};
  });
}

}  // namespace

// Runs translateSignatures through loadDependency and then reduces the reported problems to at
// most one, the error of the translation itself. The dependency and the error in the result stay
// as loadDependency set them.
LoadDependencyResult loadSpringDataSignatures(const std::string& cachePath,
                                              const std::vector<model::ast::DependencyPtr>& loaded) {
  // Filled by the callback through its reference capture, so it may be read only after
  // loadDependency returns. It stays null if the callback is not run or succeeds.
  Error failure;
  auto translate = [&](const std::string& cache, const std::vector<model::ast::DependencyPtr>& before,
                       const build::Artifact& artifact) {
    // Keeps a copy of the error before handing the result on, which lets the code below tell a
    // failed translation from an ordinary problem.
    LoadDependencyResult translated = translateSignatures(cache, before, artifact);
    failure = translated.Err;
    return translated;
  };
  LoadDependencyResult result = loadDependency(cachePath, loaded, signaturesArtifact(), translate);
  // The unresolved domain types are on purpose; nothing here is the user's to mend.
  for (const auto& problem : result.Problems) {
    // The translation error is left out of the debug log because it is returned to the caller
    // below.
    if (problem && problem != failure) log::Debugf("Spring Data signatures: %s", problem->Text());
  }
  // Clearing first and then adding the failure makes it appear exactly once, whether or not
  // loadDependency had already listed it.
  result.Problems.clear();
  if (failure) result.Problems.push_back(failure);
  return result;
}

}  // namespace kelvatrix::language::java::symbol
