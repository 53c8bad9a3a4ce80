#pragma once
// The engine's own syntax nodes. They are made only while exploring (never by a
// translator), live in path conditions, scope entries and work items beside ordinary
// nodes, and appear outside the engine only as text. Operations that have no meaning
// for them (comparison, verification, child replacement, JSON) are programming errors.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/ast/nodes.h"

namespace kelvatrix::symbolicexecution {

class Path;
namespace ast = model::ast;

/// Raises the crash of an operation that an engine node does not support.
[[noreturn]] void PanicInternalASTNode(const ast::Node& node);

/// Common base: the unsupported operations crash.
class EngineNode : public ast::Node {
 public:
  int64_t NodeOrder() const override;
  Error Swap(ast::Scope* scope, bool postOrder, const ast::SwapCallback& f) override;
  Error Verify(ast::Scope& scope) override;
  Error InferType(ast::Scope& scope, const ast::InferZeroSizeTypeFn& inferZeroSizeType) override {
    return nullptr;
  }
  Error AddRedundantType(ast::Scope& scope, const ast::Ref<ast::Type>& t) override;
  Error RemoveRedundantType(ast::Scope& scope, const ast::Ref<ast::Type>& t) override;
  /// JSON has no form for engine nodes.
  [[noreturn]] void MarshalJSON() const;
  [[noreturn]] void UnmarshalJSON(std::string_view data);

 protected:
  using ast::Node::Node;
  int CompareFields(const ast::Node& other) const override;
};

/// The array `Array` with the element at `Index` replaced by `Value`.
class ArrayStore final : public EngineNode {
 public:
  static constexpr ast::NodeKind kKind = ast::NodeKind::ArrayStore;
  static constexpr ast::FamilySet kFamilies = ast::Bit(ast::Family::Expression) | ast::Bit(ast::Family::Statement);
  ArrayStore() : EngineNode(kKind, kFamilies) {}
  ArrayStore(ast::Ref<ast::Expression> array, ast::Ref<ast::Expression> index,
             ast::Ref<ast::Expression> value)
      : ArrayStore() {
    Array = std::move(array);
    Index = std::move(index);
    Value = std::move(value);
  }

  ast::Ref<ast::Expression> Array;
  ast::Ref<ast::Expression> Index;
  ast::Ref<ast::Expression> Value;

  std::string String() const override;
  Error Walk(ast::Scope* scope, bool postOrder, const ast::WalkVisitor& f) override;
  ast::TypeResult ExpressionType(ast::Scope& scope) override;
  const reflect::Type* DynamicType() const override;
};

/// A piece of engine code run as a step of a path.
class Callback final : public EngineNode {
 public:
  static constexpr ast::NodeKind kKind = ast::NodeKind::Callback;
  static constexpr ast::FamilySet kFamilies = ast::Bit(ast::Family::Expression) | ast::Bit(ast::Family::Statement);
  using Fn = std::function<Error(Path& path)>;
  Callback() : EngineNode(kKind, kFamilies) {}
  explicit Callback(Fn function) : Callback() { Function = std::move(function); }

  Fn Function;
  /// Whether the path ends after the callback ran: it leaves no test.
  bool EndsPath = false;

  std::string String() const override { return "Callback()"; }
  /// Visits the callback itself once.
  Error Walk(ast::Scope* scope, bool postOrder, const ast::WalkVisitor& f) override;
  ast::TypeResult ExpressionType(ast::Scope& scope) override;
  const reflect::Type* DynamicType() const override;
};

/// A comment line of the solver script.
class SMTComment final : public EngineNode {
 public:
  static constexpr ast::NodeKind kKind = ast::NodeKind::SMTComment;
  static constexpr ast::FamilySet kFamilies = ast::Bit(ast::Family::Statement);
  SMTComment() : EngineNode(kKind, kFamilies) {}
  explicit SMTComment(std::string comment) : SMTComment() { Comment = std::move(comment); }

  std::string Comment;

  std::string String() const override;
  /// Visits nothing.
  Error Walk(ast::Scope* scope, bool postOrder, const ast::WalkVisitor& f) override { return nullptr; }
  const reflect::Type* DynamicType() const override;
};

/// A scope name that stands for another variable of the path: `Reference` is the SSA
/// name of the referenced variable, found in scope level `ScopeLevelIndex`.
class VariableReference final : public EngineNode {
 public:
  static constexpr ast::NodeKind kKind = ast::NodeKind::VariableReference;
  static constexpr ast::FamilySet kFamilies = ast::Bit(ast::Family::Expression) | ast::Bit(ast::Family::Statement);
  VariableReference() : EngineNode(kKind, kFamilies) {}
  VariableReference(std::string name, ast::Ref<ast::Type> type, std::string reference,
                    int64_t scopeLevelIndex)
      : VariableReference() {
    Name = std::move(name);
    Type = std::move(type);
    Reference = std::move(reference);
    ScopeLevelIndex = scopeLevelIndex;
  }

  std::string Name;
  ast::Ref<ast::Type> Type;
  std::string Reference;
  int64_t ScopeLevelIndex = 0;

  std::string String() const override;
  Error Walk(ast::Scope* scope, bool postOrder, const ast::WalkVisitor& f) override;
  ast::TypeResult ExpressionType(ast::Scope& scope) override { return {Type, nullptr}; }
  const reflect::Type* DynamicType() const override;
};

/// A copy of an expression in which every reachable type reference is resolved
/// (aliases and variadic parameters unwrapped); the input stays as it is. Unlike the
/// tree's in-place resolution it builds new nodes, for objects made with `New`.
struct ResolvedExpression {
  ast::Ref<ast::Expression> expression;
  Error err;
};
ResolvedExpression CopyWithResolvedTypeReferences(ast::Scope& scope,
                                                  const ast::Ref<ast::Expression>& expression);

}  // namespace kelvatrix::symbolicexecution
