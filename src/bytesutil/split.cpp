/*
 * Walks a text one separator at a time, with the current part already loaded. Construction finds
 * the first part, and advancing past the last one only sets `done_`, which makes the iterator
 * equal to end().
 */
#include "bytesutil/split.h"

namespace kelvatrix::bytesutil {

SplitSequence::iterator::iterator(std::string_view text, char sep) : text_(text), sep_(sep), done_(false) {
  Next();
}

void SplitSequence::iterator::Next() {
  std::size_t i = text_.find(sep_, start_);
  if (i == std::string_view::npos) {
    part_ = text_.substr(start_);
    // One past the end, so that in "a," the positions of "a" (2) and of the empty last part (3)
    // differ.
    start_ = text_.size() + 1;
    last_ = true;
  } else {
    part_ = text_.substr(start_, i - start_);
    start_ = i + 1;
  }
}

SplitSequence::iterator& SplitSequence::iterator::operator++() {
  if (last_) {
    done_ = true;
  } else {
    Next();
  }
  return *this;
}

}  // namespace kelvatrix::bytesutil
