// Every Go-source text of a record must parse as Go: checked with the real gofmt.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "model/errors/error.h"
#include "pretty/pretty.h"
#include "reflect/any.h"
#include "reflect/record.h"

namespace kelvatrix::pretty {
namespace {

// The small record that the larger ones hold by value, behind a pointer, in lists and inside an
// Any.
struct Leaf {
  Int N = 0;
  std::string S;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<Leaf>("model/ast", "Leaf").Field<&Leaf::N>("N").Field<&Leaf::S>("S").Build();
    return t;
  }
};

// Gathers many kinds of field in one record, so that one printed text exercises them together. A
// new member also needs its Field call below, since the printer learns of members only through the
// descriptor.
struct Everything {
  bool Flag = false;
  int8_t Small = 0;
  uint16_t Word = 0;
  double Ratio = 0;
  float Single = 0;
  std::string Text;
  // Two byte lists of the same type: the test fills this one with readable text and the next with
  // bytes that are not UTF-8.
  std::vector<uint8_t> Valid;
  std::vector<uint8_t> Invalid;
  std::vector<Leaf> Leaves;
  std::vector<std::shared_ptr<Leaf>> Refs;
  std::map<std::string, reflect::Any> Anys;
  std::map<Int, std::vector<Int>> Lists;
  // Has a state more than a plain list: absent, present but empty, or filled. The test uses the
  // first two.
  std::optional<std::vector<std::string>> Present;
  // Left null in both the filled and the empty record, to cover a nil pointer field.
  std::shared_ptr<Leaf> Missing;
  std::array<uint8_t, 3> Fixed{};
  reflect::Any Held;
  Error Err;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Everything>("model/errors", "Everything")
                                        .Field<&Everything::Flag>("Flag")
                                        .Field<&Everything::Small>("Small")
                                        .Field<&Everything::Word>("Word")
                                        .Field<&Everything::Ratio>("Ratio")
                                        .Field<&Everything::Single>("Single")
                                        .Field<&Everything::Text>("Text")
                                        .Field<&Everything::Valid>("Valid")
                                        .Field<&Everything::Invalid>("Invalid")
                                        .Field<&Everything::Leaves>("Leaves")
                                        .Field<&Everything::Refs>("Refs")
                                        .Field<&Everything::Anys>("Anys")
                                        .Field<&Everything::Lists>("Lists")
                                        .Field<&Everything::Present>("Present")
                                        .Field<&Everything::Missing>("Missing")
                                        .Field<&Everything::Fixed>("Fixed")
                                        .Field<&Everything::Held>("Held")
                                        .Field<&Everything::Err>("Err")
                                        .Build();
    return t;
  }
};

// Holds a Leaf by value although the two are registered under different packages, so a nested type
// name from another package is printed.
struct Symbol {
  std::string Name;
  Leaf Where;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Symbol>("model/metrics", "Symbol")
                                        .Field<&Symbol::Name>("Name")
                                        .Field<&Symbol::Where>("Where")
                                        .Build();
    return t;
  }
};

// Runs gofmt -e on `package p; var _ = <text>`; returns its complaints, empty when it parses.
std::string GofmtComplaints(const std::string& text) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char dir[] = "/tmp/kvx-gofmt-XXXXXX";
  if (mkdtemp(dir) == nullptr) return "cannot make a temporary directory";
  std::string file = std::string(dir) + "/p.go";
  std::string errors = std::string(dir) + "/errors";
  // The temporary stream closes at the end of this statement, so the file is complete before gofmt
  // opens it.
  std::ofstream(file) << "package p\n\nvar _ = " << text << "\n";
  // The formatted source is thrown away; only the exit status and the error output count. Without
  // gofmt on the PATH the status is not 0, so the test fails instead of passing unchecked.
  int rc = std::system(("gofmt -e " + file + " >/dev/null 2>" + errors).c_str());
  std::stringstream complaints;
  complaints << std::ifstream(errors).rdbuf();
  // Both files go first, as rmdir removes only an empty directory. It happens before the status is
  // looked at, so a failed run leaves nothing behind either.
  std::remove(file.c_str());
  std::remove(errors.c_str());
  rmdir(dir);
  if (rc == 0) return "";
  return "gofmt failed: " + complaints.str() + "\nfor:\n" + text;
}

TEST(GofmtTest, RecordOutputsParseAsGo) {
  Everything full;
  full.Flag = true;
  full.Small = -3;
  full.Word = 0xbeef;
  full.Ratio = 1e-9;
  full.Single = 0.25f;
  // The tab, the quotes and the byte 0xff, which is not UTF-8, must all come out in a form that a
  // Go string literal allows.
  full.Text = "tab\there \"quoted\" \xff";
  full.Valid = {'o', 'k'};
  full.Invalid = {0xff, 0x00};
  full.Leaves = {{1, "a"}, {}};
  // The null entry puts a nil inside a list, next to a real pointer.
  full.Refs = {std::make_shared<Leaf>(Leaf{2, "b"}), nullptr};
  // An Any holding a number, one holding a record and one holding nothing.
  full.Anys = {{"n", reflect::Any(Int{1})}, {"leaf", reflect::Any(Leaf{3, "c"})}, {"nil", reflect::Any()}};
  full.Lists = {{2, {1, 2}}, {1, {}}};
  // Present but empty, unlike the absent value in the empty record below.
  full.Present = std::vector<std::string>{};
  full.Fixed = {1, 2, 3};
  full.Held = reflect::Any(std::vector<std::string>{"x"});
  full.Err = NewError("boom");

  std::vector<std::string> texts;
  for (bool lazy : {false, true}) {
    // The address is passed beside a separate descriptor, so the two must name the same type.
    texts.push_back(GoSource(reflect::TypeOf<Everything>(), &full, true, lazy));
    Everything empty;
    texts.push_back(GoSource(reflect::TypeOf<Everything>(), &empty, true, lazy));
    auto ref = std::make_shared<Everything>(full);
    // Here the descriptor is that of the shared_ptr, so the address is that of the pointer
    // variable and not of the record.
    texts.push_back(GoSource(reflect::TypeOf<decltype(ref)>(), &ref, true, lazy));
    Symbol sym{"f", {4, "d"}};
    texts.push_back(GoSource(reflect::TypeOf<Symbol>(), &sym, true, lazy));
    Leaf leaf{5, ""};
    texts.push_back(GoSource(reflect::TypeOf<Leaf>(), &leaf, true, lazy));
  }
  // Ten texts, five for each value of lazy, with one gofmt run each. EXPECT lets the rest be
  // checked after a failure.
  for (const auto& text : texts) EXPECT_EQ(GofmtComplaints(text), "");
}

}  // namespace
}  // namespace kelvatrix::pretty
