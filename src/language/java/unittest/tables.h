#pragma once
// The fixed tables of the Java test writer: which Java exception a test expects for a
// run-time problem the analysis found, which problems have none, and which exceptions
// the test methods treat apart. Built on first use and only read afterwards.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelvatrix::language::java::unittest {

/// A set of names, each mapped to true (the form the model's annotation lookups take);
/// a set built from type paths holds each path and its simple name.
using NameSet = std::map<std::string, bool>;

/// The names as a set.
NameSet nameSet(std::initializer_list<std::string> names);

/// The paths and the simple name of each (the part behind the last "/").
NameSet initTypeLookup(const std::vector<std::string>& fqns);

/// Run-time problem message to the simple name of the Java exception a test expects.
const std::map<std::string, std::string, std::less<>>& RuntimeExceptionsToJavaExceptions();
/// Run-time problem messages that Java does not reproduce: a test expects nothing.
const NameSet& NonJavaMappableExceptions();
/// Dotted exception names that a test method never declares as thrown.
const NameSet& JavaRuntimeExceptions();
/// Dotted exception names whose expectation the test frameworks enforce.
const NameSet& WhitelistedJavaExceptions();

/// The length of the "_<n>" that ends a test method's name made unique in its class (0
/// when it ends otherwise).
std::size_t uniquenessSuffixLength(std::string_view name);

}  // namespace kelvatrix::language::java::unittest
