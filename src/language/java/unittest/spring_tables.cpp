/*
 * Supplies the tables by which Spring types, annotations, media type constants and simple values
 * are recognised, plus the pattern for variables in URI paths. The raw type lists sit in one map
 * keyed by accessor name; lookup copies a list, adds the real JDK path beside each misspelled one
 * and builds the set that a macro-made accessor keeps. The simple value map draws on the same
 * misspelledJDKPaths and adds simple names as further keys. Each table is built on its first use
 * and then shared, so callers get references that stay valid until the program ends.
 */
#include "language/java/unittest/spring_tables.h"

#include <re2/re2.h>

#include "model/ast/naming.h"

namespace kelvatrix::language::java::unittest {

namespace {

using Lists = std::map<std::string, std::vector<std::string>>;

// The lists as written, misspelled JDK paths included; springBootTypeLists hands out this form,
// while the accessors return sets with the real paths added. Each key must equal the name of its
// accessor letter for letter, because the macro below makes the key from that name.
const Lists& lists() {
  // Initialised once, even with several threads calling at the same time. The map is held by
  // pointer and not deleted, so no destructor runs at exit while other static objects might still
  // read it. The other tables here follow the same pattern.
  static const auto* l = new Lists{
      {"springBootComponentAnnotationFQNs", {"org/springframework/stereotype/Component"}},
      {"springBootControllerAnnotationFQNs",
       {"org/springframework/stereotype/Controller", "org/springframework/web/bind/annotation/RestController"}},
      {"springBootRepositoryAnnotationTypeFQNs", {"org/springframework/stereotype/Repository"}},
      {"springBootServiceAnnotationFQNs", {"org/springframework/stereotype/Service"}},
      {"springBootDataRepositoryFQNs",
       {"org/springframework/data/jpa/repository/JpaRepository", "org/springframework/data/repository/CrudRepository",
        "org/springframework/data/repository/ListCrudRepository",
        "org/springframework/data/repository/ListPagingAndSortingRepository",
        "org/springframework/data/repository/PagingAndSortingRepository", "org/springframework/data/repository/Repository",
        "org/springframework/data/repository/history/Repository",
        "org/springframework/data/repository/history/RevisionRepository",
        "org/springframework/data/repository/reactive/ReactiveCrudRepository",
        "org/springframework/data/repository/reactive/ReactiveSortingRepository",
        "org/springframework/data/repository/reactive/RxJava3CrudRepository",
        "org/springframework/data/repository/reactive/RxJava3SortingRepository"}},
      {"springBootRequestBodyAnnotationFQNs", {"org/springframework/web/bind/annotation/RequestBody"}},
      {"springBootResponseBodyAnnotationFQNs", {"org/springframework/web/bind/annotation/ResponseBody"}},
      {"springBootRequestHeaderAnnotationFQNs", {"org/springframework/web/bind/annotation/RequestHeader"}},
      {"springBootModelAttributeAnnotationFQNs", {"org/springframework/web/bind/annotation/ModelAttribute"}},
      {"springBootRequestParamAnnotationFQNs", {"org/springframework/web/bind/annotation/RequestParam"}},
      {"springBootPathVariableAnnotationFQNs", {"org/springframework/web/bind/annotation/PathVariable"}},
      {"springBootMethodArgumentAnnotationsFQNs",
       {"org/springframework/http/HttpEntity", "org/springframework/web/bind/annotation/CookieValue",
        "org/springframework/web/bind/annotation/MatrixVariable", "org/springframework/web/bind/annotation/ModelAttribute",
        "org/springframework/web/bind/annotation/PathVariable", "org/springframework/web/bind/annotation/RequestAttribute",
        "org/springframework/web/bind/annotation/RequestBody", "org/springframework/web/bind/annotation/RequestHeader",
        "org/springframework/web/bind/annotation/RequestPart", "org/springframework/web/bind/annotation/SessionAttribute",
        "org/springframework/web/bind/annotation/SessionAttributes"}},
      {"springBootMethodArgumentsFQNs",
       {"jakarta/servlet/ServletRequest",
        "jakarta/servlet/ServletResponse",
        "jakarta/servlet/http/HttpSession",
        "jakarta/servlet/http/PushBuilder",
        "java/io/InputStream",
        "java/io/OutputStream",
        "java/io/Reader",
        "java/io/Writer",
        "java/security/Principal",
        "java/time/ZoneId",
        "java/util/Bindings",
        "java/util/Locale",
        "java/util/Map",
        "java/util/NavigableMap",
        "java/util/SortedMap",
        "java/util/TimeZone",
        "java/util/TreeMap",
        "java/util/concurrent/ConcurrentHashMap",
        "java/util/concurrent/ConcurrentMap",
        "java/util/concurrent/ConcurrentNavigableMap",
        "java/util/concurrent/ConcurrentSkipListMap",
        "javax/script/SimpleBindings",
        "javax/xml/ws/handler/Handler",
        "javax/xml/ws/handler/LogicalMessageContext",
        "javax/xml/ws/handler/soap/SOAPMessageContext",
        "org/springframework/http/HttpEntity",
        "org/springframework/http/HttpMethod",
        "org/springframework/ui/Model",
        "org/springframework/ui/ModelMap",
        "org/springframework/validation/BindingResult",
        "org/springframework/validation/Errors",
        "org/springframework/web/bind/support/SessionStatus",
        "org/springframework/web/context/request/NativeWebRequest",
        "org/springframework/web/context/request/WebRequest",
        "org/springframework/web/servlet/mvc/support/RedirectAttributes",
        "org/springframework/web/util/UriComponentsBuilder"}},
      {"springBootJSONCollectionFQNs",
       {"java/util/AbstractList", "java/util/AbstractSequentialList", "java/util/AbstractSet", "java/util/ArrayList",
        "java/util/AttributeList", "java/util/ConcurrentHashMap/KeySetView", "java/util/ConcurrentSkipListSet",
        "java/util/CopyOnWriteArrayList", "java/util/CopyOnWriteArraySet", "java/util/EnumSet", "java/util/HashSet",
        "java/util/JobStateReasons", "java/util/LinkedHashSet", "java/util/LinkedList", "java/util/List",
        "java/util/RoleList", "java/util/RoleUnresolvedList", "java/util/Set", "java/util/Stack", "java/util/TreeSet",
        "java/util/Vector", "org/springframework/hateoas/CollectionModel"}},
      {"springBootJSONMapCollectionFQNs",
       {"java/util/AbstractMap", "java/util/Attributes", "java/util/AuthProvider", "java/util/ConcurrentHashMap",
        "java/util/ConcurrentSkipListMap", "java/util/EnumMap", "java/util/HashMap", "java/util/Hashtable",
        "java/util/IdentityHashMap", "java/util/LinkedHashMap", "java/util/Map", "java/util/PrinterStateReasons",
        "java/util/Properties", "java/util/Provider", "java/util/RenderingHints", "java/util/SimpleBindings",
        "java/util/TabularDataSupport", "java/util/TreeMap", "java/util/UIDefaults", "java/util/WeakHashMap"}},
      {"springBootJSONReturnWrapperFQNs",
       {"org/springframework/hateoas/EntityModel", "org/springframework/http/HttpEntity",
        "org/springframework/http/ResponseEntity"}},
  };
  return *l;
}

// Builds the set for one key of lists(). Both spellings end up in it: the list with
// "java/util/AttributeList" also gains "javax/management/AttributeList", while "java/util/HashSet"
// has no twin and stays alone. A key that is not in the map makes at() throw std::out_of_range on
// the first use of that table, not at compile time.
NameSet lookup(const std::string& table) {
  // A copy, since the loop below appends to it and the shared lists must stay as written.
  std::vector<std::string> paths = lists().at(table);
  const auto& twins = misspelledJDKPaths();
  // The count is taken before the loop so that only listed paths are looked up, not the twins
  // appended behind them. The loop goes by index because push_back may move the vector's storage,
  // which would invalidate iterators.
  std::size_t listed = paths.size();
  for (std::size_t i = 0; i < listed; ++i) {
    if (auto it = twins.find(paths[i]); it != twins.end()) paths.push_back(it->second);
  }
  return initTypeLookup(paths);
}

// Defines an accessor whose own name, turned into a string by #name, is the key passed to lookup.
// Macros ignore namespaces, so although this stands inside the unnamed one, the functions expanded
// below it have external linkage while lookup and lists stay local to this file.
#define KVX_LOOKUP_TABLE(name)                  \
  const NameSet& name() {                       \
    static const auto* set = new NameSet(lookup(#name)); \
    return *set;                                \
  }

}  // namespace

// One line for each of the sixteen keys in lists(). A new table needs both an entry there and a
// line here; the expansion is a whole function definition, so no semicolon follows.
KVX_LOOKUP_TABLE(springBootComponentAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootControllerAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootRepositoryAnnotationTypeFQNs)
KVX_LOOKUP_TABLE(springBootServiceAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootDataRepositoryFQNs)
KVX_LOOKUP_TABLE(springBootRequestBodyAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootResponseBodyAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootRequestHeaderAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootModelAttributeAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootRequestParamAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootPathVariableAnnotationFQNs)
KVX_LOOKUP_TABLE(springBootMethodArgumentAnnotationsFQNs)
KVX_LOOKUP_TABLE(springBootMethodArgumentsFQNs)
KVX_LOOKUP_TABLE(springBootJSONCollectionFQNs)
KVX_LOOKUP_TABLE(springBootJSONMapCollectionFQNs)
KVX_LOOKUP_TABLE(springBootJSONReturnWrapperFQNs)
#undef KVX_LOOKUP_TABLE

const std::map<std::string, std::vector<std::string>>& springBootTypeLists() { return lists(); }

// Holds the simple name and the paths of both the jakarta and the older javax package, so either
// generation of the validation API matches. It is built directly from these names, so it does not
// appear in springBootTypeLists.
const NameSet& springBootValidAnnotationFQNs() {
  static const auto* set = new NameSet(nameSet({"Valid", "jakarta/validation/Valid", "javax/validation/Valid"}));
  return *set;
}

// The entries are names of constants, not media types: "APPLICATION_JSON_VALUE" is in the set,
// "application/json" is not. The two GraphQL names contain no "JSON", so a search for that word
// could not replace the list.
const NameSet& springBootJSONMediaTypes() {
  static const auto* set = new NameSet(nameSet({
      "ALPS_JSON_VALUE",     "APPLICATION_GRAPHQL_VALUE",      "APPLICATION_GRAPHQL_RESPONSE_VALUE",
      "HAL_JSON_VALUE",      "APPLICATION_JSON_VALUE",         "APPLICATION_JSON_UTF8_VALUE",
      "APPLICATION_PROBLEM_JSON_VALUE", "APPLICATION_PROBLEM_JSON_UTF8_VALUE", "HAL_FORMS_JSON_VALUE",
      "APPLICATION_STREAM_JSON_VALUE",  "UBER_JSON_VALUE",  "COLLECTION_JSON_VALUE",
      "VND_ERROR_JSON_VALUE",
  }));
  return *set;
}

// Maps a path as the lists spell it to the path the JDK really uses, for instance
// "java/util/Bindings" to "javax/script/Bindings". It works in that direction only, and lookup and
// the simple value map both add the real path without removing the listed one. The nested class
// KeySetView is set off by a double slash in its real path and by a single one in its key.
const std::map<std::string, std::string, std::less<>>& misspelledJDKPaths() {
  static const auto* twins = new std::map<std::string, std::string, std::less<>>{
      {"java/sql/TimeStamp", "java/sql/Timestamp"},
      {"java/time/Temporal", "java/time/temporal/Temporal"},
      {"java/time/chrono/OffsetDateTime", "java/time/OffsetDateTime"},
      {"java/time/chrono/OffsetTime", "java/time/OffsetTime"},
      {"java/util/AttributeList", "javax/management/AttributeList"},
      {"java/util/Attributes", "java/util/jar/Attributes"},
      {"java/util/AuthProvider", "java/security/AuthProvider"},
      {"java/util/Bindings", "javax/script/Bindings"},
      {"java/util/ConcurrentHashMap", "java/util/concurrent/ConcurrentHashMap"},
      {"java/util/ConcurrentHashMap/KeySetView", "java/util/concurrent/ConcurrentHashMap//KeySetView"},
      {"java/util/ConcurrentSkipListMap", "java/util/concurrent/ConcurrentSkipListMap"},
      {"java/util/ConcurrentSkipListSet", "java/util/concurrent/ConcurrentSkipListSet"},
      {"java/util/CopyOnWriteArrayList", "java/util/concurrent/CopyOnWriteArrayList"},
      {"java/util/CopyOnWriteArraySet", "java/util/concurrent/CopyOnWriteArraySet"},
      {"java/util/JobStateReasons", "javax/print/attribute/standard/JobStateReasons"},
      {"java/util/PrinterStateReasons", "javax/print/attribute/standard/PrinterStateReasons"},
      {"java/util/Provider", "java/security/Provider"},
      {"java/util/RenderingHints", "java/awt/RenderingHints"},
      {"java/util/RoleList", "javax/management/relation/RoleList"},
      {"java/util/RoleUnresolvedList", "javax/management/relation/RoleUnresolvedList"},
      {"java/util/SimpleBindings", "javax/script/SimpleBindings"},
      {"java/util/TabularDataSupport", "javax/management/openmbean/TabularDataSupport"},
      {"java/util/UIDefaults", "javax/swing/UIDefaults"},
  };
  return *twins;
}

// Gives the default text for a simple type, found by listed path, by real JDK path or by simple
// name: "java/lang/Integer" and "Integer" both give "123". The values are plain text without Java
// quotes, so "java/lang/String" gives abc.
const std::map<std::string, std::string, std::less<>>& springBootSimpleValueFQNsAndDefaultValues() {
  static const auto* values = [] {
    const std::vector<std::pair<std::string, std::string>> listed = {
        {"java/lang/Boolean", "false"},
        {"java/lang/Byte", "123"},
        {"java/lang/CharSequence", "abc"},
        {"java/lang/Character", "a"},
        {"java/lang/Class", "class.fully.qualified.name"},
        {"java/lang/Double", "123.4"},
        {"java/lang/Float", "123.4f"},
        {"java/lang/Integer", "123"},
        {"java/lang/Long", "123"},
        {"java/lang/Number", "123"},
        {"java/lang/Short", "123"},
        {"java/lang/String", "abc"},
        {"java/lang/StringBuffer", "abc"},
        {"java/lang/StringBuilder", "abc"},
        {"java/math/BigDecimal", "123.4"},
        {"java/math/BigInteger", "123"},
        {"java/net/URI", "/some/uri"},
        {"java/net/URL", "https://www.example.com/"},
        {"java/nio/CharBuffer", "<value>"},
        {"java/sql/Date", "2023-01-01"},
        {"java/sql/Time", "12:00:00"},
        {"java/sql/TimeStamp", "2023-01-01 12:00:00"},
        {"java/time/Instant", "2023-01-01T12:00:00.450629667Z"},
        {"java/time/LocalDate", "2023-01-01"},
        {"java/time/LocalDateTime", "2023-01-01 12:00:00"},
        {"java/time/LocalTime", "12:00:00"},
        {"java/time/Temporal", "<value>"},
        {"java/time/Year", "2023"},
        {"java/time/YearMonth", "2023-01"},
        {"java/time/ZonedDateTime", "2023-01-01T12:00:00.450629667Z[GMT]"},
        {"java/time/chrono/HijrahDate", "<value>"},
        {"java/time/chrono/JapaneseDate", "<value>"},
        {"java/time/chrono/MinguoDate", "<value>"},
        {"java/time/chrono/OffsetDateTime", "2023-01-01T12:00:00+01:00"},
        {"java/time/chrono/OffsetTime", "12:00:00+01:00"},
        {"java/time/chrono/ThaiBuddhistDate", "<value>"},
        {"java/util/Date", "2023-01-01 12:00:00"},
        {"java/util/Locale", "ROOT"},
        {"java/util/concurrent/atomic/AtomicInteger", "<value>"},
        {"java/util/concurrent/atomic/AtomicLong", "<value>"},
        {"java/util/concurrent/atomic/DoubleAccumulator", "<value>"},
        {"java/util/concurrent/atomic/DoubleAdder", "<value>"},
        {"java/util/concurrent/atomic/LongAccumulator", "<value>"},
        {"java/util/concurrent/atomic/LongAdder", "<value>"},
        {"javax/swing/text/Segment", "<value>"},
    };
    auto* out = new std::map<std::string, std::string, std::less<>>(listed.begin(), listed.end());
    for (const auto& [path, value] : listed) {
      // The real path takes over the value of the misspelled one, so "java/sql/Timestamp" gets the
      // "2023-01-01 12:00:00" listed for "java/sql/TimeStamp". emplace leaves an existing key
      // alone, so a real path that is listed itself would keep its own value.
      if (auto it = misspelledJDKPaths().find(path); it != misspelledJDKPaths().end()) out->emplace(it->second, value);
    }
    // Simple names after every path; of two paths with one simple name ("Date") the
    // later in byte order wins, so java/util/Date's value stands under "Date".
    std::vector<std::pair<std::string, std::string>> paths(out->begin(), out->end());
    // Runs over a copy because the loop adds keys to the map itself. Assignment overwrites, which
    // is what lets the later path win: "java/sql/Date" first puts "2023-01-01" under "Date", then
    // "java/util/Date" replaces it by "2023-01-01 12:00:00". With emplace the first would stay.
    for (const auto& [path, value] : paths) (*out)[model::ast::SymbolName(path)] = value;
    return out;
  }();
  return *values;
}

// Finds a variable in a URI path: group 1 is its name and group 2 the optional constraint with its
// colon, so "/orders/{id:[0-9]+}" gives "id" and ":[0-9]+". A single character must be a letter or
// '$'; the underscore is accepted only in names of two or more characters, so "{_}" does not
// match. The constraint is matched lazily, which keeps "/{a:x}/{b:y}" two matches instead of one
// that runs to the last brace.
const re2::RE2& regexURIRe() {
  static const auto* re = new re2::RE2(R"(\{([a-zA-Z$]|[a-zA-Z$_][a-zA-Z0-9$_]+)(:.*?)?\})");
  return *re;
}

}  // namespace kelvatrix::language::java::unittest
