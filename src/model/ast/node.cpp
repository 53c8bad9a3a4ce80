#include "model/ast/node.h"

#include <mutex>
#include <optional>
#include <unordered_map>

#include "model/ast/json.h"
#include "model/ast/node_support.h"
#include "model/ast/traverse.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace detail {
// Freeing a node frees its children; a queue instead of recursion keeps freeing a
// deeply nested tree within the stack.
void ReleaseSlow(Node* n) noexcept {
  static thread_local std::vector<Node*> queue;
  static thread_local bool draining = false;
  queue.push_back(n);
  if (draining) return;
  draining = true;
  while (!queue.empty()) {
    Node* m = queue.back();
    queue.pop_back();
    delete m;
  }
  draining = false;
}

Error TraversalTooDeep() {
  static const Error err = NewError("syntax tree is nested too deeply");
  return NewInternalError(err, static_cast<Int>(kMaxTraversalDepth));
}

void RestoreScopeLevel(Scope& scope, int64_t level, Node& node, bool reportViolation) {
  EnsureScopeLevel(scope, level, reportViolation ? reflect::Any(Ref<Node>::FromNode(&node)) : reflect::Any(),
                   reportViolation);
}

Error UnsupportedReplacement(const Ref<Node>& node) {
  return NewInternalError(ErrUnsupportedASTNode, node);
}
}  // namespace detail

void MakePermanent(Node* n) {
  if (n != nullptr) n->refs_.store(detail::kPermanentRefs, std::memory_order_relaxed);
}

int Node::Compare(const Node* other) const {
  if (other == nullptr) return 1;
  if (other == this) return 0;
  if (other->kind_ != kind_) {
    int64_t a = NodeOrder(), b = other->NodeOrder();
    if (a != b) return a < b ? -1 : 1;
    // Node types sharing an order (the variadic parameter and arrays) order by kind,
    // so that the order stays total.
    return kind_ < other->kind_ ? -1 : 1;
  }
  return CompareFields(*other);
}

int CompareNodes(const Node* a, const Node* b) {
  if (a == nullptr) return b == nullptr ? 0 : -1;
  return a->Compare(b);
}

std::string NodeText(const Node* n) { return n ? n->String() : "<nil>"; }

std::string Node::TypeName() const {
  PanicWithError(NewInternalError(ErrNotATypeNamed, Ref<Node>::FromNode(const_cast<Node*>(this))));
}

std::string Node::DeclarationName() const {
  PanicWithError(NewInternalError(ErrNotADeclaration, Ref<Node>::FromNode(const_cast<Node*>(this))));
}

int CompareTextLists(const List<std::string>& a, const List<std::string>& b) {
  std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return na < nb ? -1 : 1;
  for (std::size_t i = 0; i < na; ++i) {
    if (int c = CompareText((*a)[i], (*b)[i])) return c;
  }
  return 0;
}

int CompareDependencies(const Dependencies& a, const Dependencies& b) {
  std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return na < nb ? -1 : 1;
  if (na == 0) return 0;
  for (auto ia = a->begin(), ib = b->begin(); ia != a->end(); ++ia, ++ib) {
    if (int c = CompareText(ia->first, ib->first)) return c;
    const auto &la = ia->second, &lb = ib->second;
    if (la.size() != lb.size()) return la.size() < lb.size() ? -1 : 1;
    for (std::size_t i = 0; i < la.size(); ++i) {
      if (int c = CompareText(la[i], lb[i])) return c;
    }
  }
  return 0;
}

std::string JoinTexts(const List<std::string>& l) {
  std::string s;
  if (!l) return s;
  for (std::size_t i = 0; i < l->size(); ++i) {
    if (i > 0) s += ", ";
    s += (*l)[i];
  }
  return s;
}

const reflect::Type* NodePointerType(const reflect::Type* record) { return reflect::SelfPointerTo(record); }

namespace {
// The family of an interface name; none for "Node".
std::optional<Family> FamilyByName(std::string_view name) {
  static constexpr std::pair<std::string_view, Family> kNames[] = {
      {"Expression", Family::Expression},   {"Statement", Family::Statement},
      {"Type", Family::Type},               {"TypeNamed", Family::TypeNamed},
      {"TypeWithMethods", Family::TypeWithMethods}, {"Declaration", Family::Declaration},
      {"DeclarationComposed", Family::DeclarationComposed}, {"Annotation", Family::Annotation},
      {"Evaluable", Family::Evaluable},
  };
  for (const auto& [n, f] : kNames) {
    if (n == name) return f;
  }
  return std::nullopt;
}
}  // namespace

const reflect::Type* NodeInterfaceType(std::string_view name) {
  static std::mutex mu;
  static auto* types = new std::unordered_map<std::string, const reflect::Type*>();
  std::unique_lock lock(mu);
  auto& t = (*types)[std::string(name)];
  if (t == nullptr) {
    // Every Ref<T> holds one node pointer, so one reader serves all families.
    auto* it = reflect::NewInterface<Ref<Node>>(
        "model/ast", name, [](const Ref<Node>& r, const void** v) -> const reflect::Type* {
          if (!r) {
            *v = nullptr;
            return nullptr;
          }
          *v = r.get();
          return r->DynamicType();
        },
        // Stores a decoded `Ref<T>` of a node record (the binary reader's values
        // behind interfaces), refusing nodes outside the family.
        [family = FamilyByName(name)](Ref<Node>& r, const reflect::Type* t, const void* value) {
          if (t == nullptr || t->kind != reflect::Kind::Pointer || t->Elem() == nullptr ||
              t->Elem()->pkgPath != "model/ast") {
            return false;
          }
          Node* n = static_cast<const Ref<Node>*>(value)->raw();
          if (n == nullptr || (family && !n->IsFamily(*family))) return false;
          r = Ref<Node>::FromNode(n);
          return true;
        });
    it->hooks.string = [](const void* v) { return NodeText(static_cast<const Ref<Node>*>(v)->raw()); };
    // Records that hold nodes read them in the nodes' own JSON form.
    it->hooks.unmarshalJSON = [family = std::string(name)](void* v, std::string_view json, std::string* error) {
      auto d = UnmarshalJSONOfFamily(family, json);
      if (d.err) {
        *error = d.err->Text();
        return false;
      }
      *static_cast<Ref<Node>*>(v) = std::move(d.value);
      return true;
    };
    t = it;
  }
  const reflect::Type* result = t;
  lock.unlock();
  // Whoever writes or reads a node behind an interface has asked for its descriptor
  // first, so the node types are known to the binary encoding before any tree is.
  RegisterNodeTypes();
  return result;
}

}  // namespace kelvatrix::model::ast
