#include "language/java/ast/naming.h"

#include <gtest/gtest.h>

namespace kelvatrix::language::java::ast {
namespace {

TEST(JavaNaming, ReadableSymbolNameDropsTheOverloadSuffixOnly) {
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
  };
  for (const Case& c : cases) EXPECT_EQ(ReadableSymbolName(c.name), c.want) << c.name;
}

TEST(JavaNaming, DoubleSlashBecomesOneDot) { EXPECT_EQ(ConvertPackagePathToJavaPackagePath("a/b//C//d"), "a.b.C.d"); }

}  // namespace
}  // namespace kelvatrix::language::java::ast
