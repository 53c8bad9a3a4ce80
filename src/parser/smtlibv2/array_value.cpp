/*
 * Reads a solver's array value by walking from the outermost term inward, collecting index and
 * value pairs until a function, a lambda or an array term without stores ends the walk. The pairs
 * then enter a table in reverse, so that outer writes replace inner ones. The list reader builds
 * on that table: it fills a vector with the default and puts the stored values at their
 * hexadecimal indices. A failure is returned in the result's err, with the table or list left
 * empty.
 */
#include "parser/smtlibv2/array_value.h"

#include <cstdint>
#include <limits>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "parser/smtlibv2/errors.h"
#include "reflect/any.h"

namespace kelvatrix::parser {

namespace {

struct Pair {
  Item key;
  Item value;
};

std::vector<reflect::Any> diagnostic(const Item& t, long long size,
                                     const std::map<std::string, Item>& mappings) {
  return {reflect::Any(t), reflect::Any(Int(size)), reflect::Any(mappings)};
}

struct FunctionResult {
  std::optional<Item> defaultValue;
  Error err;
};

// Applies to the parameter of a function or lambda only; the sort inside a constant array is not
// checked. A 16-bit index, for one, is refused.
bool isIndexSort(const Item& sort) {
  if (sort.Is("String")) return true;
  return sort.IsList() && sort.Size() == 3 && sort[0].Is("_") && sort[1].Is("BitVec") &&
         (sort[2].Is("8") || sort[2].Is("32") || sort[2].Is("64"));
}

// The body of a one-parameter function as an array: a chain of
// (ite (= name key) value rest) ending in the default value.
FunctionResult interpretFunction(const Item& parameters, const Item& body, std::vector<Pair>& pairs) {
  // The parameter list must look like ((name sort)). The size tests come first so that the
  // indexing after them stays in range.
  if (!parameters.IsList() || parameters.Size() != 1 || !parameters[0].IsList() ||
      parameters[0].Size() != 2 || !parameters[0][0].IsText() || !isIndexSort(parameters[0][1])) {
    return {std::nullopt, NewInternalError(ErrInvalidArrayModel, parameters)};
  }
  const std::string& name = parameters[0][0].Text();
  Item b = body;
  while (true) {
    if (b.IsText()) return {b, nullptr};
    // Any list other than a four-item ite is taken whole as the default value.
    if (b.Size() != 4 || !b[0].Is("ite")) return {b, nullptr};
    const Item& c = b[1];
    // The name must be on the left: (= key name) is an error.
    if (!c.IsList() || c.Size() != 3 || !c[0].Is("=") || !c[1].Is(name)) {
      return {std::nullopt, NewInternalError(ErrInvalidArrayModel, b)};
    }
    // The first condition that holds decides an ite chain, so pairs gathered from outside in have
    // the same precedence as stores.
    pairs.push_back({c[2], b[2]});
    // The rest is part of b, so it is copied out before b is overwritten.
    Item rest = b[3];
    b = rest;
  }
}

}  // namespace

AssociativeArray SMTLibv2InterpretAssociativeArray(const Item& data, bool isDynamic, long long size,
                                                   const std::map<std::string, Item>& mappings) {
  std::vector<Pair> pairs;
  std::optional<Item> defaultValue;
  auto fail = [](Error err) {
    AssociativeArray out;
    out.err = std::move(err);
    return out;
  };
  auto failWith = [&](const Error& err, const Item& t) {
    return fail(NewInternalError(err, diagnostic(t, size, mappings)));
  };

  Item t = data;
  bool finished = false;
  while (!finished) {
    if (t.Size() == 0) return fail(ErrEmptyArrayItem);
    // This refers into t, so it must not be used once t has been replaced.
    const Item& head = t[0];
    if (head.IsText()) {
      if (head.Is("store")) {
        if (t.Size() != 4) return failWith(ErrArrayStoreItemInvalid, t);
        pairs.push_back({t[2], t[3]});
        // The walk can only continue into a list, so a bare name such as the a in (store a 1 2) is
        // an error. The pair already collected is dropped with the local vector.
        if (!t[1].IsList()) return failWith(ErrArrayStoreItemInvalid, t);
        Item inner = t[1];
        t = inner;
      } else if (head.Is("_")) {
        if (t.Size() != 3 || !t[1].Is("as-array") || !t[2].IsText()) {
          return failWith(ErrInvalidArrayModel, t);
        }
        auto it = mappings.find(t[2].Text());
        if (it == mappings.end()) return failWith(ErrInvalidArrayModel, t);
        const Item& def = it->second;
        // A definition is (parameters sort body); the middle item is not used.
        if (!def.IsList() || def.Size() != 3) return fail(NewInternalError(ErrInvalidArrayModel, def));
        FunctionResult f = interpretFunction(def[0], def[2], pairs);
        if (f.err) return fail(NewInternalError(f.err, def));
        defaultValue = f.defaultValue;
        finished = true;
      } else if (head.Is("lambda")) {
        if (t.Size() != 3) return failWith(ErrInvalidLambda, t);
        FunctionResult f = interpretFunction(t[1], t[2], pairs);
        if (f.err) return fail(NewInternalError(f.err, diagnostic(t, size, mappings)));
        defaultValue = f.defaultValue;
        finished = true;
      } else if (head.Is("as") || head.Is("array")) {
        // Ends the chain without touching the default. It is reached from ((as const sort)
        // default) after the default was taken, or directly from a bare (as x), which leaves none.
        finished = true;
      } else {
        return failWith(ErrUnknownCommand, t);
      }
    } else {
      // ((as const sort) default)
      if (t.Size() != 2 || !t[0].IsList()) return failWith(ErrDefaultArrayItemInvalid, t);
      defaultValue = t[1];
      Item inner = t[0];
      t = inner;
    }
  }

  AssociativeArray out;
  // The first collected pair is the outermost store, the latest write: it wins.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) out.table.insert_or_assign(it->key, it->value);
  // Counted after merging, so two stores to one index use up one place.
  if (!isDynamic && static_cast<long long>(out.table.size()) > size) {
    return failWith(ErrItemCountExceedsStaticArraySize, data);
  }
  out.defaultValue = std::move(defaultValue);
  return out;
}

namespace {
// "#x" and hexadecimal digits as an unsigned 64-bit number.
bool hexIndex(const std::string& text, std::uint64_t& value) {
  value = 0;
  // Needs at least two characters, as substr throws when its start lies past the end. The caller
  // asks for three, which leaves one digit or more.
  std::string_view digits = std::string_view(text).substr(2);
  for (char c : digits) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    // Above max >> 4, multiplying by 16 would lose the top bits. Fifteen f digits give exactly
    // that limit, so a sixteenth still fits; leading zeros do no harm.
    if (d < 0 || value > (std::numeric_limits<std::uint64_t>::max() >> 4)) return false;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return true;
}
}  // namespace

ListValues SMTLibv2InterpretListValues(const Item& data, bool isDynamic, long long size,
                                       const std::map<std::string, Item>& mappings) {
  ListValues out;
  // The bounds are checked before the vector is allocated, which limits the memory a large size
  // can claim.
  if (size < 0 || size > maxListValuesSize) {
    out.err = NewInternalError(ErrInvalidArraySize, Int(size));
    return out;
  }
  if (size == 0) return out;
  AssociativeArray array = SMTLibv2InterpretAssociativeArray(data, isDynamic, size, mappings);
  if (array.err) {
    out.err = array.err;
    return out;
  }
  std::vector<std::optional<Item>> values(static_cast<std::size_t>(size), array.defaultValue);
  for (const auto& [key, value] : array.table) {
    if (!key.IsText() || key.Text().size() < 3) {
      out.err = ErrArrayStoreItemInvalid;
      return out;
    }
    std::uint64_t index = 0;
    if (!hexIndex(key.Text(), index)) {
      out.err = NewInternalError(ErrArrayStoreItemInvalid, key);
      return out;
    }
    // Cast to long long, such an index would turn negative and pass the test below:
    // #xffffffffffffffff would become -1.
    if (index > static_cast<std::uint64_t>(std::numeric_limits<int64_t>::max())) continue;
    if (static_cast<long long>(index) < size) values[index] = value;
  }
  out.values = std::move(values);
  return out;
}

}  // namespace kelvatrix::parser
