#pragma once
// Reading a source file and parsing it into the typed tree of a grammar.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/treesitter/file.h"

struct TSLanguage;

namespace kelvatrix::language::treesitter {

class Unmarshaller;

template <typename N>
struct BasicParseFileResult {
  std::unique_ptr<BasicFile<N>> File;
  kelvatrix::Error Err;
};

/// Reads a regular file whole into `data`; a file that cannot be read, is no regular
/// file (a FIFO would block) or holds 4 GiB or more gives an internal error with the path.
kelvatrix::Error ReadSourceFile(const std::string& path, std::string& data);

/// The records of one parse before they are typed.
struct ReadTree {
  std::vector<std::unique_ptr<NodeBase>> Nodes;
  std::vector<std::unique_ptr<NodeBase>> ExtraNodes;
  std::vector<std::shared_ptr<Error>> Errors;
};

/// Parses the source of `u` with the grammar and reads it with the grammar's reader
/// `u`; never fails: what does not parse is in the Errors.
ReadTree ReadSource(const TSLanguage* language, Unmarshaller& u);

/// Parses a source into the typed tree of records `N` with the grammar's reader `U`;
/// never fails.
template <typename N, typename U>
std::unique_ptr<BasicFile<N>> ParseSourceAs(const TSLanguage* language, std::string data) {
  auto file = std::make_unique<BasicFile<N>>();
  file->Source = std::move(data);
  U u(file->Source);
  ReadTree tree = ReadSource(language, u);
  file->Nodes = Downcast<N>(std::move(tree.Nodes));
  file->ExtraNodes = Downcast<N>(std::move(tree.ExtraNodes));
  file->Errors = std::move(tree.Errors);
  return file;
}

/// Reads a file (as ReadSourceFile) and parses it (as ParseSourceAs).
template <typename N, typename U>
BasicParseFileResult<N> ParseFileAs(const TSLanguage* language, const std::string& path) {
  std::string data;
  if (kelvatrix::Error err = ReadSourceFile(path, data)) return {nullptr, err};
  auto file = ParseSourceAs<N, U>(language, std::move(data));
  file->Path = path;
  return {std::move(file), nullptr};
}

}  // namespace kelvatrix::language::treesitter
