/*
 * Aligns tab-separated text into columns and indents nested lines, passing the result on to
 * another Writer. TabWriter::Write splits its input into cells and stores only their text, with
 * sizes and widths kept per line. A flush then lets Format find the column blocks recursively
 * while WriteLines emits text and padding in input order. The column widths in force during that
 * recursion sit in widths_ as a stack, and each flush ends by resetting the buffered state.
 */
#include "pretty/tab_writer.h"

#include "strconv/utf8.h"

namespace kelvatrix::pretty {

namespace {
constexpr char kEscape = '\xff';
}

// The prefix is held back until a line's first byte arrives, and bol_ carries that state between
// calls. Writing "a\nb" gives prefix, "a\n", prefix, "b", while a final newline leaves no dangling
// prefix.
void IndentWriter::Write(std::string_view s) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (bol_) {
      if (i > start) out_->Write(s.substr(start, i - start));
      start = i;
      out_->Write(prefix_);
    }
    bol_ = s[i] == '\n';
  }
  if (s.size() > start) out_->Write(s.substr(start));
}

TabWriter::TabWriter(Writer* out, int minWidth, int tabWidth, int padding, char padChar)
    : out_(out), minWidth_(minWidth), tabWidth_(tabWidth), padding_(padding), padChar_(padChar) {
  Reset();
}

void TabWriter::Reset() {
  buf_.clear();
  pos_ = 0;
  cell_ = Cell{};
  endChar_ = 0;
  lines_.clear();
  widths_.clear();
  AddLine();
}

void TabWriter::AddLine() { lines_.emplace_back(); }

void TabWriter::Append(std::string_view s) {
  buf_ += s;
  cell_.size += s.size();
}

// Only the text after pos_ is measured, so a cell built from several pieces adds up its width
// without counting a rune twice.
void TabWriter::UpdateWidth() {
  cell_.width += static_cast<int>(strconv::RuneCount(std::string_view(buf_).substr(pos_)));
  pos_ = buf_.size();
}

std::size_t TabWriter::TerminateCell(bool htab) {
  cell_.htab = htab;
  auto& line = lines_.back();
  line.push_back(cell_);
  cell_ = Cell{};
  return line.size();
}

void TabWriter::EndEscape() {
  UpdateWidth();
  cell_.width -= 2;  // the escape bytes take no room
  pos_ = buf_.size();
  endChar_ = 0;
}

// The index n marks the first byte not yet copied to buf_. Delimiters are dropped, since cell
// sizes alone tell where the text divides, but escape bytes stay in the text.
void TabWriter::Write(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (endChar_ == 0) {
      if (ch == '\t' || ch == '\v' || ch == '\n' || ch == '\f') {
        Append(s.substr(n, i - n));
        UpdateWidth();
        n = i + 1;
        std::size_t ncells = TerminateCell(ch == '\t');
        if (ch == '\n' || ch == '\f') {
          // The new line must exist before the flush, because WriteLines puts no newline after the
          // last buffered line.
          AddLine();
          // A line of one cell does not shape the columns of later lines.
          if (ch == '\f' || ncells == 1) FlushBuffered();
        }
      } else if (ch == kEscape) {
        Append(s.substr(n, i - n));
        UpdateWidth();
        n = i;
        endChar_ = kEscape;
      }
    } else if (ch == endChar_) {
      Append(s.substr(n, i + 1 - n));
      n = i + 1;
      EndEscape();
    }
  }
  Append(s.substr(n));
}

void TabWriter::Flush() { FlushBuffered(); }

void TabWriter::FlushBuffered() {
  if (cell_.size > 0) {
    if (endChar_ != 0) EndEscape();
    TerminateCell(false);
  }
  Format(0, 0, lines_.size());
  Reset();
}

void TabWriter::WritePadding(int textWidth, int cellWidth) {
  if (padChar_ == '\t') {
    if (tabWidth_ == 0) return;
    // The width is rounded up to a tab stop: with tabWidth_ 4, a cell of 5 becomes 8, and text of
    // width 3 then needs two tabs.
    cellWidth = (cellWidth + tabWidth_ - 1) / tabWidth_ * tabWidth_;
    int n = cellWidth - textWidth;
    out_->Write(std::string(static_cast<std::size_t>((n + tabWidth_ - 1) / tabWidth_), '\t'));
    return;
  }
  if (cellWidth > textWidth) out_->Write(std::string(static_cast<std::size_t>(cellWidth - textWidth), padChar_));
}

std::size_t TabWriter::WriteLines(std::size_t pos, std::size_t line0, std::size_t line1) {
  for (std::size_t i = line0; i < line1; ++i) {
    const auto& line = lines_[i];
    for (std::size_t j = 0; j < line.size(); ++j) {
      const Cell& c = line[j];
      if (c.size > 0) {
        out_->Write(std::string_view(buf_).substr(pos, c.size));
        pos += c.size;
      }
      // Only columns with a width on the stack are padded. Format puts just those lines under a
      // width that have a further cell after that column, so a line's last cell gets no padding.
      if (j < widths_.size()) WritePadding(c.width, widths_[j]);
    }
    if (i + 1 == lines_.size()) {
      // The last buffered line has no newline yet: write its unfinished cell.
      out_->Write(std::string_view(buf_).substr(pos, cell_.size));
      pos += cell_.size;
    } else {
      out_->Write("\n");
    }
  }
  return pos;
}

// Handles one column, whose index is the current depth of widths_, and recurses for the next one
// inside each block. With minimum 4 and padding 1, the lines "a\tb" and "ccc\td" share a first
// column of max(4, 1+1, 3+1) = 4. The running pos is an offset into buf_, so lines must be written
// strictly in order.
std::size_t TabWriter::Format(std::size_t pos, std::size_t line0, std::size_t line1) {
  std::size_t column = widths_.size();
  for (std::size_t t = line0; t < line1; ++t) {
    if (column + 1 >= lines_[t].size()) continue;
    // This line has a cell in this column: a column block starts here.
    pos = WriteLines(pos, line0, t);
    line0 = t;
    int width = minWidth_;
    for (; t < line1; ++t) {
      const auto& line = lines_[t];
      if (column + 1 >= line.size()) break;
      int w = line[column].width + padding_;
      if (w > width) width = w;
    }
    widths_.push_back(width);
    pos = Format(pos, line0, t);
    widths_.pop_back();
    line0 = t;
    // The line that ended the block has no cell in this column: skipping it is safe.
  }
  return WriteLines(pos, line0, line1);
}

}  // namespace kelvatrix::pretty
