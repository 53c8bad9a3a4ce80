/*
 * Provides a small leaf record, a recursive tree record and an enum, each with its type
 * descriptor, and a function that fills a tree with awkward values. Encoding tests can take the
 * sample, encode and decode it, and compare the results. Each descriptor is built on first use and
 * then shared.
 */
#pragma once
// Records shared by the encoding tests.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reflect/any.h"
#include "reflect/record.h"

namespace kelvatrix::encoding::testing {

enum class Color : int32_t { Red, Green };

// An enum cannot have a static member function, so its descriptor comes from a free function
// selected by the tag argument.
inline const reflect::Type* ReflectType(reflect::Tag<Color>) {
  static const reflect::Type* t = reflect::NewNamedScalar<Color>("encoding/test", "Color");
  return t;
}

struct Leaf {
  std::string Name;
  Int Count = 0;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Leaf>("encoding/test", "Leaf")
                                        .Field<&Leaf::Name>("Name", {.json = "name"})
                                        .Field<&Leaf::Count>("Count", {.json = "count", .omitEmpty = true})
                                        .Build();
    return t;
  }
  // Compares member by member, which lets tests check a decoded leaf directly.
  bool operator==(const Leaf&) const = default;
};

struct Tree {
  std::string Label;
  std::vector<Tree> Children;
  // Here and in Scores the optional keeps "absent" apart from "present but empty"; SampleTree uses
  // both states.
  std::optional<std::vector<Leaf>> Leaves;
  std::optional<std::map<std::string, Int>> Scores;
  std::map<Int, std::string> ByNumber;
  std::shared_ptr<Leaf> Ref;
  reflect::Any Extra;
  Color Hue = Color::Red;
  uint8_t Byte = 0;
  int64_t Wide = 0;
  float Ratio = 0;
  double Value = 0;
  bool Flag = false;
  std::array<int16_t, 2> Pair{};
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Tree>("encoding/test", "Tree")
                                        .Field<&Tree::Label>("Label", {.json = "label"})
                                        .Field<&Tree::Children>("Children", {.json = "children", .omitEmpty = true})
                                        .Field<&Tree::Leaves>("Leaves", {.json = "leaves"})
                                        .Field<&Tree::Scores>("Scores", {.json = "scores"})
                                        .Field<&Tree::ByNumber>("ByNumber", {.json = "byNumber", .omitEmpty = true})
                                        .Field<&Tree::Ref>("Ref", {.json = "ref"})
                                        .Field<&Tree::Extra>("Extra", {.json = "extra"})
                                        .Field<&Tree::Hue>("Hue")
                                        .Field<&Tree::Byte>("Byte")
                                        .Field<&Tree::Wide>("Wide")
                                        .Field<&Tree::Ratio>("Ratio")
                                        .Field<&Tree::Value>("Value")
                                        .Field<&Tree::Flag>("Flag")
                                        .Field<&Tree::Pair>("Pair")
                                        .Build();
    return t;
  }
};

/// A tree with every kind of field filled, for round trips.
inline Tree SampleTree() {
  Tree t;
  t.Label = "root \xff <&> \u2028";
  // Apart from the two members set below, the child keeps its defaults, so nil and zero values are
  // covered as well.
  t.Children.push_back(Tree{});
  t.Children[0].Label = "child";
  t.Children[0].Leaves.emplace();  // present but empty
  // The second leaf has a Count of 0, which omitEmpty leaves out of the JSON.
  t.Leaves = std::vector<Leaf>{{"a", 1}, {"b", 0}};
  t.Scores = std::map<std::string, Int>{{"z", -1}, {"a", 1}};
  // A negative and a two-digit key exercise the conversion of integer keys to text.
  t.ByNumber = {{-5, "minus"}, {10, "ten"}};
  t.Ref = std::make_shared<Leaf>(Leaf{"ref", 7});
  t.Extra = reflect::Any(Leaf{"extra", 2});
  t.Hue = Color::Green;
  t.Byte = 255;
  // The lowest 64-bit value has no positive counterpart, so code that negates it before writing
  // would overflow.
  t.Wide = INT64_MIN;
  t.Ratio = 0.1f;
  // Far below the range of a float, so passing it through one would turn it into zero.
  t.Value = -1e-300;
  t.Flag = true;
  t.Pair = {-1, 1};
  return t;
}

}  // namespace kelvatrix::encoding::testing
