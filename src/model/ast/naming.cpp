#include "model/ast/naming.h"

namespace kelvatrix::model::ast {

std::pair<std::string, std::string> SplitMangledName(std::string_view name) {
  if (!name.empty() && name.back() == '!') return {std::string(name.substr(0, name.size() - 1)), ""};
  if (name.size() >= 33 && name[name.size() - 33] == '!') {
    return {std::string(name.substr(0, name.size() - 33)), std::string(name.substr(name.size() - 32))};
  }
  return {std::string(name), ""};
}

}  // namespace kelvatrix::model::ast
