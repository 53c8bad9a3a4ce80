#pragma once
// Test support for the dependency cache: packages that hold every node type, small
// library packages, and names no other test uses.

#include <unistd.h>

#include <atomic>
#include <string>

#include "model/ast/json.h"
#include "model/ast/node_sample.h"
#include "model/ast/nodes.h"
#include "model/ast/test_leaves.h"

namespace kelvatrix::model::ast {

void FillSampleValues(Node& node);  // sample_gen.cpp

namespace testing {

/// A fully populated node of the kind; the kinds that only occur inside others
/// (catch clauses, cases, mock entries, annotations) come fully populated too.
inline Ref<Node> FullSampleOf(NodeKind kind, Leaves& leaves, int depth = 0) {
  SampleLeaf leaf = [&](std::string_view declared, const std::string& label) -> Ref<Node> {
    static const std::map<std::string_view, NodeKind> inner{{"Catch", NodeKind::Catch},
                                                            {"ClauseCase", NodeKind::ClauseCase},
                                                            {"MockEntry", NodeKind::MockEntry}};
    if (depth == 0) {
      if (auto it = inner.find(declared); it != inner.end()) return FullSampleOf(it->second, leaves, depth + 1);
    }
    return leaves.Make(declared, label);
  };
  Ref<Node> n = NewSample(kind, leaf);
  FillSampleValues(*n);
  return n;
}

/// A package whose declarations hold every node type: declarations as they are,
/// types as the types of static variables, statements and expressions in function
/// bodies, annotations on a variable.
inline Ref<Package> PackageWithEveryNodeType(const std::string& path) {
  Leaves leaves;
  auto pkg = MakeNode<Package>();
  pkg->Path = path;
  std::vector<Ref<Declaration>> decls;
  std::vector<Ref<Annotation>> annotations;
  for (int i = 0; i < kNodeKindCount; ++i) {
    auto kind = static_cast<NodeKind>(i);
    Ref<Node> n = FullSampleOf(kind, leaves);
    std::string label = path + "/n" + std::to_string(i);
    if (auto d = As<Declaration>(n)) {
      decls.push_back(d);
    } else if (auto t = As<Type>(n)) {
      auto v = MakeNode<Variable>();
      v->Name = label;
      v->Type = t;
      v->Modifier = ModifierStatic;
      decls.push_back(v);
    } else if (auto s = As<Statement>(n)) {
      auto f = MakeNode<Function>();
      f->Name = label;
      auto body = MakeNode<StatementBlock>();
      body->List = std::vector<Ref<Statement>>{s};
      f->Body = body;
      decls.push_back(f);
    } else if (auto a = As<Annotation>(n)) {
      annotations.push_back(a);
    }
    // Catch clauses, cases and mock entries sit inside the samples of their parents.
  }
  auto annotated = MakeNode<Variable>();
  annotated->Name = path + "/annotated";
  annotated->Annotations = annotations;
  decls.push_back(annotated);
  pkg->Declarations = decls;
  return pkg;
}

/// The JSON text of a node (every field, the uncompared ones included).
inline std::string JSONOf(const Node* n) {
  encoding::EncodeResult r = MarshalNodeJSON(n);
  return r.err ? "error: " + r.err->Text() : r.bytes;
}

/// The base name made unique in the process: the dependency registry lives as long
/// as the process, so every test names its own dependencies.
inline std::string UniqueName(const std::string& base) {
  static std::atomic<int> counter{0};
  return base + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

/// A package of the path with static variables of the given names.
inline Ref<Package> SmallPackage(const std::string& path, const std::vector<std::string>& names = {}) {
  auto pkg = MakeNode<Package>();
  pkg->Path = path;
  std::vector<Ref<Declaration>> decls;
  for (const auto& n : names) {
    auto v = MakeNode<Variable>();
    v->Name = n;
    v->Modifier = ModifierStatic;
    decls.push_back(v);
  }
  pkg->Declarations = decls;
  return pkg;
}

}  // namespace testing
}  // namespace kelvatrix::model::ast
