/*
 * Exercises `GoHelper` in two ways: against the real helper binary, and against small shell
 * scripts that replay fixed output in its place. The first kind parses, loads and formats fixtures
 * and samples of Go's own source tree, and compares the outcome with go/ast and gofmt. The second
 * kind covers crashes, hangs, broken framing and streamed lines, which a healthy helper would not
 * produce on demand. Setting `KELVATRIX_GO_CORPUS` makes the position test use each file of the Go
 * tree and turns on the long whole-tree load.
 */
#include "language/golang/ast/gohelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "encoding/json.h"
#include "executil/run.h"
#include "language/golang/ast/errors.h"
#include "language/golang/ast/position_listing.h"
#include "language/golang/ast/readable_ast.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "reflect/record.h"

namespace kelvatrix::language::golang::ast {
namespace {

namespace fs = std::filesystem;

// Several tests state line numbers, columns and byte offsets of the files below this directory, so
// an edit to a fixture can break them without any change to the code.
const std::string kGopath = std::string(KVX_SOURCE_DIR) + "/tools/kelvatrix-gohelper/testdata/gopath";

// Returns a fresh object each time, so a limit or timeout set in one test does not reach another.
// The deadline is 120 s in place of the default 300 s.
GoHelper Helper() { return GoHelper(KVX_GOHELPER_PATH, std::chrono::seconds(120)); }

// Looks at one directory without descending, and leaves `_test.go` files out because they may
// belong to a separate package.
std::vector<std::string> GoFiles(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.ends_with(".go") && !name.ends_with("_test.go")) out.push_back(e.path().string());
  }
  // Directory iteration has no defined order; sorting makes the file list the same on each run.
  std::sort(out.begin(), out.end());
  return out;
}

// Go files of GOROOT/src spread over the tree, every `step`-th in name order.
std::vector<std::string> GorootCorpus(std::size_t step) {
  // `canonical` throws if the directory is missing, so a wrong Go root fails the test instead of
  // giving an empty corpus. Unlike `GoFiles`, this list includes test files and subdirectories.
  std::vector<std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(fs::canonical(std::string(kvxGoRoot()) + "/src"))) {
    if (e.is_regular_file() && e.path().extension() == ".go") all.push_back(e.path().string());
  }
  // The sampling below picks by index, so without a stable order each run would test different
  // files.
  std::sort(all.begin(), all.end());
  std::vector<std::string> out;
  // A step of 40 takes indexes 0, 40, 80 and so on; 1 takes the whole list. The step must not be
  // 0, or the loop would not advance.
  for (std::size_t i = 0; i < all.size(); i += step) out.push_back(all[i]);
  return out;
}

// Returns the first match in walk order, or null. The pointer leads into the file's tree and is
// valid as long as that tree is.
const Node* Find(const File& f, const std::function<bool(const Node&)>& pred) {
  const Node* found = nullptr;
  Inspect(f.Root(), [&](const Node& n) {
    // The `!found` guard keeps the first match even if the walk still visits siblings after the
    // callback has returned false.
    if (!found && pred(n)) found = &n;
    return found == nullptr;
  });
  return found;
}

// An import path is a string literal, not an identifier, so with a plain `import "fmt"` the first
// match for `fmt` is a use of the package.
const Node* IdentNamed(const File& f, std::string_view name) {
  return Find(f, [&](const Node& n) { return n.Is(NodeKind::Ident) && n.Text(Field::Ident_Name) == name; });
}

// Mirrors one field entry of the JSON that the helper prints for `-schema`; unlike a request, it
// is only read here.
struct SchemaField {
  std::string Name, Kind;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<SchemaField>("test", "SchemaField")
                                        .Field<&SchemaField::Name>("Name", {.json = "name"})
                                        .Field<&SchemaField::Kind>("Kind", {.json = "kind"})
                                        .Build();
    return t;
  }
};
// `Category` is an empty string for nodes that are no expression, statement, declaration or spec.
struct SchemaNode {
  std::string Name, Category;
  std::vector<SchemaField> Fields;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<SchemaNode>("test", "SchemaNode")
                                        .Field<&SchemaNode::Name>("Name", {.json = "name"})
                                        .Field<&SchemaNode::Category>("Category", {.json = "category"})
                                        .Field<&SchemaNode::Fields>("Fields", {.json = "fields"})
                                        .Build();
    return t;
  }
};

