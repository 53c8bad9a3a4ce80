#pragma once
// Coverage counts keyed by source range and goal: what the engine's tests covered or
// what a project's own test run reported.

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "model/ast/location/file_location.h"
#include "model/errors/error.h"
#include "symbolicexecution/coverage/node_coverage.h"

namespace kelvatrix::symbolicexecution::coverage {

using model::ast::location::FileRange;

/// The counts of one source range.
struct Block {
  ::kelvatrix::model::ast::location::FileRange FileRange;
  std::map<NodeCoverage, uint64_t> Coverages;

  /// Whether any goal of the block was reached.
  bool IsCovered() const;
};

/// One row of the JSON form.
struct BlockUnfolded {
  std::string FileRange;
  std::string CoverageType;
  uint64_t Count = 0;

  /// -1, 0 or 1: by range text, goal text (byte-wise), then count.
  int Compare(const BlockUnfolded& o) const;
};

/// Coverage data; owned by the one task that fills it (no lock).
class Data {
 public:
  /// The block key of a range: "start-end", ends written without zero parts.
  static std::string Key(const FileRange& r);

  /// Adds `count` to the goal's count of the range's block (made on first use).
  void AddCoverage(const FileRange& r, NodeCoverage goal, uint64_t count);
  /// `AddCoverage` with the count 1.
  void Visit(const FileRange& r, NodeCoverage goal) { AddCoverage(r, goal, 1); }
  /// Line number to covered, for the blocks starting in `filePath`.
  std::map<int64_t, bool> CoveredLines(const std::string& filePath) const;
  /// The start file paths of all blocks.
  std::set<std::string> FilePaths() const;
  /// 100 times covered blocks over blocks; NaN without blocks.
  double SummaryAsPercentage() const;
  /// The sorted rows as one compact JSON array; "null" without blocks.
  std::string MarshalJSON() const;
  /// Writes the JSON form in one write.
  Error WriteJSON(std::ostream& out) const;

  const std::map<std::string, Block>& Blocks() const { return blocks_; }

 private:
  std::map<std::string, Block> blocks_;
};

/// An empty `Data`.
inline Data NewData() { return Data{}; }

}  // namespace kelvatrix::symbolicexecution::coverage
