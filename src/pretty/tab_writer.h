#pragma once
// An elastic tab-stop column aligner (the behaviour of Go's text/tabwriter without
// options): tab-terminated cells of consecutive lines form columns padded to the
// widest cell, so that the value printer's "name:\tvalue" lines line up.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvatrix::pretty {

/// A sink for text; the printer chains indenting writers and aligners on it.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void Write(std::string_view s) = 0;
};

/// Appends everything to a string.
class StringWriter final : public Writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  void Write(std::string_view s) override { out_ += s; }

 private:
  std::string& out_;
};

/// Writes a prefix before the first byte of every line (the printer's indentation).
class IndentWriter final : public Writer {
 public:
  IndentWriter(Writer* out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
  void Write(std::string_view s) override;

 private:
  Writer* out_;
  std::string prefix_;
  bool bol_ = true;
};

/// Buffers text and writes it aligned: a cell is text terminated by a tab; the
/// last cell of a line takes part in no column. A column block is the run of
/// consecutive lines that have a cell in that column; its width is the widest cell
/// plus `padding`, at least `minWidth`. Text between two 0xff bytes is one unit
/// whose width leaves the two escape bytes out. Lines of a single cell flush what
/// is buffered; `Flush` writes the rest.
class TabWriter final : public Writer {
 public:
  TabWriter(Writer* out, int minWidth, int tabWidth, int padding, char padChar);
  void Write(std::string_view s) override;
  void Flush();

 private:
  struct Cell {
    std::size_t size = 0;  // bytes
    int width = 0;         // runes
    bool htab = false;     // terminated by a tab
  };

  void Reset();
  void AddLine();
  void Append(std::string_view s);
  void UpdateWidth();
  std::size_t TerminateCell(bool htab);
  void EndEscape();
  void FlushBuffered();
  std::size_t Format(std::size_t pos, std::size_t line0, std::size_t line1);
  std::size_t WriteLines(std::size_t pos, std::size_t line0, std::size_t line1);
  void WritePadding(int textWidth, int cellWidth);

  Writer* out_;
  int minWidth_;
  int tabWidth_;
  int padding_;
  char padChar_;

  std::string buf_;
  std::size_t pos_ = 0;  // start of the current cell's unmeasured text
  Cell cell_;
  char endChar_ = 0;  // inside an escape: the byte that ends it
  std::vector<std::vector<Cell>> lines_;
  std::vector<int> widths_;
};

}  // namespace kelvatrix::pretty