// The compiled node definitions are the helper's schema of go/ast: regenerate
// nodes.def with gen_nodes.py when this fails.
TEST(GoHelperSchema, NodeDefinitionsMatchTheHelper) {
  // With `-schema` the helper prints its node table without being sent a request, so this test
  // bypasses `GoHelper`.
  auto r = executil::RunToBuffer({KVX_GOHELPER_PATH, "-schema"});
  ASSERT_EQ(r.Err, nullptr) << r.Output;
  std::vector<SchemaNode> schema;
  ASSERT_EQ(encoding::JSONUnmarshal(r.Output, &schema), nullptr);
  auto defs = Definitions();
  // Must be an ASSERT: the loop runs to `defs.size()` and would index past the end of a shorter
  // schema.
  ASSERT_EQ(schema.size(), defs.size());
  // Both arrays are indexed by the numeric value of an enum, so their order must follow the enum
  // declarations. A new enumerator needs its name at the same place here.
  const char* kinds[] = {"node", "list", "pos", "token", "string", "source", "bool", "int", "comments", "object"};
  const char* categories[] = {"expr", "stmt", "decl", "spec", ""};
  for (std::size_t i = 0; i < defs.size(); ++i) {
    EXPECT_EQ(schema[i].Name, defs[i].name);
    EXPECT_EQ(schema[i].Category, categories[static_cast<int>(defs[i].category)]) << schema[i].Name;
    // Stops before the inner loop can index a field that the schema does not have.
    ASSERT_EQ(schema[i].Fields.size(), defs[i].fields.size()) << schema[i].Name;
    for (std::size_t j = 0; j < defs[i].fields.size(); ++j) {
      EXPECT_EQ(schema[i].Fields[j].Name, defs[i].fields[j].name);
      EXPECT_EQ(schema[i].Fields[j].Kind, kinds[static_cast<int>(defs[i].fields[j].kind)]);
    }
  }
}

TEST(GoHelperParse, LiteralBytesArriveByteForByte) {
  auto r = Helper().Parse({kGopath + "/src/corner/corner.go"});
  // The streamed text is evaluated only when the assertion fails, so `r.Err` is not dereferenced
  // while it is null. The same pattern recurs below.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Files.size(), 1u);
  const File& f = *r.Files[0];
  // Invalid UTF-8 is a syntax error, but the literal keeps its bytes.
  EXPECT_FALSE(f.Errors().empty());
  std::vector<std::string> values;
  Inspect(f.Root(), [&](const Node& n) {
    if (n.Is(NodeKind::BasicLit) && n.Text(Field::BasicLit_Kind) == "STRING") values.push_back(f.SourceValue(n));
    return true;
  });
  ASSERT_EQ(values.size(), 2u);
  // The literal is split before `b` because a hex escape takes in as many hex digits as follow it;
  // written together, `\xfeb` would be one escape.
  EXPECT_EQ(values[0], std::string("\"a\xff\xfe" "b\""));
  EXPECT_EQ(values[1], "`one\ntwo`");  // go/scanner drops carriage returns of raw strings
  const Node* block = f.CommentGroup(1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(f.SourceValue(*block->Children(Field::CommentGroup_List)[0]), "/* block\n comment */");
}

TEST(GoHelperParse, PositionsApplyLineDirectives) {
  auto r = Helper().Parse({kGopath + "/src/corner/corner.go"});
  ASSERT_EQ(r.Err, nullptr);
  const File& f = *r.Files[0];
  const Node* x = IdentNamed(f, "X");
  const Node* y = IdentNamed(f, "Y");
  // Both lookups return null for a missing name, and the lines below dereference them.
  ASSERT_TRUE(x && y);
    // The directive's column counts on its own line only: X lies 4 bytes behind it.
  EXPECT_EQ(f.Start(*x).String(), kGopath + "/src/corner/renamed.go:100:9");
  EXPECT_EQ(f.Start(*x, false).String(), kGopath + "/src/corner/corner.go:12:5");
  EXPECT_EQ(f.Start(*y).String(), "7");  // "//line :7" names no file and no column
  // Resolution inside the file: Y's value uses the constant Bytes.
  const Node* use = Find(f, [](const Node& n) {
    // The offset bound skips an earlier identifier of the same name, so the node found is the use
    // in Y's value.
    return n.Is(NodeKind::Ident) && n.Text(Field::Ident_Name) == "Bytes" && n.Pos > 100;
  });
  ASSERT_NE(use, nullptr);
  std::int64_t obj = use->Number(Field::Ident_Obj);
  // The number is an index into `ScopeObjects`, so a negative one has to stop the test before the
  // lookup.
  ASSERT_GE(obj, 0);
  EXPECT_EQ(f.ScopeObjects()[obj].Kind, "const");
  EXPECT_EQ(f.ScopeObjects()[obj].DeclKind, "ValueSpec");
}

TEST(GoHelperParse, SyntaxErrorsAndUnreadableFiles) {
  std::string src = "package p\nfunc {\n";
  // The answer lists paths before in-memory sources: index 0 is the missing file, 1 is `bad.go`
  // and 2 is `empty.go`.
  auto r = Helper().Parse({"/nonexistent/x.go"}, {SourceSpec{"/mem/bad.go", {src.begin(), src.end()}},
                                                  SourceSpec{"/mem/empty.go", {}}});
  // Trouble with single files is recorded in the files themselves; `Err` stays null because the
  // exchange as a whole worked.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Files.size(), 3u);
  // An empty file: a tree without positions, still named, with its error.
  EXPECT_EQ(r.Files[2]->Name(), "/mem/empty.go");
  ASSERT_NE(r.Files[2]->Root(), nullptr);
  EXPECT_EQ(r.Files[2]->Root()->Pos, -1);
  EXPECT_FALSE(r.Files[2]->Errors().empty());
  // A file that cannot be read has no tree at all, unlike the empty file, whose tree exists but
  // has no positions.
  EXPECT_EQ(r.Files[0]->Root(), nullptr);
  ASSERT_EQ(r.Files[0]->Errors().size(), 1u);
  EXPECT_NE(r.Files[0]->Errors()[0].Text.find("no such file"), std::string::npos);
  const File& bad = *r.Files[1];
  ASSERT_NE(bad.Root(), nullptr);
  ASSERT_FALSE(bad.Errors().empty());
  EXPECT_EQ(bad.Errors()[0].Kind, "syntax");
  ASSERT_TRUE(bad.Errors()[0].Pos);
  // In `func {` the brace stands at column 6, where the parser expected a name.
  EXPECT_EQ(bad.Errors()[0].Pos->String(), "/mem/bad.go:2:6");
}

// Sources nested as deep as the helper's answer can carry are read without
// recursing down the stack; deeper ones are reported as too deep, not as a
// malformed answer.
TEST(GoHelperParse, FilesAboveTheSetLimitGetAnErrorOfTheirOwn) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("kvx-limit-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string file = (dir / "large.go").string();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // parsed. It holds 10 + 300 = 310 bytes, well above the limit of 100.
  std::ofstream(file) << "package p\n" << std::string(300, '\n');
  GoHelper h = Helper();
  h.SetMaxFileSize(100);
  auto r = h.Parse({file});
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Files.size(), 1u);
  EXPECT_EQ(r.Files[0]->Root(), nullptr);
  ASSERT_EQ(r.Files[0]->Errors().size(), 1u);
  EXPECT_NE(r.Files[0]->Errors()[0].Text.find("larger than the limit of 100 bytes"), std::string::npos)
      << r.Files[0]->Errors()[0].Text;
  // The same object is used again, which shows that the limit belongs to the request sent and not
  // to any lasting state of the helper.
  h.SetMaxFileSize(0);  // the helper's default holds it
  EXPECT_NE(h.Parse({file}).Files.at(0)->Root(), nullptr);
  fs::remove_all(dir);
}

