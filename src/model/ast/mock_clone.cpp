// Clones of mocks: new lists over shared expressions, without source ranges.

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

Ref<Mock> Mock::Clone() const {
  auto c = MakeNode<Mock>();
  c->Type = Type;
  if (Calls) {
    c->Calls.emplace();
    c->Calls->reserve(Calls->size());
    for (const auto& entry : *Calls) c->Calls->push_back(entry ? entry->Clone() : nullptr);
  }
  return c;
}

Ref<MockEntry> MockEntry::Clone() const {
  auto c = MakeNode<MockEntry>();
  c->MethodName = MethodName;
  // An empty list becomes absent, as the tree's lists are.
  if (Arguments && !Arguments->empty()) c->Arguments = Arguments;
  if (ReturnArguments && !ReturnArguments->empty()) c->ReturnArguments = ReturnArguments;
  return c;
}

}  // namespace kelvatrix::model::ast
