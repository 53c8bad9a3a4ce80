#pragma once
// `Generator`: writes the values and types of the syntax tree as Go source for the
// generated tests, and records which packages that source refers to.

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::language::golang::ast {

/// The top node of a Go expression or type expression, as far as the test writers
/// need to tell them apart.
enum class GoExprShape {
  Ident,      // nil, Add, int
  Selector,   // pkg.Name
  Star,       // *T (a pointer type)
  Unary,      // &T{}
  Array,      // [3]int
  Slice,      // []int
  Map,        // map[K]V
  Call,       // int64(5), math.NaN()
  Composite,  // T{A: 1}
  BasicLit,   // 5, "a", 'a'
  Other,
};

/// A Go expression as source text. Printing is gofmt's business: the text only has
/// to be valid Go on one line.
struct GoExpr {
  GoExprShape Shape = GoExprShape::Other;
  std::string Text;
  /// The pointed-to type of a `Star`.
  std::shared_ptr<const GoExpr> Elem;

  bool IsNil() const { return Shape == GoExprShape::Ident && Text == "nil"; }
};

struct GoExprResult {
  GoExpr Expr;
  Error Err;
};

/// One per generated test file: its scope resolves the types of the values, types of
/// `CurrentPackage` are written unqualified, and every other package that the
/// written text refers to lands in `UsedPackages`.
class Generator {
 public:
  explicit Generator(model::ast::Scope scope, std::string currentPackage = {})
      : Scope(std::move(scope)), CurrentPackage(std::move(currentPackage)) {}

  model::ast::Scope Scope;
  std::string CurrentPackage;
  /// Import paths; ordered, so the imports come out the same on every run.
  std::set<std::string> UsedPackages;

  /// The value written for the type, without an outer conversion.
  GoExprResult Literal(const model::ast::Ref<model::ast::Type>& type,
                       const model::ast::Ref<model::ast::Expression>& value);
  /// `Literal`, converted to the type where Go would otherwise give the constant
  /// another type ("int64(5)", "[]int(nil)").
  GoExprResult LiteralCastToType(const model::ast::Ref<model::ast::Expression>& value,
                                 const model::ast::Ref<model::ast::Type>& type);
  /// The value of a package-level variable for the variable's declared type.
  GoExprResult LiteralForGlobalVariableValue(const std::string& name,
                                             const model::ast::Ref<model::ast::Expression>& value);
  /// Whether the expression needs a conversion to be of the type in Go.
  bool IsCastNecessary(const model::ast::Ref<model::ast::Type>& type, const GoExpr& expr);
  /// The Go type expression of a syntax-tree type.
  GoExprResult ConvertSymbolicTypeToGoType(const model::ast::Ref<model::ast::Type>& type);

 private:
  GoExprResult primitiveLiteral(const model::ast::Ref<model::ast::TypePrimitive>& type,
                                const model::ast::Ref<model::ast::Expression>& value);
  GoExprResult compositeLiteral(const model::ast::Ref<model::ast::Type>& resolved,
                                const model::ast::Ref<model::ast::Expression>& value);
  GoExprResult structLiteral(const model::ast::Ref<model::ast::TypeStruct>& type,
                             const model::ast::Ref<model::ast::Expression>& value);
};

/// "T(x)", with the parentheses Go needs around a pointer type ("(*T)(nil)").
GoExpr GoConversion(const GoExpr& type, const GoExpr& value);

}  // namespace kelvatrix::language::golang::ast