TEST(GoHelperParse, DeeplyNestedSources) {
  struct Case {
    int depth;
    bool tooDeep;
  };
  // The two depths lie on either side of the limit: 4000 must still be read, 20000 must be
  // refused.
  for (const Case& c : {Case{4000, false}, Case{20000, true}}) {
    std::string src = "package p\nvar x = " + std::string(c.depth, '(') + "1" + std::string(c.depth, ')') + "\n";
    auto r = Helper().Parse({}, {SourceSpec{"/mem/deep.go", {src.begin(), src.end()}}});
    if (c.tooDeep) {
      ASSERT_NE(r.Err, nullptr) << c.depth;
      EXPECT_TRUE(ContainsError(r.Err, ErrGoSourceTooDeep)) << r.Err->Text();
      // `Ask` rewraps just malformed answers, so the too-deep error has to arrive without that
      // mark.
      EXPECT_FALSE(ContainsError(r.Err, ErrGoHelperMalformedAnswer)) << r.Err->Text();
      continue;
    }
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    ASSERT_EQ(r.Files.size(), 1u);
    const Node* spec = r.Files[0]->Root()->Children(Field::File_Decls)[0]->Children(Field::GenDecl_Specs)[0];
    const Node* x = spec->Children(Field::ValueSpec_Values)[0];
    int depth = 0;
    for (; x->Is(NodeKind::ParenExpr); x = x->Child(Field::ParenExpr_X)) {
      // Each level adds two parentheses around the one-byte literal. For depth 4000 the outermost
      // node spans 2 * 4000 + 1 = 8001 bytes, and the innermost, `(1)`, spans 3.
      EXPECT_EQ(x->End - x->Pos, 2 * (c.depth - depth) + 1);
      ++depth;
    }
    EXPECT_EQ(depth, c.depth);
    EXPECT_TRUE(x->Is(NodeKind::BasicLit));
  }
}

