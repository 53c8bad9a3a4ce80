#pragma once
// Records and a printing shorthand shared by the printer tests.

#include <map>
#include <string>
#include <vector>

#include "pretty/pretty.h"
#include "reflect/any.h"
#include "reflect/record.h"

namespace kelvatrix::pretty::testing {

struct Pair {
  Int A = 0;
  std::string B;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<Pair>("example/p", "Pair").Field<&Pair::A>("A").Field<&Pair::B>("B").Build();
    return t;
  }
};

/// A record of the package whose name the printer writes as "modelast", with a list,
/// a map and an interface: printed as an expanded block.
struct Tree {
  std::string Name;
  std::vector<Pair> Items;
  std::map<std::string, Int> Counts;
  reflect::Any Extra;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Tree>("model/ast", "Tree")
                                        .Field<&Tree::Name>("Name")
                                        .Field<&Tree::Items>("Items")
                                        .Field<&Tree::Counts>("Counts")
                                        .Field<&Tree::Extra>("Extra")
                                        .Build();
    return t;
  }
};

/// The Go-source text of `v` with its type shown.
template <class T>
std::string Src(const T& v, bool lazy = false) {
  return GoSource(reflect::TypeOf<T>(), &v, true, lazy);
}

}  // namespace kelvatrix::pretty::testing
