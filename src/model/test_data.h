#pragma once
// The concrete values of one generated test: inputs of the call or expected
// return values.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "model/ast/nodes.h"
#include "model/errors/error.h"

namespace kelvatrix::model {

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
};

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