// The model's walk and positions equal go/ast's on every node of the fixtures and
// of a spread of GOROOT/src (every file when KELVATRIX_GO_CORPUS is set).
TEST(GoHelperPositions, ListingEqualsGoAst) {
  std::vector<std::string> files = GoFiles(kGopath + "/src/corner");
  for (auto& f : GoFiles(kGopath + "/src/hello")) files.push_back(f);
  // The sample takes one file in 40, or each file when the variable is set to any value.
  for (auto& f : GorootCorpus(std::getenv("KELVATRIX_GO_CORPUS") ? 1 : 40)) files.push_back(f);
  GoHelper h = Helper();
  std::size_t checked = 0;
  // Batches of 100 bound the size of one request and answer: 250 files would go as 100, 100 and
  // 50.
  for (std::size_t i = 0; i < files.size(); i += 100) {
    std::vector<std::string> batch(files.begin() + i, files.begin() + std::min(files.size(), i + 100));
    auto parsed = h.Parse(batch);
    ASSERT_EQ(parsed.Err, nullptr) << parsed.Err->Text();
    std::string listing;
    // Records which files made it into `listing`, in the same order. Files without a tree are
    // skipped in both, so the helper compares like with like.
    std::vector<std::string> listed;
    for (const auto& f : parsed.Files) {
      if (f->Root() == nullptr) continue;
      AppendPositionListing(*f, listing);
      listed.push_back(f->Name());
    }
    auto check = h.Check(listed, listing);
    ASSERT_EQ(check.Err, nullptr) << check.Err->Text();
    EXPECT_TRUE(check.Ok) << "line " << check.Line << "\nwant: " << check.Want << "\ngot:  " << check.Got;
    checked += listed.size();
  }
  // Without this a corpus that was not found would pass with almost nothing compared.
  EXPECT_GT(checked, 100u);
}

TEST(GoHelperLoad, FixtureImportingFmtLoadsWithTypes) {
  // The empty second field leaves `GOROOT` for the helper to work out; the one package is built
  // from an explicit file list under the import path `hello`.
  LoadRequest req{kGopath, "", {{"hello", {kGopath + "/src/hello/hello.go"}}}};
  auto r = Helper().Load(req);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_TRUE(r.Reported.empty()) << r.Reported[0].Text;
  ASSERT_EQ(r.Packages.size(), 1u);
  const LoadedPackage& p = r.Packages[0];
  EXPECT_EQ(p.Path, "hello");
  EXPECT_TRUE(p.Initial);
  EXPECT_TRUE(p.Errors.empty());
  ASSERT_EQ(p.Files.size(), 1u);
  const File& f = *p.Files[0];
  const TypeTables& t = *r.Types;

  // fmt.Sprintf: the package name and the function it selects.
  const Node* fmtUse = IdentNamed(f, "fmt");
  // Facts are absent on nodes the type checker recorded nothing for, so they are tested before
  // use.
  ASSERT_TRUE(fmtUse && fmtUse->Facts);
  const ObjectRecord* pkgName = t.Object(fmtUse->Facts->Use);
  ASSERT_NE(pkgName, nullptr);
  EXPECT_EQ(pkgName->Kind, "package");
  EXPECT_EQ(pkgName->ImportedPath, "fmt");
  const ObjectRecord* sprintf = t.Object(IdentNamed(f, "Sprintf")->Facts->Use);
  ASSERT_NE(sprintf, nullptr);
  EXPECT_EQ(sprintf->Kind, "func");
  EXPECT_EQ(sprintf->Pkg, "fmt");
  const TypeRecord* sig = t.Type(sprintf->Type);
  ASSERT_NE(sig, nullptr);
  EXPECT_EQ(sig->Kind, "signature");
  EXPECT_TRUE(sig->Variadic);
  // `Sprintf` takes a format and a variadic list, and the list counts as a single parameter.
  EXPECT_EQ(sig->Params.size(), 2u);

  // s.Name() is promoted from the embedded Base through a pointer.
  const Node* sel = Find(f, [](const Node& n) {
    return n.Is(NodeKind::SelectorExpr) && n.Child(Field::SelectorExpr_Sel)->Text(Field::Ident_Name) == "Name";
  });
  ASSERT_TRUE(sel && sel->Facts && sel->Facts->Selection);
  EXPECT_EQ(sel->Facts->Selection->Kind, "method");
  // The path runs through embedded fields and ends with the method: field 0 of the struct is
  // `Base`, and method 0 of `Base` is `Name`.
  EXPECT_EQ(sel->Facts->Selection->Index, (std::vector<Int>{0, 0}));
  EXPECT_TRUE(sel->Facts->Selection->Indirect);
  const TypeRecord* recv = t.Type(sel->Facts->Selection->Recv);
  ASSERT_TRUE(recv && recv->Kind == "pointer");
  const TypeRecord* square = t.Type(recv->Elem);
  ASSERT_TRUE(square && square->Kind == "named");
  EXPECT_EQ(square->String, "shapes.Square");
  // Just the declared `String` is listed; the promoted `Name` does not count among the type's own
  // methods.
  ASSERT_EQ(square->Methods.size(), 1u);
  EXPECT_EQ(square->Methods[0].Name, "String");
  EXPECT_TRUE(square->Methods[0].PointerReceiver);

  // Expression types: an untyped constant and an instance of a generic function.
  const Node* one = Find(f, [](const Node& n) { return n.Is(NodeKind::BasicLit) && n.Pos > 300; });
  // The literal is picked by its byte offset, so lengthening or shortening `hello.go` may select
  // another one.
  ASSERT_TRUE(one && one->Facts);
  // An untyped constant is recorded with the type its context gives it, here `int`.
  EXPECT_EQ(t.Type(one->Facts->Type)->String, "int");
  EXPECT_EQ(one->Facts->Value, "1");
  const Node* sum = Find(f, [](const Node& n) {
    // The declaration of `Sum` has the same name but no instance; this condition selects the place
    // where type arguments are supplied.
    return n.Is(NodeKind::Ident) && n.Text(Field::Ident_Name) == "Sum" && n.Facts && n.Facts->Instance;
  });
  ASSERT_NE(sum, nullptr);
  ASSERT_EQ(sum->Facts->Instance->TypeArgs.size(), 1u);
  EXPECT_EQ(t.Type(sum->Facts->Instance->TypeArgs[0])->Name, "int");
}

