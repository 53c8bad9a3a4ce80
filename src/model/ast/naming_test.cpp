/*
 * Pins down how symbol paths are split and joined and how overload names are hashed, built and
 * recognised. One table runs the same path through several splitting functions, so their results
 * can be compared side by side; the edge cases follow separately. The mangling checks go both
 * ways, from name and digest to the joined text and back.
 */
#include "model/ast/naming.h"

#include <gtest/gtest.h>

#include <thread>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {
namespace {

using Pair = std::pair<std::string, std::string>;

TEST(NamingTest, SplittingPaths) {
  struct Case {
    std::string fqn, function, declaringType, rootType;
    Pair packageAndRootType;
    std::string pathToSymbol, symbolName;
    Pair packageAndName;
  };
  // The rows cover a nested member, a package-level name, a member without a package and a bare
  // name. In the first, the root type ends at the first "//" and the declaring type at the last,
  // so the two differ.
  const Case cases[] = {
      {"shop/cart/Basket//Item//add", "add", "shop/cart/Basket//Item", "shop/cart/Basket", {"shop/cart", "Basket"},
       "shop/cart/Basket//Item", "Basket//Item//add", {"shop/cart", "Basket//Item//add"}},
      {"shop/cart/total", "total", "", "shop/cart/total", {"shop/cart", "total"}, "shop/cart", "total",
       {"shop/cart", "total"}},
      {"Basket//add", "add", "Basket", "Basket", {"", "Basket"}, "Basket", "Basket//add", {"", "Basket//add"}},
      {"total", "total", "", "total", {"", "total"}, "", "total", {"", "total"}},
  };
  for (const auto& c : cases) {
    // Adds the path to failure messages, which would otherwise not tell which row failed.
    SCOPED_TRACE(c.fqn);
    EXPECT_EQ(FunctionName(c.fqn), c.function);
    EXPECT_EQ(SymbolDeclaringType(c.fqn), c.declaringType);
    EXPECT_EQ(SymbolRootType(c.fqn), c.rootType);
    EXPECT_EQ(SymbolPackageAndRootTypeName(c.fqn), c.packageAndRootType);
    EXPECT_EQ(PathToSymbol(c.fqn), c.pathToSymbol);
    EXPECT_EQ(SymbolName(c.fqn), c.symbolName);
    EXPECT_EQ(SymbolPackageAndName(c.fqn), c.packageAndName);
  }
}

TEST(NamingTest, PathEdges) {
  std::string digits(32, 'a');
  EXPECT_EQ(FunctionName("shop/cart/Basket//add!" + digits), "add!" + digits);
  EXPECT_EQ(PathToSymbol("shop/cart//x"), "shop/cart");
  EXPECT_EQ(SymbolPackageAndName("shop/cart/"), Pair("shop/cart", ""));
  // "shop" before the "//" holds no slash, so it counts as a root type without a package and the
  // path stays whole.
  EXPECT_EQ(SymbolPackageAndName("shop//x"), Pair("", "shop//x"));
  // The slash in "a/b" lies after the first "//" and must not extend the package.
  EXPECT_EQ(SymbolPackage("shop/cart/Basket//a/b"), "shop/cart");
  EXPECT_TRUE(DeclaredInPackageScope("shop/cart/total"));
  EXPECT_FALSE(DeclaredInPackageScope("Basket//add"));
  EXPECT_EQ(PackageName("shop/cart"), "cart");
  EXPECT_EQ(PackageName("shop"), "shop");
  EXPECT_EQ(PackagePathDirectories("shop/cart"), (std::vector<std::string>{"shop", "cart"}));
  EXPECT_EQ(PackagePathDirectories(""), (std::vector<std::string>{""}));
  EXPECT_EQ(JoinPackageAndIdentifier("", "x"), "x");
  EXPECT_EQ(JoinSymbolAndIdentifier("", "x"), "x");
}

TEST(NamingTest, JoinDeclarationAndIdentifier) {
  auto pkg = MakeNode<Package>();
  pkg->Path = "shop/cart";
  auto cls = MakeNode<TypeStruct>();
  cls->Name = "shop/cart/Basket";
  // With its name left empty, this parent adds neither a prefix nor a separator.
  auto unnamed = MakeNode<TypeStruct>();
  EXPECT_EQ(JoinDeclarationAndIdentifier(pkg, "Basket"), "shop/cart/Basket");
  EXPECT_EQ(JoinDeclarationAndIdentifier(cls, "add"), "shop/cart/Basket//add");
  EXPECT_EQ(JoinDeclarationAndIdentifier(unnamed, "add"), "add");
}

TEST(NamingTest, Mangling) {
  // md5sum of no input.
  EXPECT_EQ(ManglingHash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ManglingHash("int").size(), ManglingHashLength);
  // The context each thread reuses starts every digest afresh.
  EXPECT_EQ(ManglingHash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ManglingHash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  std::string onAnotherThread;
  // A new thread has to create its own context. The join comes before the result is read, as the
  // lambda writes it by reference.
  std::thread([&] { onAnotherThread = ManglingHash(""); }).join();
  EXPECT_EQ(onAnotherThread, "d41d8cd98f00b204e9800998ecf8427e");

  EXPECT_EQ(MangledName("a/B//m", ""), "a/B//m!");
  // An empty digest still leaves the "!", which splitting must drop.
  EXPECT_EQ(SplitMangledName(MangledName("a/B//m", "")), Pair("a/B//m", ""));
  std::string h = ManglingHash("x");
  EXPECT_EQ(SplitMangledName(MangledName("a/B//m", h)), Pair("a/B//m", h));
  std::string digits(32, '0');
  // This is the shortest name with a full digest: 33 characters with "!" at index 0. The 32 digits
  // alone, tested next, are one too short and stay whole.
  EXPECT_EQ(SplitMangledName("!" + digits), Pair("", digits));
  EXPECT_EQ(SplitMangledName(digits), Pair(digits, ""));

  // "a/B//m" is a prefix here, but the next character is "m" and not "!".
  EXPECT_FALSE(IsOverloadOf("a/B//mm!" + h, "a/B//m"));
  EXPECT_TRUE(IsOverloadOf("a/B//m!" + h, "a/B//m"));
  EXPECT_TRUE(IsOverloadOf("a/B//m", "a/B//m"));
  EXPECT_FALSE(IsOverloadOf("a/B//m", "a/B//m!"));
}

}  // namespace
}  // namespace kelvatrix::model::ast
