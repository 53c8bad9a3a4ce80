// The kind definitions against tables kept beside the tests: the kind order, the
// family members, the children in walking order and the compared fields.

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/java/ast/node_sample.h"

namespace kelvatrix::language::java::ast {
namespace {

// "Key: a, b, c" lines; "#" lines are comments.
std::vector<std::pair<std::string, std::vector<std::string>>> ReadTable(const std::string& name) {
  // The path starts at KVX_SOURCE_DIR, not at the working directory. A file that cannot be opened
  // records a failure, but the function still returns, with no rows.
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/src/language/java/ast/testdata/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // A line without a colon becomes a row with the whole line as its key and no values, since
    // substr(0, npos) takes everything.
    auto colon = line.find(':');
    std::vector<std::string> values;
    if (colon != std::string::npos) {
      std::stringstream rest(line.substr(colon + 1));
      for (std::string v; std::getline(rest, v, ',');) {
        // Drops the space after a comma, so "Key: a, b" yields a and b. For a piece of spaces
        // only, find_first_not_of returns npos, the erase empties the piece and the next line
        // skips it.
        v.erase(0, v.find_first_not_of(' '));
        if (!v.empty()) values.push_back(v);
      }
    }
    rows.emplace_back(line.substr(0, colon), values);
  }
  return rows;
}

std::map<std::string, NodeKind> KindsByName() {
  std::map<std::string, NodeKind> kinds;
  // Relies on the kinds being numbered from 0 to kNodeKindCount - 1 without gaps.
  for (int i = 0; i < kNodeKindCount; ++i) kinds[std::string(NodeKindName(NodeKind(i)))] = NodeKind(i);
  return kinds;
}

TEST(JavaTreeTables, KindsComeInComparisonOrder) {
  auto rows = ReadTable("kind_order.txt");
  // A mismatch has to end the test here, because the loop indexes the rows by kind.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kNodeKindCount));
  for (int i = 0; i < kNodeKindCount; ++i) EXPECT_EQ(NodeKindName(NodeKind(i)), rows[i].first);
}

TEST(JavaTreeTables, FamiliesHoldExactlyTheirMembers) {
  const std::map<std::string, Family> families = {
      {"Expression", Family::Expression},   {"LiteralExpr", Family::LiteralExpr},
      {"AnnotationExpr", Family::AnnotationExpr}, {"Statement", Family::Statement},
      {"BodyDeclaration", Family::BodyDeclaration}, {"TypeDeclaration", Family::TypeDeclaration},
      {"Type", Family::Type},               {"ReferenceType", Family::ReferenceType},
      {"Comment", Family::Comment},         {"ModuleDirective", Family::ModuleDirective}};
  auto rows = ReadTable("families.txt");
  ASSERT_EQ(rows.size(), families.size());
  std::set<std::string> inSomeFamily;
  for (const auto& [family, members] : rows) {
    std::set<std::string> want(members.begin(), members.end()), got;
    for (const auto& [name, kind] : KindsByName()) {
      // A kind may carry several family bits and is then found under each of those families;
      // inSomeFamily is a set, so it still counts once in the total below.
      if (NodeKindFamilies(kind) & Bit(families.at(family))) got.insert(name);
    }
    EXPECT_EQ(got, want) << family;
    inSomeFamily.insert(got.begin(), got.end());
  }
  // Fourteen kinds stand only in fields of their own kind.
  EXPECT_EQ(KindsByName().size() - inSomeFamily.size(), 14u);
}

TEST(JavaTreeTables, WalkVisitsTheChildrenInTableOrder) {
  std::map<std::string, std::vector<std::string>> want;
  for (auto& [kind, children] : ReadTable("walk_children.txt")) want[kind] = children;
  // The lookup with [] below adds an empty entry for a kind that the table lacks, so the size is
  // checked before the loop.
  EXPECT_EQ(want.size(), 81u);
  for (const auto& [name, kind] : KindsByName()) {
    Sample s = NewSample(kind);
    std::vector<std::string> fields;
    for (const auto& c : s.children) fields.emplace_back(c.field);
    EXPECT_EQ(fields, want[name]) << name;
    // The walk reaches exactly the sample's children, in the same order.
    std::vector<const Node*> visited;
    Error err = s.node->Walk(false, [&](Node& n) -> VisitAnswer {
      // The walk also hands over the sample itself, which is not one of its own children, so it is
      // passed over without being recorded.
      if (&n == s.node.raw()) return {};
      visited.push_back(&n);
      return {false, nullptr};
    });
    ASSERT_EQ(err, nullptr);
    std::vector<const Node*> children;
    for (const auto& c : s.children) children.push_back(c.node);
    EXPECT_EQ(visited, children) << name;
  }
}

TEST(JavaTreeTables, EqualsComparesEveryOwnFieldAndNoCommonOne) {
  std::map<std::string, std::vector<std::string>> listed;
  for (auto& [kind, fields] : ReadTable("compared_fields.txt")) listed[kind] = fields;
  for (const auto& [name, kind] : KindsByName()) {
    auto fields = NodeKindFields(kind);
    // Kinds without a row skip the check of names but still go through the field changes below.
    if (listed.count(name)) {
      std::vector<std::string> names;
      for (const auto& f : fields) names.emplace_back(f.name);
      EXPECT_EQ(names, listed[name]) << name;
    }
    Ref<Node> a = NewSample(kind).node;
    EXPECT_TRUE(Equals(a, NewSample(kind).node)) << name;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A fresh sample for each field keeps the changes apart, so an unequal result can be put
      // down to field i alone.
      Ref<Node> b = NewSample(kind).node;
      ChangeSampleField(*b, i);
      EXPECT_FALSE(Equals(a, b)) << name << "." << fields[i].name;
    }
    // Nodes that derive from CommonNode also carry a range, comments and decorations. Setting them
    // on one side only must leave it equal to a fresh sample.
    if (auto* common = dynamic_cast<CommonNode*>(a.get())) {
      common->Range = std::make_shared<Range>(Range{3, 1, 4, 2});
      common->Comment = MakeNode<LineComment>("note");
      common->OrphanComments = std::vector<Ref<ast::Comment>>{MakeNode<BlockComment>("orphan")};
      common->NodeDecorations()->Before = SpacingEmptyLine;
      common->NodeDecorations()->Start.push_back("\t");
      EXPECT_TRUE(Equals(a, NewSample(kind).node)) << name;
    }
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