TEST(GoHelperLoad, MissingImportGivesCouldNotImport) {
  LoadRequest req{kGopath, "", {{"missing", {kGopath + "/src/missing/missing.go"}}}};
  // Leaves the trees out of the answer; the package's errors still arrive.
  req.NoSyntax = true;
  auto r = Helper().Load(req);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Packages.size(), 1u);
  ASSERT_EQ(r.Packages[0].Errors.size(), 1u);
  const SourceError& e = r.Packages[0].Errors[0];
  EXPECT_EQ(e.Kind, "type");
  // `rfind` with start 0 can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(e.Msg.rfind("could not import nosuch/pkg", 0), 0u) << e.Msg;
  ASSERT_TRUE(e.Pos);
  EXPECT_EQ(e.Pos->Line, 3);
  // One error shows up in two places, kept with its package and in the overall list in the order
  // reported.
  ASSERT_EQ(r.Reported.size(), 1u);
  EXPECT_EQ(r.Reported[0].Text, e.Text);
}

// Loads every directory of GOROOT/src and the corpus GOPATH's src through the reader,
// in batches. Minutes long: runs only with KELVATRIX_GO_CORPUS set.
TEST(GoHelperLoad, WholeTreesThroughTheReader) {
  if (!std::getenv("KELVATRIX_GO_CORPUS")) GTEST_SKIP() << "set KELVATRIX_GO_CORPUS=1";
  GoHelper h = Helper();
  // A single run loads up to 40 directories with their imports, which can exceed the usual
  // deadline.
  h.SetTimeout(std::chrono::minutes(10));
  for (const std::string root : {std::string(kvxGoRoot()) + "/src", std::string(kvxGoCorpusPath()) + "/src"}) {
    fs::path src = fs::canonical(root);
    std::map<std::string, std::vector<std::string>> dirs;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
      if (e.is_regular_file() && e.path().extension() == ".go") dirs[e.path().parent_path().string()].push_back(e.path().string());
    }
    // A GOPATH holds its packages below `src`, so the parent of `src` is what the request needs.
    LoadRequest req{src.parent_path().string(), "", {}};
    std::size_t loaded = 0, files = 0;
    auto flush = [&] {
      auto r = h.Load(req);
      ASSERT_EQ(r.Err, nullptr) << req.Packages[0].Path << ": " << r.Err->Text();
      for (const auto& p : r.Packages) files += p.Files.size();
      loaded += req.Packages.size();
      req.Packages.clear();
    };
    for (auto& [dir, list] : dirs) {
      if (dir == (src / "unsafe").string()) continue;  // built into the type checker
      std::sort(list.begin(), list.end());
      // The import path is the directory relative to `src`: `src/net/http` becomes `net/http`.
      req.Packages.push_back({fs::relative(dir, src).string(), list});
      if (req.Packages.size() == 40) flush();
    }
    // Loads the remainder: 90 directories make two loads of 40 and this one of 10. An exact
    // multiple leaves nothing to send.
    if (!req.Packages.empty()) flush();
    std::cout << root << ": " << loaded << " directories, " << files << " files read\n";
  }
}

