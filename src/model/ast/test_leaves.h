#pragma once
// Test support: labelled leaves for the fully populated samples of every node type.

#include <map>
#include <string>

#include "model/ast/node_sample.h"

namespace kelvatrix::model::ast::testing {

/// Makes leaves for sample child fields and remembers each leaf's label.
class Leaves {
 public:
  /// A leaf of the declared node type or family.
  Ref<Node> Make(std::string_view declared, const std::string& label) {
    Ref<Node> n;
    if (declared == "Expression" || declared == "Statement") {
      n = MakeNode<Identifier>(label);
    } else if (declared == "Type" || declared == "TypeNamed" || declared == "TypeReference") {
      n = MakeNode<TypeReference>(label);
    } else if (declared == "TypePrimitive") {
      n = MakeNode<TypePrimitive>(label, uint8_t{0}, false);
    } else if (declared == "Variable" || declared == "Declaration") {
      auto v = MakeNode<Variable>();
      v->Name = label;
      n = v;
    } else if (declared == "TypeGenericParameter") {
      auto p = MakeNode<TypeGenericParameter>();
      p->Name = label;
      n = p;
    } else if (declared == "Function") {
      auto f = MakeNode<Function>();
      f->Name = label;
      n = f;
    } else if (declared == "Annotation") {
      n = MakeNode<AnnotationRequestHandler>();
    } else if (declared == "StatementBlock") {
      n = MakeNode<StatementBlock>();
    } else if (declared == "Catch") {
      n = MakeNode<Catch>();
    } else if (declared == "ClauseCase") {
      n = MakeNode<ClauseCase>();
    } else if (declared == "MockEntry") {
      n = MakeNode<MockEntry>();
    } else {
      PanicWith("no leaf for " + std::string(declared));
    }
    labels[n.raw()] = label;
    return n;
  }

  /// A new leaf of the same node type as `n`, labelled "new:" and n's label.
  Ref<Node> SameKind(const Node& n) {
    static const std::map<NodeKind, std::string> declared{
        {NodeKind::Identifier, "Expression"},       {NodeKind::TypeReference, "TypeReference"},
        {NodeKind::TypePrimitive, "TypePrimitive"}, {NodeKind::Variable, "Variable"},
        {NodeKind::TypeGenericParameter, "TypeGenericParameter"},
        {NodeKind::Function, "Function"},           {NodeKind::AnnotationRequestHandler, "Annotation"},
        {NodeKind::StatementBlock, "StatementBlock"}, {NodeKind::Catch, "Catch"},
        {NodeKind::ClauseCase, "ClauseCase"},       {NodeKind::MockEntry, "MockEntry"},
    };
    return Make(declared.at(n.KindOf()), "new:" + Label(n));
  }

  std::string Label(const Node& n) const {
    auto it = labels.find(&n);
    return it == labels.end() ? "*" : it->second;
  }

  SampleLeaf Maker() {
    return [this](std::string_view declared, const std::string& label) { return Make(declared, label); };
  }

  std::map<const Node*, std::string> labels;
};

}  // namespace kelvatrix::model::ast::testing
