// Cost of reading the largest collections a model may give: a slice of 511 distinct
// elements and a map of 255 entries, each as a chain of stores.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

#include "model/ast/predefined.h"
#include "parser/smtlibv2/item.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_expression.h"

namespace kelvatrix::symbolicexecution {
namespace {

using parser::Item;
using parser::ListItem;
using parser::TextItem;

// Times parseSMTLibv2Constant on two solver values built by hand as item trees. The helpers turn
// numbers into hex atoms and wrap a constant array in nested stores, and each benchmark joins such
// arrays with a length behind a non-nil pointer. Building happens before the timed loop, so only
// reading is measured, with one path serving all iterations.
Item hex(uint64_t value, int digits) {
  char text[24];
  // The width pads but does not cut, so digits must fit the sort at four bits each: hex(1, 8)
  // gives #x00000001 for 32 bits.
  std::snprintf(text, sizeof text, "#x%0*llx", digits, static_cast<unsigned long long>(value));
  return TextItem(text);
}

Item constantArray(const std::string& index, const std::string& element, const Item& value) {
  Item sort = ListItem({TextItem("Array"), TextItem(index), TextItem(element)});
  return ListItem({ListItem({TextItem("as"), TextItem("const"), sort}), value});
}

// (store ... (store base i0 v0) ... iN vN), the last index outermost.
Item stores(Item base, int64_t count, int indexDigits, const std::function<Item(int64_t)>& value) {
  // Each round wraps the previous tree, so the nesting depth equals count and index 0 lies
  // deepest.
  for (int64_t i = 0; i < count; ++i) base = ListItem({TextItem("store"), base, hex(i, indexDigits), value(i)});
  return base;
}

void BM_ReadSlice511(benchmark::State& state) {
  auto path = Path::NewPath(testing::EngineScope());
  auto type = ast::MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger64, 0);
  // Element i holds i + 1, so the values 1 to 511 differ from each other and from the default 0.
  Item elements = stores(constantArray("(_ BitVec 64)", "(_ BitVec 32)", hex(0, 8)), 511, 16,
                         [](int64_t i) { return hex(static_cast<uint64_t>(i) + 1, 8); });
  Item value = ListItem({TextItem("mkPointer"), TextItem("true"), hex(1, 8),
                         ListItem({TextItem("@Slice_int64_int32"), elements, hex(511, 16)})});
  for (auto _ : state) {
    auto r = parseSMTLibv2Constant(*path, "s", type, value, {});
    // An error marks the run as failed, so a quick rejection cannot pass for a good time.
    if (r.err) state.SkipWithError(r.err->Text().c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadSlice511);

void BM_ReadMap255(benchmark::State& state) {
  auto path = Path::NewPath(testing::EngineScope());
  auto type = ast::MakeNode<ast::TypeMap>(ast::TypeInteger32, ast::TypeInteger32);
  // Keys without a store fall back to this default, which marks them as having no value.
  Item undefined = ListItem({TextItem("as"), TextItem("@MapValueUndefined"), TextItem("(@MapValue (_ BitVec 32))")});
  // Keys count down so that the result must be sorted.
  Item entries = constantArray("(_ BitVec 32)", "(@MapValue (_ BitVec 32))", undefined);
  for (int64_t i = 0; i < 255; ++i) {
    entries = ListItem({TextItem("store"), entries, hex(static_cast<uint64_t>(1000 - i), 8),
                        ListItem({TextItem("@MapValue"), hex(static_cast<uint64_t>(i), 8)})});
  }
  // Slot i must name a key that entries also stores: slot 0 holds 1000 and slot 254 holds 746. Two
  // hex digits suffice for the slots and for the count 255.
  Item keys = stores(constantArray("(_ BitVec 8)", "(_ BitVec 32)", hex(0, 8)), 255, 2,
                     [](int64_t i) { return hex(static_cast<uint64_t>(1000 - i), 8); });
  Item value = ListItem({TextItem("mkPointer"), TextItem("true"), hex(1, 8),
                         ListItem({TextItem("@Map_int32_int32"), hex(255, 2), entries, keys})});
  for (auto _ : state) {
    auto r = parseSMTLibv2Constant(*path, "m", type, value, {});
    if (r.err) state.SkipWithError(r.err->Text().c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadMap255);

}  // namespace
}  // namespace kelvatrix::symbolicexecution
