#pragma once
// `Split`: the parts of a text between separator bytes, handed out lazily in order.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace kelvatrix::bytesutil {

/// The parts of a text between separators, produced one at a time as the caller
/// iterates; nothing is left waiting when the caller stops early. The parts view the
/// original text, which must outlive the sequence.
class SplitSequence {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = const std::string_view&;

    iterator() = default;
    reference operator*() const { return part_; }
    pointer operator->() const { return &part_; }
    iterator& operator++();
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.done_ == b.done_ && (a.done_ || a.start_ == b.start_); }

   private:
    friend class SplitSequence;
    iterator(std::string_view text, char sep);
    void Next();

    std::string_view text_;
    char sep_ = 0;
    std::size_t start_ = 0;  // where the part after the current one begins
    std::string_view part_;
    bool last_ = false;  // the current part is the last one
    bool done_ = true;
  };

  SplitSequence(std::string_view text, char sep) : text_(text), sep_(sep) {}
  iterator begin() const { return iterator(text_, sep_); }
  iterator end() const { return iterator(); }

 private:
  std::string_view text_;
  char sep_;
};

/// The text before the first separator, the texts between separators and the text
/// after the last one; the empty text gives one empty part.
inline SplitSequence Split(std::string_view text, char sep) { return SplitSequence(text, sep); }

}  // namespace kelvatrix::bytesutil