TEST(GoHelperFormat, OutputEqualsGofmt) {
  GoHelper h = Helper();
  int compared = 0;
  for (const auto& file : GorootCorpus(200)) {
    executil::Command cmd;
    cmd.Cmd = {"gofmt", file};
    cmd.Capture = true;
    // gofmt exits with a non-zero status on a source it cannot parse, and Go's tree contains such
    // files. The status is examined below instead of ending the test here.
    cmd.IgnoreExitError = true;
    auto want = executil::Run(cmd);
    ASSERT_EQ(want.Err, nullptr);
    std::ifstream in(file, std::ios::binary);
    std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto got = h.Format(src);
    ASSERT_EQ(got.Err, nullptr) << got.Err->Text();
    // Where gofmt refuses a file the helper must refuse it too. These files do not count as
    // compared.
    if (want.Result->ExitStatus != 0) {
      EXPECT_FALSE(got.FormatError.empty()) << file;
      continue;
    }
    EXPECT_EQ(got.FormatError, "") << file;
    // Comparing inside `EXPECT_TRUE` keeps a failure from printing two whole source files.
    EXPECT_TRUE(got.Output == want.Result->StdOut) << file;
    ++compared;
  }
  EXPECT_GT(compared, 20);
}

TEST(GoHelperFormat, UnformattableSource) {
  // The broken source must come back as a formatter's complaint with a null `Err`, since the
  // exchange itself succeeded.
  auto r = Helper().Format("package p\nfunc {");
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_NE(r.FormatError.find("expected"), std::string::npos) << r.FormatError;
}

// Gives each test a private directory for its scripts. `SetUp` creates it and `TearDown` removes
// it with its contents, so a script's path is valid only during its own test.
class GoHelperFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvx-gohelper-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes an executable script and returns its path, ready to be passed to a `GoHelper` as the
  // helper program.
  std::string Script(const std::string& name, const std::string& body) {
    fs::path p = dir_ / name;
    // The temporary stream is closed when the statement ends, so the whole script is on disk
    // before anything runs it.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  fs::path dir_;
};

// A crash, a hang and malformed output each end as an internal error carrying
// the helper's standard error, within the deadline.
TEST_F(GoHelperFailure, BecomesInternalErrorWithStderr) {
  struct Case {
    std::string name;
    std::string body;
    Error want;
  };
  // Most bodies first read their input with `cat`, so the request can be written in full before
  // the script ends. In the hang, `exec` replaces the shell with `sleep`, so stopping that one
  // process leaves no child holding the pipes open.
  std::vector<Case> cases = {
      {"crash", "cat >/dev/null; echo 'panic: boom' >&2; exit 2", ErrGoHelperFailed},
      {"hang", "echo 'stuck here' >&2; exec sleep 30", ErrGoHelperFailed},
      {"garbage", "cat >/dev/null; echo 'odd output' >&2; echo 'not json'", ErrGoHelperMalformedAnswer},
      {"wrongshape", "cat >/dev/null; echo 'wrong shape' >&2; echo '{\"files\":[{\"root\":{\"t\":\"Nope\",\"p\":[0,1]},\"size\":0}]}'",
       ErrGoHelperMalformedAnswer},
      {"twolines", "cat >/dev/null; echo 'two lines' >&2; echo '{}'; echo '{}'", ErrGoHelperMalformedAnswer},
  };
  for (const auto& c : cases) {
    // The deadline of 2 s applies to each case, but only the hang should reach it.
    GoHelper h(Script(c.name, c.body), std::chrono::seconds(2));
    auto start = std::chrono::steady_clock::now();
    // The path need not exist, because the scripts ignore the request.
    auto r = h.Parse({"/x.go"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25)) << c.name;  // the hang sleeps 30 s
    ASSERT_NE(r.Err, nullptr) << c.name;
    EXPECT_TRUE(ContainsError(r.Err, c.want)) << c.name << ": " << r.Err->Text();
    auto* ie = dynamic_cast<const InternalError*>(r.Err.get());
    ASSERT_NE(ie, nullptr) << c.name;
    // Encoding the error's data as JSON makes the standard error inside it searchable without
    // access to the private failure record.
    auto data = encoding::JSONMarshal(reflect::TypeOf<reflect::Any>(), &ie->Data);
    // The first quoted text of each body is what it writes to standard error. The search takes 4
    // characters after the first quote: `pani` for the crash, `stuc` for the hang.
    std::string firstWord = c.body.substr(c.body.find('\'') + 1, 4);
    EXPECT_NE(data.bytes.find(firstWord), std::string::npos) << c.name << ": " << data.bytes;
  }
}

