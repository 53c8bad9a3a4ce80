/*
 * Checks problem printing, origin handling, ordering, filter arguments and credential redaction.
 * The tests build small records by hand and compare exact text, order and pointers; pointer
 * equality matters since AddOriginToError may return the very problem it was given.
 */
#include "model/analysis.h"

#include <gtest/gtest.h>

#include "encoding/json.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "pretty/pretty.h"

namespace kelvatrix::model {
namespace {

std::shared_ptr<Symbol> NamedSymbol(std::string path, std::string name) {
  auto s = std::make_shared<Symbol>();
  s->File = std::make_shared<ProjectFile>();
  s->File->Path = std::move(path);
  s->Function = ast::MakeNode<ast::Function>();
  s->Function->Name = std::move(name);
  return s;
}

TEST(AnalyzeProblemStringGo, Forms) {
  AnalyzeProblem empty;
  EXPECT_EQ(empty.StringGo(), "&model.AnalyzeProblem{\n}");

  AnalyzeProblem p;
  p.ID = 3;
  // Project and fetch stay absent; a path or a symbol is enough to open the Origin block. No
  // Problem entry is expected, as message and error are unset.
  p.Origin.File = std::make_shared<ProjectFile>();
  p.Origin.File->Path = "a.go";
  p.Origin.Symbol = NamedSymbol("a.go", "Foo");
  EXPECT_EQ(p.StringGo(),
            "&model.AnalyzeProblem{\n"
            "\tID: 3,\n"
            "\tOrigin: model.Origin{\n"
            "\t\tFile: &model.ProjectFile{\n\t\t\tPath: \"a.go\",\n\t\t},\n"
            "\t\tSymbol: &model.Symbol{\n\t\t\tFunction: modelast.Function{\n\t\t\t\tName: \"Foo\",\n\t\t\t},\n\t\t},\n"
            "\t},\n"
            "}");
}

TEST(AnalyzeProblemOrigin, AddOriginToError) {
  Origin withSymbol;
  withSymbol.Symbol = NamedSymbol("a.go", "Foo");
  auto existing = std::make_shared<AnalyzeProblem>();
  existing->Origin = withSymbol;

  AnalyzeFile file;
  file.Project = std::make_shared<Project>();
  file.File = std::make_shared<ProjectFile>();
  file.File->Path = "b.go";

  // The origin of existing holds only a symbol, yet that is enough for it to be kept.
  EXPECT_EQ(AddOriginToError(file.Origin(), existing), existing);
  EXPECT_EQ(existing->Origin.Symbol, withSymbol.Symbol);
  // This call overwrites the origin: the file comes in and the symbol is gone.
  EXPECT_EQ(AddFileOriginToError(file, existing), existing);
  EXPECT_EQ(existing->Origin.Symbol, nullptr);
  EXPECT_EQ(existing->Origin.File, file.File);

  auto plain = std::make_shared<Problem>();
  plain->Message = "m";
  auto copied = AddOriginToError(withSymbol, plain);
  // The two pointers have different types, so both are cast to void before their addresses are
  // compared; the copy must be a new object.
  EXPECT_NE(static_cast<const void*>(copied.get()), static_cast<const void*>(plain.get()));
  EXPECT_EQ(copied->Message, "m");
  EXPECT_EQ(copied->Origin.Symbol, withSymbol.Symbol);

  auto unknownType = AddFileOriginToError(file, NewInternalError(ErrUnknownType));
  EXPECT_EQ(unknownType->Severity, ProblemSeverityError);
  // The same error is internal here, as the list of errors raised to ProblemSeverityError belongs
  // to AddFileOriginToError.
  EXPECT_EQ(AddOriginToError(EmptyOrigin, NewInternalError(ErrUnknownType))->Severity, ProblemSeverityInternal);
  EXPECT_EQ(AddOriginToError(EmptyOrigin, NewError("unsupported thing"))->Severity, ProblemSeverityUnsupported);
}

TEST(AnalyzeProblemOrder, SortsByOriginThenProblem) {
  auto make = [](std::string url, std::string path, std::string message) {
    auto p = std::make_shared<AnalyzeProblem>();
    if (!url.empty()) {
      p->Origin.Fetch = std::make_shared<ProjectFetch>();
      p->Origin.Fetch->URL = url;
    }
    p->Origin.File = std::make_shared<ProjectFile>();
    p->Origin.File->Path = path;
    p->Message = message;
    return p;
  };
  // Expected order: null, then the problem with no fetch although its path z.go is last by name,
  // then the two under u1, where message a goes before y since their origins are equal, and at the
  // end u2.
  std::vector<std::shared_ptr<AnalyzeProblem>> ps = {make("u2", "a.go", "x"), make("u1", "b.go", "y"),
                                                     make("u1", "b.go", "a"), make("", "z.go", "z"), nullptr};
  SortAnalyzeProblemByOrder(ps);
  EXPECT_EQ(ps[0], nullptr);
  EXPECT_EQ(ps[1]->Message, "z");
  EXPECT_EQ(ps[2]->Message, "a");
  EXPECT_EQ(ps[3]->Message, "y");
  EXPECT_EQ(ps[4]->Message, "x");

  // Origins that differ only in their test compare by their problems.
  auto a = make("u", "a.go", "m"), b = make("u", "a.go", "m");
  b->Origin.Test = std::make_shared<ProjectTest>();
  EXPECT_EQ(AnalyzeProblem::Compare(a.get(), b.get()), 0);
}

TEST(AnalyzeChain, SkeletonAndFilterArgument) {
  AnalyzeTest t;
  EXPECT_TRUE(t.IsSkeleton());
  t.Test = std::make_shared<ProjectTest>();
  EXPECT_FALSE(t.IsSkeleton());
  // The metric's value is matched with its case: True does not make the test a skeleton, true
  // does.
  t.Test->SetMetric("projectTestIsZeroValueTest", "True");
  EXPECT_FALSE(t.IsSkeleton());
  t.Test->SetMetric("projectTestIsZeroValueTest", "true");
  EXPECT_TRUE(t.IsSkeleton());

  AnalyzeSymbol s;
  s.File = std::make_shared<ProjectFile>();
  s.File->Path = "src/a.go";
  s.Symbol = NamedSymbol("src/a.go", "pkg/Add");
  ast::location::CompactFileRange r;
  // Packs line and column: 3 shifted left by 24, or 1, plus 1 is 50331650, which prints as 3:1.
  // The end, from 5 and 2, is 83886083 and prints as 5:2.
  r.Start = ast::location::CompactFileLocation((3ull << 24 | 1) + 1);
  r.End = ast::location::CompactFileLocation((5ull << 24 | 2) + 1);
  s.Symbol->Function->SetCompactFileRange(r);
  EXPECT_EQ(s.AsFilterArgument()->String(), "src/a.go::Add:3:1-5:2");
}

TEST(ProjectTestResultProblems, HasProblems) {
  ProjectTestResult r;
  EXPECT_FALSE(r.HasProblems());
  auto p = std::make_shared<AnalyzeProblem>();
  r.Problems.push_back(p);
  // A problem with nothing in it does not count; setting Err makes it count.
  EXPECT_FALSE(r.HasProblems());
  p->Err = NewError("boom");
  EXPECT_TRUE(r.HasProblems());
  EXPECT_TRUE(r.HasKelvatrixRelatedProblem());
  // The result holds shared pointers, so the change shows through p.
  r.ConvertErrorsToMessages();
  EXPECT_EQ(p->Err, nullptr);
  EXPECT_EQ(p->Message, "boom");
}

TEST(CredentialRedaction, SecretsNeverLeave) {
  Project project;
  project.Name = "p";
  project.URL = "https://example.com/r.git";
  project.Credential = std::make_shared<Credential>();
  project.Credential->Kind = "basic";
  project.Credential->Values = std::map<std::string, std::string>{{"user", "u"}, {"password", "hunter2"}};

  std::string json = encoding::JSONMarshal(project).bytes;
  EXPECT_EQ(json.find("hunter2"), std::string::npos) << json;
  // The password is masked while the user entry stays readable, so redaction works per entry and
  // not on the whole credential.
  EXPECT_NE(json.find("[REDACTED]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"user\":\"u\""), std::string::npos) << json;

  std::string go = pretty::GoSource(reflect::TypeOf<Project>(), &project, false, false);
  EXPECT_EQ(go.find("hunter2"), std::string::npos) << go;
  // The caller's record keeps the secret.
  EXPECT_EQ(project.Credential->Values->at("password"), "hunter2");
  EXPECT_EQ(project.Credential->Redacted()->Values->at("password"), "[REDACTED]");
}

TEST(AnalyzeChainOrder, IdentifiersDoNotCountAbsentFirst) {
  auto project = [](std::string name) {
    auto p = std::make_shared<Project>();
    p->Name = std::move(name);
    return p;
  };
  AnalyzeFetch a, b;
  a.AnalyzeID = 1;
  b.AnalyzeID = 2;
  a.Project = project("p");
  b.Project = project("p");
  EXPECT_EQ(CompareAnalyzeFetch(&a, &b), 0);
  b.Project = nullptr;
  // b now lacks its project and sorts before a. A null record in turn sorts before b, which exists
  // but has no references.
  EXPECT_EQ(CompareAnalyzeFetch(&b, &a), -1);
  EXPECT_EQ(CompareAnalyzeFetch(nullptr, &b), -1);

  auto file = [&](std::string path) {
    auto f = std::make_shared<AnalyzeFile>();
    f->Project = project("p");
    f->File = std::make_shared<ProjectFile>();
    f->File->Path = std::move(path);
    return f;
  };
  // Both files have a project named p, so the path decides.
  std::vector<std::shared_ptr<AnalyzeFile>> files{file("b"), file("a"), nullptr};
  SortAnalyzeFileByOrder(files);
  EXPECT_EQ(files[0], nullptr);
  EXPECT_EQ(files[1]->File->Path, "a");

  Origin o;
  o.Project = project("q");
  o.File = files[1]->File;
  // The chain record takes the origin's pointers as they are, so the same objects are expected,
  // and the analysis ID starts at 0.
  AnalyzeFile fromOrigin = o.AnalyzeFile();
  EXPECT_EQ(fromOrigin.File, o.File);
  EXPECT_EQ(fromOrigin.Project, o.Project);
  EXPECT_EQ(fromOrigin.AnalyzeID, 0u);
}

}  // namespace
}  // namespace kelvatrix::model
