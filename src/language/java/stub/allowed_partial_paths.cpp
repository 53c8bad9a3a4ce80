/*
 * Turns a compact table of Java library classes and member names into a set of full paths of the
 * form class path, two slashes, member name. The table is constant data; the set is built from it
 * once, on the first call, and every later call returns the same object. To allow another member,
 * add its name to the row of its class, or add a row; the splitting loop needs no change.
 */
#include "language/java/stub/allowed_partial_paths.h"

#include <string_view>

namespace kelvatrix::language::java::stub {

namespace {

// Each class path with its members, separated by blanks. The two java/time groups
// carry the paths as they have always been listed (they name no JDK class).
struct ClassMembers {
  // Slash-separated and without a trailing slash, because the loop below adds the "//" itself.
  std::string_view classPath;
  // Exactly one blank must stand between two names, and adjacent string literals are joined as
  // they are. Each line but the last of a row therefore ends in a blank; without it "doubleValue"
  // and "equals" would fuse into the single name "doubleValueequals". Two blanks in a row would
  // add a path with an empty member name.
  std::string_view members;
};

// Rows hold bare names with no parameter types, so overloads of a method share one entry. A
// constructor is listed under the simple name of its class, as "BigDecimal" is under
// java/math/BigDecimal. Some names belong to nested types: java/util/HashMap has no hasNext of its
// own, but its iterators do. The order of rows and names has no effect, and a name listed twice in
// a row would yield one path, since the result is a set.
constexpr ClassMembers kAllowed[] = {
    {"java/math/BigDecimal",
     "abs add BigDecimal byteValueExact check compareTo divideAndRemainder divideToIntegralValue divide doubleValue "
     "equals floatValue hashCode intValueExact intValue longValueExact longValue max min movePointLeft "
     "movePointRight multiply negate plus pow precision remainder round scaleByPowerOfTen scale setScale "
     "shortValueExact signum stripTrailingZeros subtract toBigIntegerExact toBigInteger toEngineeringString "
     "toPlainString toString ulp unscaledValue valueOf"},
    {"java/math/BigInteger",
     "abs add andNot and BigInteger bitCount bitLength byteValueExact clearBit compareTo divideAndRemainder divide "
     "doubleValue equals flipBit floatValue gcd getLowestSetBit hashCode intValueExact intValue isProbablePrime "
     "longValueExact longValue max min modInverse modPow mod multiply negate nextProbablePrime not or pow "
     "probablePrime remainder setBit shiftLeft shiftRight shortValueExact signum subtract testBit toByteArray "
     "toString valueOf xor"},
    {"java/text/ParseException", "getErrorOffset ParseException"},
    {"java/time/format/ParseException",
     "ClassicFormat formatTo format getDecimalStyle getLocale getResolverStyle ofLocalizedDateTime "
     "ofLocalizedDate ofLocalizedTime ofPattern parseObject toString withChronology withDecimalStyle withLocale "
     "withResolverFields withResolverStyle withZone"},
    {"java/time/ParseException",
     "atOffset atStartOfDay atTime atZone compareTo equals format from getChronology getDayOfMonth getDayOfWeek "
     "getDayOfYear getHour getLong getMinute getMonth getMonthValue getNano getSecond get getYear hashCode isAfter "
     "isBefore isEqual isLeapYear isSupported lengthOfMonth lengthOfYear minusDays minusHours minusMinutes "
     "minusMonths minusNanos minusSeconds minus minusWeeks minusYears now ofEpochDay ofEpochSecond ofInstant of "
     "ofYearDay parse plusDays plusHours plusMinutes plusMonths plusNanos plusSeconds plus plusWeeks plusYears "
     "range toEpochDay toLocalDate toLocalTime toString truncatedTo until withDayOfMonth withDayOfYear withHour "
     "withMinute withMonth withNano withSecond with withYear"},
    {"java/util/ArrayDeque",
     "addFirst addLast add ArrayDeque characteristics clear clone contains estimateSize forEachRemaining hasNext "
     "isEmpty offerFirst offerLast offer push removeFirstOccurrence removeLastOccurrence remove size toArray "
     "tryAdvance trySplit"},
    {"java/util/EnumMap",
     "clear clone containsKey contains containsValue EnumMap equals hashCode hasNext putAll remove size toArray "
     "toString"},
    {"java/util/HashMap",
     "characteristics clear clone containsKey contains containsValue equals estimateSize forEachRemaining forEach "
     "hashCode HashMap hasNext isEmpty putAll remove replaceAll replace size spliterator toString tryAdvance "
     "trySplit"},
    {"java/util/HashSet", "add clear clone contains HashSet isEmpty remove size"},
    {"java/util/Hashtable",
     "add clear clone containsKey contains containsValue Entry equals forEach hashCode Hashtable hasMoreElements "
     "hasNext isEmpty putAll rehash remove replaceAll replace size toString"},
    {"java/util/IdentityHashMap",
     "addAll add characteristics clear clone containsAll containsKey contains containsValue equals estimateSize "
     "forEachRemaining forEach hashCode hasNext IdentityHashMap isEmpty nextIndex putAll removeAll remove "
     "replaceAll retainAll size toArray toString tryAdvance trySplit"},
    {"java/util/LinkedHashMap",
     "clear contains containsValue forEach hasNext LinkedHashMap removeEldestEntry remove replaceAll size"},
    {"java/util/LinkedHashSet", "LinkedHashSet"},
    {"java/util/LinkedList",
     "addAll addFirst addLast add characteristics clear clone contains estimateSize forEachRemaining hasNext "
     "hasPrevious indexOf lastIndexOf LinkedList nextIndex offerFirst offerLast offer previousIndex push "
     "removeFirstOccurrence removeLastOccurrence remove size toArray tryAdvance"},
    {"java/util/PriorityQueue",
     "add characteristics clear contains estimateSize forEachRemaining hasNext offer PriorityQueue remove size "
     "toArray tryAdvance trySplit"},
    {"java/util/Properties",
     "addAll add clear containsAll contains equals getProperty hasNext isEmpty LineReader list loadFromXML load "
     "Properties removeAll remove retainAll save setProperty size storeToXML store"},
    {"java/util/regex/Matcher",
     "appendReplacement appendTail end find groupCount group hasAnchoringBounds hasTransparentBounds hitEnd "
     "lookingAt matches pattern quoteReplacement regionEnd regionStart region replaceAll replaceFirst requireEnd "
     "reset start toString useAnchoringBounds usePattern useTransparentBounds"},
    {"java/util/regex/Pattern", "compile flags matcher matches pattern quote split toString"},
    {"java/util/regex/PatternSyntaxException",
     "getDescription getIndex getMessage getPattern PatternSyntaxException"},
    {"java/util/StringTokenizer",
     "addAll add countTokens hasMoreElements hasMoreTokens nextElement nextToken removeRange size StringTokenizer"},
    {"java/util/TreeMap",
     "characteristics clear clone containsKey contains containsValue equals estimateSize forEachRemaining forEach "
     "hashCode hasNext isEmpty putAll remove replaceAll replace size toString TreeMap tryAdvance trySplit"},
    {"java/util/TreeSet", "addAll add clear clone contains isEmpty remove size TreeSet"},
    {"java/util/Vector",
     "addAll addElement add capacity characteristics clear clone containsAll contains copyInto ensureCapacity "
     "equals estimateSize forEachRemaining forEach hashCode hasNext hasPrevious indexOf insertElementAt isEmpty "
     "lastIndexOf nextIndex previousIndex removeAllElements removeAll removeElementAt removeElement removeIf "
     "removeRange remove replaceAll retainAll setElementAt setSize size sort toArray toString trimToSize "
     "tryAdvance Vector"},
    {"java/util/WeakHashMap",
     "characteristics clear containsKey contains containsValue equals estimateSize forEachRemaining forEach "
     "hashCode hasNext isEmpty putAll remove replaceAll size toArray toString tryAdvance trySplit WeakHashMap"},
    {"org/slf4j/helpers/BasicMarkerFactory", "BasicMarkerFactory exists"},
    {"org/slf4j/simple/SimpleLoggerFactory", "SimpleLoggerFactory"},
    {"org/apache/commons/lang3/StringUtils", "trim"},
};

}  // namespace

const std::set<std::string, std::less<>>& allowedPartialPaths() {
  // Initialization of a function's static variable runs once even when several threads make the
  // first call together. The set is never deleted, so callers may keep the reference, also while
  // other static objects are being destroyed at exit.
  static const auto* paths = [] {
    // The transparent comparator std::less<> lets callers look up a string_view or a literal
    // without first building a std::string.
    auto* set = new std::set<std::string, std::less<>>;
    for (const auto& [classPath, members] : kAllowed) {
      // For java/text/ParseException the members are "getErrorOffset ParseException", 29
      // characters long. The first pass finds the blank at 14, adds
      // "java/text/ParseException//getErrorOffset" and moves on to 15. The second finds no blank,
      // takes 29 as the end, adds "java/text/ParseException//ParseException" and sets the position
      // to 30, which ends the loop.
      for (std::size_t at = 0; at < members.size();) {
        std::size_t end = members.find(' ', at);
        // The last name has no blank after it. If npos were kept, adding one to it below would
        // wrap around to zero and the loop would start the row again without end.
        if (end == std::string_view::npos) end = members.size();
        // Both parts are copied into a new string, as a string_view cannot be joined with + here
        // and the set must own its text.
        set->insert(std::string(classPath) + "//" + std::string(members.substr(at, end - at)));
        // Steps over the blank, so that the next name starts at its first letter.
        at = end + 1;
      }
    }
    return set;
  }();
  return *paths;
}

}  // namespace kelvatrix::language::java::stub
