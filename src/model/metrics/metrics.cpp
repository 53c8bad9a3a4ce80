/*
 * Supplies the reflection descriptors through which the metrics are printed and written as JSON,
 * together with the sum, the text form and the reset. Each descriptor is built on the first call
 * and shared from then on. Descriptors of nested structs are reached through the fields that hold
 * them, so printing a Symbol descends through the whole tree.
 */
#include "model/metrics/metrics.h"

#include <memory>

#include "fmt/sprintf.h"
#include "reflect/record.h"

namespace kelvatrix::model::metrics {

namespace {
// The last path element becomes the prefix in printed text, as in "metrics.Call".
constexpr std::string_view kPackage = "model/metrics";
}

// The static local is initialised once, even when several threads arrive together. The strings
// given to the builder are the names that appear in the output, and the order of the calls is the
// order of the fields there.
const reflect::Type* Call::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Call>(kPackage, "Call")
                                      .Field<&Call::Solver>("Solver")
                                      .Field<&Call::SchedulePath>("SchedulePath")
                                      .Build();
  return t;
}

const reflect::Type* MemoryUsage::ReflectType() {
  static const reflect::Type* t =
      reflect::RecordBuilder<MemoryUsage>(kPackage, "MemoryUsage").Field<&MemoryUsage::Solver>("Solver").Build();
  return t;
}

const reflect::Type* OptimizedLoops::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<OptimizedLoops>(kPackage, "OptimizedLoops")
                                      .Field<&OptimizedLoops::Optimized>("Optimized")
                                      .Field<&OptimizedLoops::NonOptimized>("NonOptimized")
                                      .Build();
  return t;
}

// The extra level shows up in the output: the loop counts sit under a "Loops" key instead of
// directly in this struct.
const reflect::Type* Optimized::ReflectType() {
  static const reflect::Type* t =
      reflect::RecordBuilder<Optimized>(kPackage, "Optimized").Field<&Optimized::Loops>("Loops").Build();
  return t;
}

const reflect::Type* PathClosedPruned::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<PathClosedPruned>(kPackage, "PathClosedPruned")
                                      .Field<&PathClosedPruned::BySolver>("BySolver")
                                      .Build();
  return t;
}

// Sum adds these four counts one by one, so a field added here has to be added there as well.
const reflect::Type* PathClosedTest::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<PathClosedTest>(kPackage, "PathClosedTest")
                                      .Field<&PathClosedTest::AlreadyCovered>("AlreadyCovered")
                                      .Field<&PathClosedTest::Case>("Case")
                                      .Field<&PathClosedTest::Duplicate>("Duplicate")
                                      .Field<&PathClosedTest::PartialCase>("PartialCase")
                                      .Build();
  return t;
}

// Adds the leaves by hand across the nested structs; nothing walks the descriptor, so a new reason
// for closing a path is left out until it is listed here. With Leftover 1, BySolver 2, Test.Case 3
// and the rest zero the result is 6. The number of generated paths lives in Path, outside this
// struct, and is not part of the total.
int64_t PathClosed::Sum() const {
  return Leftover + Pruned.BySolver + Test.AlreadyCovered + Test.Case + Test.Duplicate + Test.PartialCase + Timeout +
         Unsupported;
}

const reflect::Type* PathClosed::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<PathClosed>(kPackage, "PathClosed")
                                      .Field<&PathClosed::Leftover>("Leftover")
                                      .Field<&PathClosed::Pruned>("Pruned")
                                      .Field<&PathClosed::Test>("Test")
                                      .Field<&PathClosed::Timeout>("Timeout")
                                      .Field<&PathClosed::Unsupported>("Unsupported")
                                      .Build();
  return t;
}

const reflect::Type* Path::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Path>(kPackage, "Path")
                                      .Field<&Path::Closed>("Closed")
                                      .Field<&Path::Generated>("Generated")
                                      .Build();
  return t;
}

// The fields are plain integers, so a duration prints as a bare number of nanoseconds, for example
// 1500.
const reflect::Type* Time::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Time>(kPackage, "Time")
                                      .Field<&Time::Execution>("Execution")
                                      .Field<&Time::PathHandling>("PathHandling")
                                      .Field<&Time::Scheduler>("Scheduler")
                                      .Field<&Time::Solver>("Solver")
                                      .Build();
  return t;
}

// The pointer made here does not own the object: its deleter does nothing, so a Symbol on the
// stack can be printed without being freed. Formatting a pointer rather than the value is what
// puts the "&" in front of the type name.
std::string Symbol::String() const {
  // Printed through a reference, as the run's log shows it.
  std::shared_ptr<const Symbol> self(this, [](const Symbol*) {});
  return fmt::Sprintf("Symbol Metrics: %#v", self);
}

void Symbol::ResetNondeterministicMetrics() {
  // The type needs its namespace because the member of the same name hides it. Replacing the whole
  // struct also resets any time field added later, whereas solver memory is cleared by name, so a
  // new memory field would need its own line.
  Time = metrics::Time{};
  MemoryUsage.Solver = 0;
}

const reflect::Type* Symbol::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Symbol>(kPackage, "Symbol")
                                      .Field<&Symbol::Call>("Call")
                                      .Field<&Symbol::MemoryUsage>("MemoryUsage")
                                      .Field<&Symbol::Optimized>("Optimized")
                                      .Field<&Symbol::Path>("Path")
                                      .Field<&Symbol::Time>("Time")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::model::metrics
