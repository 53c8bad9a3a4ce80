/*
 * Tests positions, ranges, coverage trees, file sets and packed positions with small literal
 * values. Calls that must crash run inside CrashText, which hands back the crash message for
 * comparison. Several tests change one value step by step, so their later expectations depend on
 * the earlier lines and the order of statements matters.
 */
#include <gtest/gtest.h>

#include "model/ast/location/compact_file_location.h"
#include "model/ast/location/coverage.h"
#include "model/ast/location/errors.h"
#include "model/ast/location/text_range.h"
#include "model/errors/crash_text_test_support.h"
#include "model/errors/catalogue.h"
#include "pretty/pretty.h"

namespace kelvatrix::model::ast::location {
namespace {

using model::testing::CrashText;

// Takes start line, start column, end line and end column, in that order.
Range R(int64_t l1, int64_t c1, int64_t l2, int64_t c2) { return {{l1, c1}, {l2, c2}}; }

TEST(LocationTest, TextsAndValidity) {
  EXPECT_EQ((Location{12, 5}).String(), "12:5");
  EXPECT_EQ(R(3, 1, 4, 12).String(), "3:1-4:12");
  EXPECT_FALSE(NoLocation.IsValid());
  // One non-zero part is enough to be valid, although Verify would refuse this position for its
  // line of 0.
  EXPECT_TRUE((Location{0, 1}).IsValid());

  struct Case {
    FileLocation loc;
    std::string text;
  } cases[] = {
      {{"a.go", 0, 7}, "a.go"},
      {{"a.go", 3, 0}, "a.go:3"},
      {{"a.go", 3, 7}, "a.go:3:7"},
      {{"", 0, 0}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.loc.String(), c.text);
  EXPECT_FALSE(NoFileLocation.IsValid());
  // A path alone makes a file position valid, even without a line.
  EXPECT_TRUE((FileLocation{"a.go", 0, 0}).IsValid());
  EXPECT_EQ((FileRange{{"a.go", 3, 1}, {"a.go", 4, 12}}).String(), "a.go:3:1-a.go:4:12");
}

TEST(LocationTest, VerifyReturnsFirstError) {
  // Valid by its start alone, yet refused by Verify because the end is 0:0.
  Range startOnly{{1, 1}, {0, 0}};
  EXPECT_TRUE(startOnly.IsValid());
  EXPECT_EQ(startOnly.Verify(), ErrEmptyLineOrColumn);
  EXPECT_EQ(R(1, 1, 2, 2).Verify(), nullptr);
  EXPECT_EQ((Location{3, 0}).Verify(), ErrEmptyLineOrColumn);
  // A value of its own, apart from the catalogue's equally worded one.
  EXPECT_NE(ErrMalformedData, kelvatrix::ErrMalformedData);
  EXPECT_EQ(ErrMalformedData->Text(), kelvatrix::ErrMalformedData->Text());
}

TEST(LocationTest, RangeRelations) {
  // The single shared position 2:5 is enough, as both ends are included; one column less in the
  // next case and nothing is shared.
  EXPECT_TRUE(R(1, 1, 2, 5).Overlap(R(2, 5, 3, 1)));
  EXPECT_FALSE(R(1, 1, 2, 4).Overlap(R(2, 5, 3, 1)));
  EXPECT_TRUE(R(1, 1, 2, 5).Inside({2, 5}));
  EXPECT_TRUE(R(1, 1, 2, 5).Inside({1, 1}));
  EXPECT_FALSE(R(1, 1, 2, 5).Inside({2, 6}));

  Range m = R(2, 1, 3, 1);
  // Only the start moves: 1:5 comes before 2:1, but 2:9 does not come after 3:1.
  m.Merge(R(1, 5, 2, 9));
  EXPECT_EQ(m, R(1, 5, 3, 1));
  // Now only the end moves, from 3:1 to 4:2, since the start 1:5 is already the earlier one.
  m.Merge(R(2, 1, 4, 2));
  EXPECT_EQ(m, R(1, 5, 4, 2));

  // The byte offsets 10 and 20 affect neither the containment test nor the text.
  TextRange t{{10, 20}, R(1, 1, 2, 2)};
  EXPECT_TRUE(t.Inside({1, 5}));
  EXPECT_EQ(t.String(), "1:1-2:2");
}

TEST(LocationTest, ComparisonsAreTotalOrders) {
  EXPECT_EQ(R(1, 1, 2, 2).Compare(R(1, 1, 2, 3)), -1);
  // The start decides, although this range's end is far earlier than the other's.
  EXPECT_EQ(R(1, 2, 1, 1).Compare(R(1, 1, 9, 9)), 1);
  EXPECT_EQ(R(1, 1, 2, 2).Compare(R(1, 1, 2, 2)), 0);
  // The path outranks line and column, so "a" at 9:9 still comes before "b" at 1:1.
  EXPECT_EQ((FileLocation{"a", 9, 9}).Compare({"b", 1, 1}), -1);
  EXPECT_EQ((FileLocation{"b", 1, 1}).Compare({"a", 9, 9}), 1);
  EXPECT_EQ((FileLocation{"a", 1, 2}).Compare({"a", 1, 1}), 1);

  // Two ranges share the start 1:1, so the sort has to fall back on their ends: 2:2 goes before
  // 5:5.
  RangeByOrder rs{R(3, 1, 3, 2), R(1, 1, 5, 5), R(1, 1, 2, 2)};
  EXPECT_TRUE(rs.Less(1, 0));
  rs.Sort();
  EXPECT_EQ(rs, (RangeByOrder{R(1, 1, 2, 2), R(1, 1, 5, 5), R(3, 1, 3, 2)}));
}

TEST(CoverageTest, VerifyOfStatements) {
  // The optional is set but its vector is empty, which is an error; the reset below makes the same
  // statement a valid leaf.
  Statement s{R(1, 1, 2, 2), std::vector<std::shared_ptr<Statement>>{}};
  EXPECT_EQ(s.Verify(), ErrEmptyStatements);
  s.Statements.reset();
  EXPECT_EQ(s.Verify(), nullptr);
  s.Statements = std::vector<std::shared_ptr<Statement>>{nullptr};
  EXPECT_EQ(s.Verify(), ErrEmptyStatement);
  // The parent's own range is fine, so the error can only come from the recursion into the child
  // with column 0.
  s.Statements = std::vector{std::make_shared<Statement>(Statement{R(1, 0, 2, 2), {}})};
  EXPECT_EQ(s.Verify(), ErrEmptyLineOrColumn);

  // The block is a copy of the statement that still holds the bad child, so the error has to
  // travel up through two levels.
  Function f{R(1, 1, 9, 1), std::make_shared<std::vector<Uint>>(std::vector<Uint>{0, 12}), std::make_shared<Statement>(s)};
  EXPECT_EQ(f.Verify(), ErrEmptyLineOrColumn);
  // Without a block only the function's own range is left to check.
  f.Block.reset();
  EXPECT_EQ(f.Verify(), nullptr);
  f.Location.End.Column = 0;
  EXPECT_EQ(f.Verify(), ErrEmptyLineOrColumn);
}

TEST(FileSetTest, AddAndLookUp) {
  FileSet fs;
  EXPECT_EQ(fs.Add("a.go"), 1);
  EXPECT_EQ(fs.Add("b.go"), 2);
  // Adding a known path gives back its first number and leaves the list at two entries.
  EXPECT_EQ(fs.Add("a.go"), 1);
  EXPECT_EQ(fs.Files.size(), 2u);
  EXPECT_EQ(fs.FileAt(2), "b.go");
  EXPECT_EQ(fs.Find("b.go"), 2);
  // An unknown path answers 0 and, as the size check after it shows, is not added by the lookup.
  EXPECT_EQ(fs.Find("c.go"), 0);
  EXPECT_EQ(fs.Files.size(), 2u);
  EXPECT_EQ(CrashText([&] { fs.FileAt(0); }), "file index 0 is invalid by definition");
  EXPECT_NE(CrashText([&] { fs.FileAt(3); }), "");
}

TEST(CompactFileLocationTest, PacksAndUnpacks) {
  FileSet fs;
  auto l = NewCompactFileLocation(fs, "a.go", 1, 1);
  EXPECT_EQ(l.value, 281474993487874ull);
  EXPECT_EQ(l.File(), 1);
  EXPECT_EQ(l.Line(), 1);
  EXPECT_EQ(l.Column(), 1);
  EXPECT_EQ(l.String(), "<file index 1>:1:1");
  EXPECT_EQ(l.StringGo(false), "location.NewCompactFileLocationRaw(1, 1, 1)");
  EXPECT_EQ(l.FileLocation(fs), (FileLocation{"a.go", 1, 1}));
  EXPECT_EQ(NewCompactFileLocationRaw(1, 1, 1), l);

  // The stored column is one more than the real one, so the largest column fills the low 24 bits
  // exactly and must not spill into the line.
  auto maxColumn = NewCompactFileLocation(fs, "a.go", kMaxCompactLine, kMaxCompactColumn);
  EXPECT_EQ(maxColumn.value & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(maxColumn.Line(), kMaxCompactLine);
  EXPECT_EQ(maxColumn.Column(), kMaxCompactColumn);

  CompactFileLocation none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.File(), 0);
  EXPECT_EQ(none.Line(), 0);
  // A stored 0 reads back as column -1 because of the added one, which tells an unset column from
  // column 0.
  EXPECT_EQ(none.Column(), -1);
  EXPECT_EQ(CrashText([&] { none.FileLocation(fs); }), "file index 0 is invalid by definition");
  // The printed form of "no location" rebuilds it.
  EXPECT_EQ(none.StringGo(true), "location.NewCompactFileLocationRaw(0, 0, -1)");
  EXPECT_EQ(NewCompactFileLocationRaw(0, 0, -1), none);
}

TEST(CompactFileLocationTest, LimitsCrashWithTheirTexts) {
  FileSet fs;
  EXPECT_EQ(CrashText([&] { NewCompactFileLocation(fs, "a.go", 1, kMaxCompactColumn + 1); }), "too many columns");
  EXPECT_EQ(CrashText([&] { NewCompactFileLocation(fs, "a.go", kMaxCompactLine + 1, 1); }), "too many lines");
  // A negative line is refused with the same text as one that is too large.
  EXPECT_EQ(CrashText([&] { NewCompactFileLocation(fs, "a.go", -1, 1); }), "too many lines");
  EXPECT_EQ(CrashText([&] { NewCompactFileLocationRaw(kMaxCompactFile + 1, 1, 1); }), "too many files");

  // The failed calls above have already added "a.go" as file 1, so 65534 more paths fill the set
  // to 65535, and "f1" becomes file 2.
  for (int i = 1; i < 65535; ++i) fs.Add("f" + std::to_string(i));
  EXPECT_EQ(fs.Files.size(), 65535u);
  EXPECT_EQ(NewCompactFileLocation(fs, "f1", 1, 1).File(), 2);
  EXPECT_EQ(CrashText([&] { NewCompactFileLocation(fs, "new.go", 1, 1); }), "too many files");
  // The path is in the set even though packing failed.
  EXPECT_EQ(fs.Set.count("new.go"), 1u);
}

TEST(CompactFileRangeTest, Unpacks) {
  FileSet fs;
  // Both ends name the same path, so the set holds one file and both carry index 1.
  CompactFileRange r{NewCompactFileLocation(fs, "a.go", 3, 1), NewCompactFileLocation(fs, "a.go", 4, 12)};
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(r.Range(), R(3, 1, 4, 12));
  EXPECT_EQ(r.FileRange(fs).String(), "a.go:3:1-a.go:4:12");
  EXPECT_EQ(r.String(), "<file index 1>:3:1-<file index 1>:4:12");
  EXPECT_FALSE(NoCompactFileRange.IsValid());
  // The start still names file 1, but the cleared end carries index 0, which FileAt refuses.
  r.End = {};
  EXPECT_EQ(CrashText([&] { r.FileRange(fs); }), "file index 0 is invalid by definition");
  r.SetCompactFileRange(NoCompactFileRange);
  EXPECT_EQ(*r.EmbeddedCompactFileRange(), NoCompactFileRange);
}

TEST(CompactFileRangeTest, GoSourceRebuildsTheValues) {
  FileSet fs;
  // The end is left unset on purpose: its printed form has to use column -1 to rebuild the zero
  // value.
  CompactFileRange r{NewCompactFileLocation(fs, "a.go", 3, 1), {}};
  EXPECT_EQ(pretty::GoSource(reflect::TypeOf<CompactFileRange>(), &r, true, false),
            "location.CompactFileRange{Start:location.NewCompactFileLocationRaw(1, 3, 1), "
            "End:location.NewCompactFileLocationRaw(0, 0, -1)}");
  EXPECT_EQ(NewCompactFileLocationRaw(1, 3, 1), r.Start);
}

TEST(LocationTest, Descriptors) {
  auto* t = reflect::TypeOf<FileLocation>();
  EXPECT_EQ(t->FullName(), "model/ast/location.FileLocation");
  ASSERT_EQ(t->Fields().size(), 3u);
  EXPECT_EQ(t->Fields()[0].JsonKey(), "file");
  EXPECT_EQ(reflect::TypeOf<Range>()->Fields()[1].JsonKey(), "end");
  auto* c = reflect::TypeOf<CompactFileLocation>();
  EXPECT_EQ(c->kind, reflect::Kind::Uint64);
  // The raw value 42 lies wholly in the low 24 bits, so file and line are 0 and the column is 42 -
  // 1 = 41.
  CompactFileLocation v(42);
  EXPECT_EQ(c->GetUint(&v), 42u);
  EXPECT_EQ(c->hooks.stringGo(&v, false), "location.NewCompactFileLocationRaw(0, 0, 41)");
  EXPECT_EQ(reflect::TypeOf<CompactFileRange>()->Fields()[0].JsonKey(), "Start");
  EXPECT_TRUE(reflect::TypeOf<TextRange>()->Fields()[0].tags.embedded);
}

}  // namespace
}  // namespace kelvatrix::model::ast::location