// A streamed load: package lines before the answer; a malformed or cut line is
// the helper's fault and nothing of the load is kept.
TEST_F(GoHelperFailure, StreamedLoadLines) {
  const std::string pkg = R"({"package":{"path":"p","name":"p","initial":true,"complete":true,"errors":[]},"types":[{"string":"int","kind":"basic","name":"int","basicKind":2}],"objects":[]})";
  // Begins with `{"id":`, which `ExchangeLines` requires of the final line of a streamed answer.
  // The scripts wrap these strings in single quotes, so the JSON must not contain one.
  const std::string answer = R"({"id":1,"reported":[],"packages":[],"types":[{"string":"bool","kind":"basic","name":"bool","basicKind":1}],"objects":[]})";
  // A package's files come on lines ahead of it; these were not parsed at all.
  auto file = [](const std::string& name) {
    return R"({"file":{"name":")" + name + R"(","size":0,"root":null,"errors":[{"text":")" + name + R"("}]}})";
  };
  {
    // Two file lines, two package lines and the answer: the files belong to the package line that
    // follows them.
    GoHelper h(Script("ok", "cat >/dev/null; echo '" + file("a") + "'; echo '" + file("b") + "'; echo '" + pkg +
                                "'; echo '" + pkg + "'; echo '" + answer + "'"));
    auto r = h.Load({});
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    ASSERT_EQ(r.Packages.size(), 2u);
    ASSERT_EQ(r.Packages[0].Files.size(), 2u);
    EXPECT_EQ(r.Packages[0].Files[0]->Errors().at(0).Text, "a");
    EXPECT_EQ(r.Packages[0].Files[1]->Errors().at(0).Text, "b");
    // The first package took both waiting files, so the second, which has no file lines of its
    // own, ends up with none.
    EXPECT_TRUE(r.Packages[1].Files.empty());
    EXPECT_EQ(r.Packages[1].Path, "p");
    // Each of the two package lines adds its `int` record and the answer adds `bool`, hence three,
    // with `bool` at index 2.
    ASSERT_EQ(r.Types->Types.size(), 3u);  // the streamed records first, then the answer's
    EXPECT_EQ(r.Types->Types[2].String, "bool");
  }
  for (const auto& [name, body] : std::vector<std::pair<std::string, std::string>>{
           {"badline", "cat >/dev/null; echo 'not json'; echo '" + answer + "'"},
           {"cut", "cat >/dev/null; echo '" + pkg + "'; printf '{\"id\":1'"},
           {"none", "cat >/dev/null"},
           {"onlypackages", "cat >/dev/null; echo '" + pkg + "'; echo '" + pkg + "'"},
           {"filesafter", "cat >/dev/null; echo '" + pkg + "'; echo '" + file("a") + "'; echo '" + answer + "'"},
           {"nofile", "cat >/dev/null; echo '{\"file\":null}'; echo '" + pkg + "'; echo '" + answer + "'"},
           {"badtree", "cat >/dev/null; echo '{\"file\":{\"root\":{\"t\":\"Nope\",\"p\":[0,1]},\"size\":0}}'; echo '" +
                           pkg + "'; echo '" + answer + "'"}}) {
    // The cases fail at different stages: `cut` leaves a last line without a newline, `none` has
    // no line at all, `onlypackages` ends on a line that does not begin with an id, and `badline`
    // is refused by the reader of package lines.
    GoHelper h(Script(name, body));
    auto r = h.Load({});
    ASSERT_NE(r.Err, nullptr) << name;
    EXPECT_TRUE(ContainsError(r.Err, ErrGoHelperMalformedAnswer) || ContainsError(r.Err, ErrGoHelperFailed))
        << name << ": " << r.Err->Text();
    // Packages read before the fault must not leak into the result, or a caller could take a
    // partial load for a whole one.
    EXPECT_TRUE(r.Packages.empty()) << name;
  }
}

// A streamed lint hands each linted package over as it is read, after the head
// with every package's file names; a linted package before the head, or an
// error of the receiver, ends the reading.
TEST_F(GoHelperFailure, StreamedLintHandsOverLintedPackages) {
  const std::string head = R"({"head":{"goroot":"/go","packages":[{"path":"p","fileNames":["/p/a.go"]},{"path":"d","fileNames":["/d/d.go"]}]}})";
  const std::string linted = R"({"package":{"path":"p","name":"p","initial":true,"complete":true,"errors":[],"fileNames":["/p/a.go"]},"types":[],"objects":[]})";
  // Marked `"initial":false`, so this dependency belongs in the result but must not be handed to
  // the receiver.
  const std::string dep = R"({"package":{"path":"d","name":"d","initial":false,"complete":true,"errors":[],"fileNames":["/d/d.go"]},"types":[],"objects":[]})";
  const std::string answer = R"({"id":1,"goroot":"/go","paths":["p"],"reported":[],"importErrors":[],"packages":[],"types":[],"objects":[]})";
  // Builds a script body that swallows the request and then prints the given lines in order.
  auto lines = [](const std::vector<std::string>& ls) {
    std::string body = "cat >/dev/null";
    for (const auto& l : ls) body += "; echo '" + l + "'";
    return body;
  };
  std::vector<std::string> seen;
  Error refusal;
  // Notes what the receiver was given: the Go root, the package path, the number of packages in
  // the head and whether tables were present. It captures `refusal` by reference, so assigning to
  // that variable later changes what the receiver returns.
  LintedPackageFn record = [&](const LintLoadHead& h, const LoadedPackage& p, const std::shared_ptr<const TypeTables>& t) {
    seen.push_back(h.GOROOT + " " + p.Path + " " + std::to_string(h.Packages.size()) + " " + (t ? "tables" : "none"));
    return refusal;
  };
  GoHelper h(Script("lint", lines({head, linted, dep, answer})));
  auto r = h.LintLoad({}, record);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // One entry, for `p`: the 2 is the number of packages in the head, and the dependency `d` was
  // not handed over.
  EXPECT_EQ(seen, (std::vector<std::string>{"/go p 2 tables"}));
  ASSERT_EQ(r.Packages.size(), 2u);
  EXPECT_EQ(r.Packages[0].FileNames, (std::vector<std::string>{"/p/a.go"}));
  EXPECT_EQ(r.GOROOT, "/go");
  auto whole = h.LintLoad({});  // the head is no package
  ASSERT_EQ(whole.Err, nullptr);
  EXPECT_EQ(whole.Packages.size(), 2u);

  // The package line comes before any head, so the receiver could not be told the Go root or the
  // file names.
  GoHelper headless(Script("headless", lines({linted, answer})));
  r = headless.LintLoad({}, record);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrGoHelperMalformedAnswer)) << r.Err->Text();
  EXPECT_TRUE(r.Packages.empty());

  // From here on the receiver fails. The script is the one that succeeded above, so the error can
  // come only from the receiver.
  refusal = NewError("receiver gave up");
  r = h.LintLoad({}, record);
  ASSERT_NE(r.Err, nullptr);
  // Tests for the exact text, which shows that the receiver's error passes through without being
  // wrapped.
  EXPECT_EQ(r.Err->Text(), "receiver gave up");
  EXPECT_TRUE(r.Packages.empty());
}

