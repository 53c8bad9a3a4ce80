/*
 * Judges from the shape of the tree whether a statement counts as one that returns.
 * VerifyNoMissingReturn hands the root to returns, which picks a rule by node kind and calls
 * itself again for nested bodies, looking at just the last statement of a block. Loops go another
 * way: their whole body is walked for a break. Nothing is stored between calls, and the tree is
 * only read.
 */
#include "model/ast/missing_return.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::model::ast {

namespace {

template <class T>
const Ref<T>* lastOf(const List<Ref<T>>& list) {
  // Absent and empty lists look alike to callers. The pointer aims into the list itself, so it
  // lasts only while the list stays unchanged.
  if (!list || list->empty()) return nullptr;
  return &list->back();
}

bool returns(const Node* n);

// Whether a break inside `n` leaves the loop around it: one that no inner loop or
// switch takes first.
bool breaksOut(const Node* body) {
  if (body == nullptr) return false;
  bool found = false;
  (void)const_cast<Node*>(body)->Walk(nullptr, false, [&](Scope*, Node& n) -> WalkAnswer {
    if (found) return {false, nullptr};
    switch (n.KindOf()) {
      case NodeKind::StatementBranch:
        // A branch of another kind leaves `found` false, so it does not count as a way out.
        found = static_cast<const StatementBranch&>(n).Kind == "break";
        return {false, nullptr};
      case NodeKind::StatementLoop:
      case NodeKind::StatementSwitch:
      case NodeKind::Function: return {false, nullptr};
      default: return {true, nullptr};
    }
  });
  return found;
}

// A loop without condition that nothing breaks out of never ends normally.
bool loopNeverEnds(const StatementLoop& l) {
  auto literal = As<Literal>(l.PreCondition);
  bool unconditional = !l.PreCondition || (literal && literal->Value == "true");
  // The search starts at the body because breaksOut stops at a StatementLoop node: given the loop
  // itself, it would find no break at all.
  return unconditional && !l.PostCondition && !breaksOut(l.Body.raw());
}

// A call of a function literal whose body only throws: how panic(...) is translated.
bool alwaysThrows(const Call& c) {
  auto f = As<Function>(c.Function);
  const Ref<Statement>* last = f && f->Body ? lastOf(f->Body->List) : nullptr;
  return last != nullptr && As<Throw>(*last);
}

bool blockReturns(const StatementBlock& b) {
  const Ref<Statement>* last = lastOf(b.List);
  return last != nullptr && returns(last->raw());
}

bool returns(const Node* n) {
  if (n == nullptr) return false;
  switch (n->KindOf()) {
    case NodeKind::StatementBlock: return blockReturns(static_cast<const StatementBlock&>(*n));
    case NodeKind::StatementIf: {
      const auto& s = static_cast<const StatementIf&>(*n);
      if (!s.Body || !returns(s.Body.raw())) return false;
      return !s.Else || returns(s.Else.raw());
    }
    case NodeKind::StatementLoop: return loopNeverEnds(static_cast<const StatementLoop&>(*n));
    case NodeKind::Call: return alwaysThrows(static_cast<const Call&>(*n));
    case NodeKind::StatementReturn:
    case NodeKind::Throw:
    case NodeKind::ExpressionPartialPath:
    case NodeKind::Unsupported: return true;
    case NodeKind::StatementSwitch: {
      const auto& s = static_cast<const StatementSwitch&>(*n);
      if (!s.Cases || s.Cases->empty()) return false;
      for (const auto& c : *s.Cases) {
        if (!returns(c.raw())) return false;
      }
      return true;
    }
    case NodeKind::ClauseCase: {
      const auto& c = static_cast<const ClauseCase&>(*n);
      if (!c.Body) return false;
      const Ref<Statement>* last = lastOf(c.Body->List);
      if (last == nullptr) return false;
      // A clause that leaves the switch by a jump hands the path on.
      if (As<StatementBranch>(*last)) return true;
      return blockReturns(*c.Body);
    }
    case NodeKind::Try: {
      const auto& t = static_cast<const Try&>(*n);
      // A finally block decides alone: when it is present, neither the body nor the catches are
      // looked at.
      if (t.Finally) return returns(t.Finally.raw());
      if (t.Body && !returns(t.Body.raw())) return false;
      if (t.Catch) {
        for (const auto& c : *t.Catch) {
          // Each handler has to pass as well as the body, since control may end in any of them; a
          // null entry fails.
          if (!c || !returns(c->Body.raw())) return false;
        }
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

Error VerifyNoMissingReturn(const Ref<Node>& statement) {
  return returns(statement.raw()) ? nullptr : ErrMissingReturnStatement;
}

}  // namespace kelvatrix::model::ast
