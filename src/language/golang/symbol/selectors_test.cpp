#include <gtest/gtest.h>

#include "language/golang/symbol/translation_test_support.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT

const char* kEmbedding = R"(type B struct {
	Deep int
}

type Base struct {
	X int
	B
}

type S struct {
	Base
	n int
}

type P struct {
	*Base
}

type Loop struct {
	*Loop
	v int
}

type Name string

type N struct {
	Name
}

func (Name) Upper() string { return "" }
)";

// Fields and methods through embedded fields, pointers and interfaces.
TEST(GoSelectors, Table) {
  std::vector<BodyCase> cases = {
      {"func own(s S) int { return s.n }", "block([return([select(s, n)])])"},
      {"func promoted(s S) int { return s.X }", "block([return([select(select(s, Base), X)])])"},
      {"func embedded(s S) Base { return s.Base }", "block([return([select(s, Base)])])"},
      {"func twoLevels(s S) int { return s.Deep }", "block([return([select(select(select(s, Base), B), Deep)])])"},
      {"func throughPointer(p P) int { return p.X }", "block([return([select(select(p, Base), X)])])"},
      // Through a pointer the member is not searched for, so the model misses it.
      {"func onPointer(p *S) int { return p.X }", "unknown selector"},
      {"func ownThroughPointer(p *S) int { return p.n }", "block([return([select(p, n)])])"},
      {"func selfEmbedding(l Loop) int { return l.v }", "block([return([select(l, v)])])"},
      {"func interfaceMethod(err error) string { return err.Error() }", "unsupported type"},
      {"func embeddedNonStruct(n N) string { return n.Upper() }", "unsupported type"},
      // A method whose signature is refused is no member of its structure.
      {"func (b Base) Bad(ch chan int) {}", "Bad at line 3: unsupported parameter type chan int (unknown type)", "",
       "se/Base//Bad"},
      {"func missingMember(b Base) { b.Bad(nil) }", "unknown field or method:\n[]string{\"b\", \"Bad\"}"},
      // Named slice types are not translated, so the scope lacks them.
      {"type Ints []int\n\nfunc (Ints) Len() int { return 0 }\n\nfunc lacking(x Ints) int { return x.Len() }",
       "not a type:\n\"se/Ints\"", "", "se/lacking"},
  };
  ExpectBodies("se", kEmbedding, cases);
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
