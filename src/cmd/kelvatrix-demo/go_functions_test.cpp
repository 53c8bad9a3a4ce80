// Go functions the way users write them, through the real program, z3 and go test:
// methods that grow a slice field get tests that pass, and a function the translator
// refuses is named with its line and the construct, one line each, while the other
// functions of its file keep their tests.

#include <gtest/gtest.h>

#include "cmd/kelvatrix-demo/written_go_tests_test_support.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

const char* kBag = R"(package bag

type Bag struct {
	Items []int
}

type Shelf struct {
	Name string
	Bag  Bag
}

// Put grows the field the usual way and says what it holds now.
func (b *Bag) Put(x int) int {
	b.Items = append(b.Items, x)
	return len(b.Items)*10 + b.Items[len(b.Items)-1]%10
}

func (b *Bag) Add(x int) bool {
	if len(b.Items) >= 2 {
		return false
	}
	b.Items = append(b.Items, x, x+1)
	return b.Items[len(b.Items)-1] > 3
}

func (s *Shelf) Stock(x int) int {
	s.Bag.Items = append(s.Bag.Items, x)
	if s.Bag.Items[0] > 5 {
		return 1
	}
	return len(s.Bag.Items)
}
)";

const char* kRefused = R"(package bag

type (
	Celsius int
	Shape   interface{ Area() int }
)

func Apply(f func(int) int, x int) int {
	return f(x)
}

func Show(v any) int {
	return 1
}

func Empty(v interface{}) int {
	return 2
}

func Warm(c Celsius) bool {
	return c > 20
}

func Sign(x int) int {
	if x < 0 {
		return -1
	}
	return 1
}
)";

TEST(GoFunctions, SliceFieldsGrowAndRefusedFunctionsAreNamedOneByOne) {
  TemporaryDirectory dir;
  const std::string project = dir / "project";
  // One package, so that go builds the written tests once.
  WriteFiles(project, {{"src/bag/bag.go", kBag}, {"src/bag/refused.go", kRefused}});
  ASSERT_EQ(osutils::MakeDirectories(dir / "home", 0700), nullptr);
  auto run = testing::RunKelvatrix(project, dir / "home");
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_EQ(run.Output.find("unsupported node"), std::string::npos) << run.Output;

  // Each refused function or type: one line with its name, its line and the construct.
  for (const char* line : {
           "src/bag/refused.go:5:2: unsupported: Shape at line 5: unsupported type declaration interface{ Area() int }\n",
           "src/bag/refused.go:8:14: unsupported: Apply at line 8: unsupported parameter type func(int) int (function "
           "values are not translated)\n",
           "src/bag/refused.go:12:13: unsupported: Show at line 12: unsupported parameter type any (unknown type)\n",
           "src/bag/refused.go:16:14: unsupported: Empty at line 16: unsupported parameter type interface{} (unknown "
           "type)\n",
       }) {
    EXPECT_NE(run.Output.find(line), std::string::npos) << line << run.Output;
  }
  // The type beside the refused one in its group, and the functions that do not touch
  // a refused declaration, keep their tests.
  for (const char* function : {"bag.Warm", "bag.Sign", "bag/Bag/.Put", "bag/Bag/.Add", "bag/Shelf/.Stock"}) {
    EXPECT_NE(run.Output.find(std::string(function) + ": computing test cases"), std::string::npos) << function;
    EXPECT_EQ(run.Output.find(std::string(function) + ": computed 0 unit tests"), std::string::npos) << function;
  }
  EXPECT_EQ(run.Output.find("Stacktrace"), std::string::npos) << run.Output;

  CaseOutcomes outcomes =
      testing::CheckWrittenTests(project, "bag", {"bag_kelvatrix_test.go", "refused_kelvatrix_test.go"});
  EXPECT_GE(outcomes.Cases, 10u);
  EXPECT_EQ(outcomes.Passed + outcomes.FailedAsNamed, outcomes.Cases);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
