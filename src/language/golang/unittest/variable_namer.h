#pragma once
// `variableNamer`: how a test style names what a test refers to. Indexes count
// parameters or results from 0 in declaration order.

#include <cstddef>
#include <string>

namespace kelvatrix::language::golang::unittest {

class variableNamer {
 public:
  virtual ~variableNamer() = default;
  virtual std::string GlobalNameExpected(const std::string& name) const = 0;
  virtual std::string ParameterName(std::size_t index) const = 0;
  virtual std::string ReceiverName() const = 0;
  virtual std::string ReceiverNameExpected() const = 0;
  virtual std::string ReturnNameActual(std::size_t index) const = 0;
  virtual std::string ReturnNameExpected(std::size_t index) const = 0;
};

/// The text with its first character upper-cased (ASCII; others stay).
std::string TitleFirst(std::string text);

}  // namespace kelvatrix::language::golang::unittest
