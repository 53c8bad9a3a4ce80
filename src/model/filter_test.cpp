/*
 * Checks the path filter from its text form down to matches on disk. The parse tests cover how an
 * argument splits into file, symbol and range and which errors come back; the glob test drives the
 * pattern matcher alone; the match tests build Filter objects and ask them about paths, symbols
 * and a directory tree. Symbols are put together by hand with packed locations, so no Go source
 * has to be parsed. The directory test writes its own temporary tree, and its last check relies on
 * links that it adds after the earlier ones.
 */
#include "model/filter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/path_glob.h"
#include "model/symbol.h"

namespace kelvatrix::model {
namespace {

using ast::location::Range;

TEST(FilterParse, Grammar) {
  struct Case {
    std::string text, file, symbol;
    std::optional<Range> range;
  };
  // A missing column is filled in as 1 at the start and 99999 at the end, so "a.go:12" covers 12:1
  // to 12:99999, while "a.go:12:5" is the single point 12:5. A position is read only at the end of
  // the argument: in "a.go:10::Foo" the ":10" stays part of the file name. Paths are cleaned too,
  // so "pkg//b/../c.go" becomes "pkg/c.go" and "." becomes empty.
  const Case cases[] = {
      {"a.go", "a.go", "", std::nullopt},
      {"a.go:10::Foo", "a.go:10", "Foo", std::nullopt},
      {"a.go::Foo:3", "a.go", "Foo", Range{{3, 1}, {3, 99999}}},
      {"a.go:12", "a.go", "", Range{{12, 1}, {12, 99999}}},
      {"a.go:12:5", "a.go", "", Range{{12, 5}, {12, 5}}},
      {"a.go:12-14", "a.go", "", Range{{12, 1}, {14, 99999}}},
      {"a.go:12:3-13", "a.go", "", Range{{12, 3}, {13, 99999}}},
      {"./a.go", "a.go", "", std::nullopt},
      {".", "", "", std::nullopt},
      {"pkg//b/../c.go::^Foo$", "pkg/c.go", "^Foo$", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedFilterArgument p = ParseFilterArgument(c.text);
    // The streamed text is evaluated only when the check fails, so a null error is not
    // dereferenced here.
    ASSERT_EQ(p.err, nullptr) << p.err->Text();
    EXPECT_EQ(p.argument.File, c.file);
    EXPECT_EQ(p.argument.Symbol, c.symbol);
    // Must stop the test on a mismatch, because the range pointer is dereferenced just below.
    ASSERT_EQ(p.argument.Range != nullptr, c.range.has_value());
    if (c.range) {
      EXPECT_EQ(*p.argument.Range, *c.range) << p.argument.Range->String();
    }
    // The text form reads back into an equal argument.
    ParsedFilterArgument again = ParseFilterArgument(p.argument.String());
    ASSERT_EQ(again.err, nullptr);
    EXPECT_TRUE(again.argument == p.argument) << p.argument.String();
  }
}

TEST(FilterParse, Errors) {
  struct Case {
    std::string text;
    Error kind;
    std::string data;
  };
  const Case cases[] = {
      {"a.go:x", ErrInvalidLine, "x"},
      {"a.go:1:2:3", ErrInvalidColumn, "2:3"},
      {"a.go:12-", ErrInvalidLine, ""},
      {"a.go:1:y", ErrInvalidColumn, "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedFilterArgument p = ParseFilterArgument(c.text);
    ASSERT_NE(p.err, nullptr);
    auto* compound = dynamic_cast<const CompoundError*>(p.err.get());
    ASSERT_NE(compound, nullptr) << p.err->Text();
    EXPECT_EQ(compound->Current, c.kind);
    ASSERT_NE(compound->Data.As<std::string>(), nullptr);
    EXPECT_EQ(*compound->Data.As<std::string>(), c.data);
    // The catalogue error only names the kind; the underlying cause has to hang below it.
    EXPECT_NE(compound->Child, nullptr);
  }
}

TEST(FilterParse, Validation) {
  // Blank entries are dropped and the others trimmed, so four inputs leave two arguments.
  auto [args, err] = ParseFilterArguments({"  a.go  ", "", " ", "b.go::Test.*"});
  ASSERT_EQ(err, nullptr);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0].File, "a.go");

  // One bad entry voids the whole list: "a.go" is valid by itself, yet nothing is returned once
  // "../a.go" climbs out of the root.
  auto [none, bad] = ParseFilterArguments({"a.go", "../a.go"});
  ASSERT_NE(bad, nullptr);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(ContainsError(bad, ErrBadPattern));
  EXPECT_EQ(ErrBadPattern->Text(), "syntax error in pattern");

  // The group in "Foo(" is never closed, so the symbol part fails as a regular expression while
  // the file part is fine.
  auto [none2, badRegex] = ParseFilterArguments({"a.go::Foo("});
  ASSERT_NE(badRegex, nullptr);
  EXPECT_TRUE(ContainsError(badRegex, ErrInvalidRegex));
  EXPECT_NE(badRegex->Text().find("invalid regex with respect to the Go regular expression syntax"), std::string::npos);
}

TEST(PathGlob, Patterns) {
  struct Case {
    std::string pattern, path;
    bool matched;
  };
  const Case cases[] = {
      {"a.go", "a.go", true},          {"*.go", "a.go", true},
      {"*.go", "pkg/a.go", false},     {"**/*.go", "pkg/sub/a.go", true},
      {"**/*.go", "a.go", true},       {"pkg/**", "pkg/sub/a.go", true},
      {"pkg/**", "pkg", true},         {"pkg/**/a.go", "pkg/a.go", true},
      {"pkg/**/a.go", "pkg/x/y/a.go", true},
      {"pkg/**/a.go", "other/a.go", false},
      {"**", "x/y/z", true},           {"?.go", "a.go", true},
      {"?.go", "ab.go", false},        {"[ab].go", "b.go", true},
      {"[^ab].go", "b.go", false},     {"{a,b}.go", "b.go", true},
      {"{a,b}.go", "c.go", false},     {"src/{x,y/z}/*.go", "src/y/z/m.go", true},
  };
  for (const Case& c : cases) {
    GlobMatchResult r = GlobMatch(c.pattern, c.path);
    EXPECT_EQ(r.err, nullptr) << c.pattern;
    EXPECT_EQ(r.matched, c.matched) << c.pattern << " " << c.path;
  }
  // Syntax errors are reported even when the path already differs: "x\" against "a" fails on its
  // first character, but the dangling backslash still has to surface.
  for (std::string bad : {"[a", "{a,b", "a}", "[]", "x\\"}) {
    EXPECT_EQ(GlobMatch(bad, "a").err, ErrBadPattern) << bad;
  }
}

// Packs a position as the line shifted left by 24 bits, the column in the low bits, and one added
// to the result. For 10:1 that is 167772160 + 1 + 1 = 167772162. Columns must stay below 2^24, or
// they would spill into the line.
std::shared_ptr<Symbol> MakeSymbol(std::string name, int64_t line, int64_t col, int64_t endLine, int64_t endCol) {
  auto s = std::make_shared<Symbol>();
  s->Function = ast::MakeNode<ast::Function>();
  s->Function->Name = std::move(name);
  ast::location::CompactFileRange r;
  r.Start = ast::location::CompactFileLocation((static_cast<uint64_t>(line) << 24 | col) + 1);
  r.End = ast::location::CompactFileLocation((static_cast<uint64_t>(endLine) << 24 | endCol) + 1);
  s->Function->SetCompactFileRange(r);
  return s;
}

TEST(FilterMatch, FilesSymbolsAndRanges) {
  // The patterns below see only the bare function name: "^Foo$" has to match "pkg/Foo" without its
  // package prefix and "Foo!0123..." without the suffix after the exclamation mark.
  auto foo = MakeSymbol("pkg/Foo", 10, 1, 20, 10);
  auto testX = MakeSymbol("pkg/TestX", 30, 1, 31, 2);
  auto overloaded = MakeSymbol("Foo!0123456789abcdef0123456789abcdef", 1, 1, 2, 1);

  // Uses EXPECT rather than ASSERT because the lambda returns a value, and a fatal assertion would
  // need a plain return.
  auto match = [](std::string arg, std::string path, const Symbol* s) {
    ParsedFilterArgument p = ParseFilterArgument(arg);
    EXPECT_EQ(p.err, nullptr);
    Filter f({p.argument});
    auto [m, err] = Filter::Match(&f, path, s);
    EXPECT_EQ(err, nullptr);
    return m;
  };
  EXPECT_TRUE(match("a.go::Test.*", "a.go", testX.get()));
  EXPECT_FALSE(match("a.go::Test.*", "a.go", foo.get()));
  EXPECT_TRUE(match("a.go::^Foo$", "a.go", foo.get()));
  EXPECT_TRUE(match("a.go::^Foo$", "a.go", overloaded.get()));
  EXPECT_FALSE(match("a.go::^Foo$", "b.go", foo.get()));
  // Without a symbol only the file pattern counts.
  EXPECT_TRUE(match("a.go::Nothing", "a.go", nullptr));
  // The function ends at 20:10; its end column counts as 11.
  EXPECT_TRUE(match("a.go:20:11", "a.go", foo.get()));
  // The range runs from 20:11 to 20:99999 and touches the end of foo in one column, which is
  // enough to match; starting at 20:12 misses it.
  EXPECT_TRUE(match("a.go:20:11-20", "a.go", foo.get()));
  EXPECT_FALSE(match("a.go:20:12-20", "a.go", foo.get()));
  EXPECT_TRUE(match("**/*.go", "x/y/a.go", foo.get()));
  // An empty argument sets no restriction on either the path or the symbol.
  EXPECT_TRUE(match("", "anything", foo.get()));

  // Several arguments are alternatives: a path passes when one of them matches.
  auto [args, err] = ParseFilterArguments({"a.go", "b.go"});
  ASSERT_EQ(err, nullptr);
  Filter both(args);
  EXPECT_TRUE(Filter::Match(&both, "a.go", nullptr).first);
  EXPECT_TRUE(Filter::Match(&both, "b.go", nullptr).first);
  EXPECT_FALSE(Filter::Match(&both, "c.go", nullptr).first);
  // The absent filter lets through the same path that the filter above rejects.
  EXPECT_TRUE(Filter::Match(FilterNone, "c.go", nullptr).first);
  EXPECT_TRUE(Filter::Empty(FilterNone));

  // A bad pattern built in code is reported by the match.
  Filter bad({FilterArgument{nullptr, "[a", ""}});
  // An argument built directly skips the checks of the parser, so the error can only appear here,
  // together with a negative result.
  auto [m, badErr] = Filter::Match(&bad, "a", nullptr);
  EXPECT_FALSE(m);
  EXPECT_TRUE(ContainsError(badErr, ErrBadPattern));
}

TEST(FilterMatch, Directory) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that overlap apart; a leftover folder with the same id is
  // cleared before use.
  fs::path dir = fs::temp_directory_path() / ("kvx-filter-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "pkg" / "sub");
  // Each temporary stream is closed at the end of its statement, so the files are complete before
  // the directory is read.
  std::ofstream(dir / "a.go") << "package a\n";
  std::ofstream(dir / "pkg" / "b.go") << "package pkg\n";
  std::ofstream(dir / "pkg" / "sub" / "c.go") << "package sub\n";

  Filter f({FilterArgument{nullptr, "pkg", ""}});
  ASSERT_EQ(f.matchDirectory(dir.string()), nullptr);
  EXPECT_EQ(Filter::FilteredPaths(&f), std::vector<std::string>{"pkg"});
  EXPECT_EQ(Filter::Arguments(&f)[0].File, "pkg/**");
  EXPECT_TRUE(Filter::Match(&f, "pkg/sub/c.go", nullptr).first);

  Filter star({FilterArgument{nullptr, "*", ""}});
  ASSERT_EQ(star.matchDirectory(dir.string()), nullptr);
  // Only the top-level entries are listed, since a single star does not cross a slash, but the
  // argument is widened to "**".
  EXPECT_EQ(Filter::FilteredPaths(&star), (std::vector<std::string>{"a.go", "pkg"}));
  EXPECT_EQ(Filter::Arguments(&star)[0].File, "**");

  Filter all({FilterArgument{}});
  ASSERT_EQ(all.matchDirectory(dir.string()), nullptr);
  // The five are a.go, pkg, pkg/b.go, pkg/sub and pkg/sub/c.go: directories count as well as
  // files.
  EXPECT_EQ(Filter::FilteredPaths(&all).size(), 5u);

  // Links to directories are listed but not followed, so loops end at once.
  fs::create_directory_symlink(".", dir / "pkg" / "here");
  // The target "." is resolved from the folder holding the link, so both links lead back to pkg.
  // Following two of them would multiply the paths at every level.
  fs::create_directory_symlink(".", dir / "pkg" / "there");
  fs::create_directory_symlink("/", dir / "root");
  // The result is sorted and holds the five earlier entries plus the three links, with nothing
  // from beneath a link.
  auto [paths, err] = FilterArgument{}.MatchDirectory(dir.string());
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(paths, (std::vector<std::string>{"a.go", "pkg", "pkg/b.go", "pkg/here", "pkg/sub", "pkg/sub/c.go",
                                             "pkg/there", "root"}));
  // This deletes the links themselves and does not follow them, so the target of "root" is
  // untouched.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvatrix::model
