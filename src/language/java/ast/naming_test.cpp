/*
 * Checks the conversions from model paths to Java names, and the search for a file's source root,
 * with tables of inputs and wanted results. Each loop prints the input of a failing row, since the
 * rows have no names of their own.
 */
#include "language/java/ast/naming.h"

#include <gtest/gtest.h>

namespace kelvatrix::language::java::ast {
namespace {

TEST(JavaNaming, ReadableSymbolNameDropsTheOverloadSuffixOnly) {
  // The suffix is looked for only at the very end or exactly 33 characters from it. With 31 or 33
  // digits behind the "!" that position holds another character, so the name stays whole.
  const std::string digest32(32, 'a');
  struct Case {
    std::string name, want;
  } cases[] = {
      {"com/x/A//f!", "com.x.A.f"},
      {"com/x/A//f!" + digest32, "com.x.A.f"},
      {"com/x/A//f!" + std::string(31, 'a'), "com.x.A.f!" + std::string(31, 'a')},
      {"com/x/A//f!" + std::string(33, 'a'), "com.x.A.f!" + std::string(33, 'a')},
      {"!" + digest32, ""},
      {"com/x/A//B//g", "com.x.A.B.g"},
      {"com/d/@@Planet//total!", "com.d.Planet.total"},
      {"com/d/@@Planet//@@bits!" + digest32, "com.d.Planet.bits"},
      {"com/d/Planet//@@Planet", "com.d.Planet.Planet"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadableSymbolName(c.name), c.want) << c.name;
}

TEST(JavaNaming, DottedAndBinaryNames) {
  // The dotted form merges both separators, while the binary form keeps them apart: "a/b//C//d"
  // has "//" before C and d, which gives "a.b$C$d".
  struct Case {
    std::string path, dotted, binary;
  } cases[] = {
      {"java/util/Map//Entry", "java.util.Map.Entry", "java.util.Map$Entry"},
      {"a/b//C//d", "a.b.C.d", "a.b$C$d"},
      {"Plain", "Plain", "Plain"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertPackagePathToJavaPackagePath(c.path), c.dotted) << c.path;
    EXPECT_EQ(ConvertTypeNameToJVMTypeName(c.path), c.binary) << c.path;
  }
}

TEST(JavaNaming, ResolvePackageSourceWithOffset) {
  // Cutting "com/example" off "src/main/java/com/example" leaves the slash in front of it, so that
  // result ends with "/". "src/other" does not end with the package path and stays whole, without
  // a closing slash. An empty package gives "." before the offset is even looked at.
  struct Case {
    std::string offset, pkg, file, want;
  } cases[] = {
      {"/work/p/", "com/example", "src/main/java/com/example/Foo.java", "/work/p/src/main/java/"},
      {"/work/p/", "", "src/main/java/com/example/Foo.java", "."},
      {"", "", "Foo.java", "."},
      {"/work/p/", "com/example", "Foo.java", "/work/p/"},
      {"/work/p/", "com/example", "./Foo.java", "/work/p/"},
      {"", "com/example", "src/com/example/Foo.java", "src/"},
      {"", "com/example", "/abs/com/example/Foo.java", "/abs/"},
      {"/work/p/", "com/example", "src/other/Foo.java", "/work/p/src/other"},
      {"/work/p/", "com/example", "com/example/Foo.java", "/work/p/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePackageSourceWithOffset(c.offset, c.pkg, c.file), c.want) << c.file << " in " << c.pkg;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
