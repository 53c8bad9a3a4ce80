/*
 * Checks the helpers around the syntax-tree nodes: name chains, range and decoration records,
 * orphan comments, the ordering of types, and the conversion of ranges to model positions. The
 * trees are built by hand with `MakeNode`, so a node has no range until a test sets one. Several
 * tests turn on what is shared and what is copied: range records and nodes are shared by
 * reference, while copying a list of comments gives a list of its own.
 */
#include <string>

#include <gtest/gtest.h>

#include "language/java/ast/name_operations.h"
#include "language/java/ast/range_operations.h"
#include "language/java/ast/type_order.h"

namespace kelvatrix::language::java::ast {
namespace {

// A null `scope` makes an unqualified type, and nested calls build a qualified one from the
// outside in. Type arguments and annotations start out as default-constructed lists.
Ref<ClassOrInterfaceType> Class(Ref<ClassOrInterfaceType> scope, const std::string& name) {
  return MakeNode<ClassOrInterfaceType>(std::move(scope), MakeNode<SimpleName>(name), List<Ref<Type>>(),
                                        List<Ref<AnnotationExpr>>());
}

TEST(JavaNames, PackagePathAsNameChain) {
  // Both "/" and "//" turn into a single dot, so the path gives three names. The returned one is
  // the last part, and the qualifiers lead back to "com".
  auto name = ConvertPackagePathToJavaName("com/example//Outer");
  EXPECT_EQ(name->Identifier, "Outer");
  ASSERT_TRUE(name->Qualifier && name->Qualifier->Qualifier);
  EXPECT_EQ(name->Qualifier->Identifier, "example");
  EXPECT_EQ(name->Qualifier->Qualifier->Identifier, "com");
  EXPECT_FALSE(name->Qualifier->Qualifier->Qualifier);
  EXPECT_EQ(name->Range, nullptr);
  EXPECT_EQ(FullyQualifiedName(*name), "com.example.Outer");

  // The empty text still passes once through the splitting loop, which makes one name and no
  // qualifier.
  auto empty = ConvertPackagePathToJavaName("");
  EXPECT_EQ(empty->Identifier, "");
  EXPECT_FALSE(empty->Qualifier);
  EXPECT_EQ(FullyQualifiedName(*MakeNode<Name>(nullptr, "List")), "List");
}

TEST(JavaNames, RangeRemoveClearsTheWholeChain) {
  auto name = ConvertPackagePathToJavaName("a/b/C");
  // One record serves the three names and the import, so clearing has to reset the pointer in each
  // node; changing the record would not do.
  auto shared = std::make_shared<Range>(Range{2, 1, 2, 6});
  for (Name* n = name.get(); n != nullptr; n = n->Qualifier.get()) n->Range = shared;
  // The import refers to the same chain as `name`, which lets the loop below look at the cleared
  // nodes directly.
  auto import = MakeNode<ImportDeclaration>(name, false, true);
  import->Range = shared;
  RangeRemove(*import);
  EXPECT_EQ(import->Range, nullptr);
  for (Name* n = name.get(); n != nullptr; n = n->Qualifier.get()) EXPECT_EQ(n->Range, nullptr);
  // An import without a name (a blank line between groups) is fine too.
  auto blank = MakeNode<ImportDeclaration>();
  blank->Range = shared;
  RangeRemove(*blank);
  EXPECT_EQ(blank->Range, nullptr);
}

TEST(JavaNames, SharedRangeRecordsSeeEachOthersChanges) {
  auto shared = std::make_shared<Range>(Range{1, 1, 1, 6});
  auto a = MakeNode<SimpleName>("a"), b = MakeNode<SimpleName>("b");
  a->Range = shared;
  b->Range = shared;
  // The accessor returns a const reference to the pointer, but the record behind it stays
  // changeable, and `b` sees the new end column.
  a->NodeRange()->EndColumn = 9;
  EXPECT_EQ(b->Range->EndColumn, 9);
  // The first call creates the record and the second returns the same one, so the value written
  // here can be read back.
  b->NodeDecorations()->Before = SpacingLineBreak;
  EXPECT_EQ(b->NodeDecorations()->Before, SpacingLineBreak);
  auto newLine = MakeNode<NewLine>();
  // `NewLine` lacks the common fields, so these calls reach the fallbacks of `Node`.
  EXPECT_EQ(newLine->NodeDecorations(), nullptr);
  EXPECT_EQ(newLine->NodeRange(), nullptr);
  EXPECT_EQ(newLine->NodeComment(), nullptr);
  EXPECT_FALSE(newLine->NodeOrphanComments());
}

// Orphan comments and decorations are held by pointer; they read and are set as the
// inline fields they replace, and copies do not share.
TEST(JavaNames, OrphanCommentsAndDecorationsAreAbsentUntilSet) {
  auto name = MakeNode<SimpleName>("a");
  EXPECT_FALSE(name->OrphanComments.has_value());
  // `Decorations` reads from a shared empty record here, as none has been made for this node yet.
  EXPECT_EQ(name->Decorations().Before, SpacingNone);
  EXPECT_TRUE(name->Decorations().Start.empty());

  name->OrphanComments.emplace();
  EXPECT_TRUE(name->OrphanComments);  // present and empty is not absent
  EXPECT_TRUE(name->OrphanComments->empty());
  auto first = MakeNode<BlockComment>("first");
  name->OrphanComments = std::vector<Ref<Comment>>{first};
  // The copy has its own vector but refers to the same comment nodes. Appending to it leaves the
  // original at one element, while the copy has two.
  CompactList<Ref<Comment>> copy = name->OrphanComments;
  copy->push_back(MakeNode<LineComment>("second"));
  ASSERT_EQ(name->OrphanComments->size(), 1u);
  EXPECT_EQ((*name->OrphanComments)[0], first);
  EXPECT_EQ(copy->size(), 2u);
  // Assigning nullopt makes the list absent again, which differs from the present but empty list
  // above.
  name->OrphanComments = std::nullopt;
  EXPECT_FALSE(name->NodeOrphanComments());

  name->NodeDecorations()->Start = {"\t"};
  EXPECT_EQ(name->Decorations().Start, std::vector<std::string>{"\t"});
}

TEST(JavaTypeOrder, ClassTypesOrderByScopesThenIdentifiers) {
  auto javaUtilList = Class(Class(Class(nullptr, "java"), "util"), "List");
  auto list = Class(nullptr, "List");
  // The unqualified type comes before the qualified one, although both end in "List".
  EXPECT_EQ(Compare(*list, *javaUtilList), -1);
  EXPECT_EQ(Compare(*javaUtilList, *list), 1);
  EXPECT_EQ(Compare(*Class(Class(nullptr, "a"), "B"), *Class(Class(nullptr, "a"), "C")), -1);
  // The scope is decided before the identifier: b.A comes after a.C, even though A precedes C.
  EXPECT_EQ(Compare(*Class(Class(nullptr, "b"), "A"), *Class(Class(nullptr, "a"), "C")), 1);
  auto ofString = Class(nullptr, "List"), ofInteger = Class(nullptr, "List");
  ofString->TypeArguments = std::vector<Ref<Type>>{Class(nullptr, "String")};
  ofInteger->TypeArguments = std::vector<Ref<Type>>{Class(nullptr, "Integer")};
  // Type arguments take no part in this order, so a result of 0 does not mean that two types are
  // structurally equal.
  EXPECT_EQ(Compare(*ofString, *ofInteger), 0);
  // A dotted name may also stand in a single identifier; then the text decides, here at the "i" of
  // "io" against the "l" of "lang".
  EXPECT_EQ(Compare(*Class(nullptr, "java.io.IOException"), *Class(nullptr, "java.lang.Exception")), -1);

  Ref<ReferenceType> array = MakeNode<ArrayType>(Class(nullptr, "A"), ArrayTypeOrigin(), List<Ref<AnnotationExpr>>());
  Ref<ReferenceType> klass = Class(nullptr, "A");
  // With the same element name on both sides, the array type goes before the class type.
  EXPECT_EQ(ReferenceTypesCompare(array, klass), -1);
  EXPECT_EQ(ReferenceTypesCompare(klass, array), 1);
  EXPECT_EQ(ReferenceTypesCompare(array, array), -1);
  EXPECT_EQ(ReferenceTypesCompare(klass, Class(nullptr, "A")), 0);
}

TEST(JavaRanges, OrderAndModelPositions) {
  // `r` and `s` both begin at 3:5 and compare as equal despite their different ends; `t` begins
  // one column later and so comes after them.
  Range r{3, 5, 4, 1}, s{3, 5, 9, 9}, t{3, 6, 3, 7};
  EXPECT_EQ(Compare(r, s), 0);
  EXPECT_EQ(Compare(r, t), -1);
  EXPECT_EQ(Compare(t, r), 1);
  // The line counts before the column: 2:9 precedes 3:5.
  EXPECT_EQ(Compare(Range{2, 9, 2, 9}, r), -1);

  Range decl{1, 1, 1, 6};
  EXPECT_EQ(Location(decl).Start.Column, 1);
  EXPECT_EQ(Location(decl).End.Column, 6);
  auto fr = FileRange(decl, "A.java");
  EXPECT_EQ(fr.Start.File, "A.java");
  EXPECT_EQ(fr.End.File, "A.java");
  EXPECT_EQ(fr.End.Column, 6);
  // Packing enters the file in this set, and unpacking needs the same set to get the full range
  // back.
  model::ast::location::FileSet fs;
  auto packed = CompactFileRange(decl, fs, "A.java");
  EXPECT_EQ(fs.Files.size(), 1u);
  EXPECT_EQ(packed.FileRange(fs), fr);
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
