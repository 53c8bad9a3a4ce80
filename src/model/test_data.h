#pragma once
// The concrete values of one generated test: inputs of the call or expected
// return values.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::model {

struct Symbol;

/// A SHA-256 digest.
using Digest = std::array<uint8_t, 32>;

/// Values of one test: receiver, type arguments, arguments (one per used global,
/// then one per parameter), return values and globals, all syntax-tree nodes.
struct ProjectTestData {
  ast::Ref<ast::Expression> Receiver;
  ast::List<ast::Ref<ast::Type>> TypeArguments;
  ast::List<ast::Ref<ast::Expression>> Arguments;
  ast::List<ast::Ref<ast::Expression>> ReturnArguments;
  ast::Map<ast::Ref<ast::Expression>> Globals;
  /// Comments for the test writers, keyed by value nodes that the fields above
  /// hold; they take no part in the digest, order or verification.
  std::map<const ast::Node*, std::string> Comments;

  /// -1, 0 or 1; either side may be absent.
  static int Compare(const ProjectTestData* a, const ProjectTestData* b);

  /// Verifies receiver, arguments, return values and globals against the scope.
  Error Verify(ast::Scope& scope) const;

  /// The multi-line text form, for logs and debugging.
  std::string String() const;

  /// Fills the record from its JSON form; JSON null clears it, absent keys leave
  /// their fields as they were.
  Error UnmarshalJSON(std::string_view data);

  /// Gives every value the type information its declared type implies (receiver,
  /// used globals and parameters, results, globals by their scope binding). Type
  /// arguments are bound in a level of their own, popped again on every way out.
  Error AddRedundantTypes(ast::Scope& scope, const model::Symbol& symbol);
  /// Strips that type information again, with the function's declared types.
  Error RemoveRedundantTypes(ast::Scope& scope, const ast::Function& function);

  /// JSON: one key per field, left out when absent or empty; nodes in their own form.
  static const reflect::Type* ReflectType();
};

/// Binds the function's type parameters to the type arguments in the innermost
/// level: each argument resolved (unknown names kept, classes, enumerations and
/// aliases by reference); an argument that names its own parameter binds nothing.
/// A count that differs from the parameters' is `ErrIncorrectAmountOfTypeParameters`.
Error BindTypeArguments(ast::Scope& scope, const ast::Function& function,
                        const ast::List<ast::Ref<ast::Type>>& typeArguments);

/// Outcome of a digest.
struct ChecksumResult {
  Digest digest{};
  Error err;
};

/// SHA-256 over the binary encodings of the receiver (when present), the three
/// lists (always) and each global's name and value in ascending name order; each
/// piece encoded on its own, so equal data always gives equal digests.
ChecksumResult Checksum(const ProjectTestData& data);

}  // namespace kelvatrix::model