TEST(GoHelperFailureReal, CrashOfTheRealHelper) {
  // Sends a hand-written line, since `Exchange` takes any text and leaves its meaning to the
  // helper.
  auto ex = Helper().Exchange(R"({"id":1,"op":"crash"})", "crash");
  ASSERT_NE(ex.Err, nullptr);
  EXPECT_TRUE(ContainsError(ex.Err, ErrGoHelperFailed));
  EXPECT_NE(ex.Err->Text().find("Go helper failed"), std::string::npos);
  auto refused = Helper().Exchange(R"({"id":1,"op":"dance"})", "dance");
  // An unknown operation is answered in the normal way, so the exchange succeeds and the complaint
  // stands in the answer. Turning it into an error is left to the code that reads the answer.
  ASSERT_EQ(refused.Err, nullptr);
  EXPECT_NE(refused.Answer.find("unknown operation"), std::string::npos);
}

TEST(GoHelperFind, GivenPathMustExist) {
  auto [h, err] = GoHelper::Find("/nonexistent/kelvatrix-gohelper");
  // The missing path is not replaced by a helper found beside the program or on PATH.
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(ContainsError(err, ErrGoHelperNotFound));
  auto [found, err2] = GoHelper::Find(KVX_GOHELPER_PATH);
  ASSERT_EQ(err2, nullptr);
  EXPECT_EQ(found->Path(), KVX_GOHELPER_PATH);
}

TEST(ReadableAST, ShowsFieldsAndLeavesOutAbsentOnes) {
  // The offsets expected below follow from this text: the first line has 10 bytes and `var v = `
  // has 8, so `x` is at 18, `+` at 20, and the three-byte literal runs from 22 to 25.
  std::string src = "package p\nvar v = x + \"s\"\n";
  auto r = Helper().Parse({}, {SourceSpec{"/mem/a.go", {src.begin(), src.end()}}});
  ASSERT_EQ(r.Err, nullptr);
  const File& f = *r.Files[0];
  const Node* x = IdentNamed(f, "x");
  ASSERT_NE(x, nullptr);
  // `x` is declared nowhere in the source, so no object is shown for it.
  EXPECT_EQ(ReadableAST(*x), "     0  *ast.Ident {\n     1  .  NamePos: 18\n     2  .  Name: \"x\"\n     3  }\n");
  const Node* bin = Find(f, [](const Node& n) { return n.Is(NodeKind::BinaryExpr); });
  EXPECT_EQ(ReadableAST(*bin, &f),
            "     0  *ast.BinaryExpr {\n"
            "     1  .  X: *ast.Ident {\n"
            "     2  .  .  NamePos: 18\n"
            "     3  .  .  Name: \"x\"\n"
            "     4  .  }\n"
            "     5  .  OpPos: 20\n"
            "     6  .  Op: +\n"
            "     7  .  Y: *ast.BasicLit {\n"
            "     8  .  .  ValuePos: 22\n"
            "     9  .  .  ValueEnd: 25\n"
            "    10  .  .  Kind: STRING\n"
            "    11  .  .  Value: \"\\\"s\\\"\"\n"
            "    12  .  }\n"
            "    13  }\n");
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
