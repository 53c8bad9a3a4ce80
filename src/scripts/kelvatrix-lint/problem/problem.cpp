/*
 * Registers the fields of a finding for reflection, which is how formatting can print it.
 */
#include "scripts/kelvatrix-lint/problem/problem.h"

#include "reflect/record.h"

namespace kelvatrix::scripts::kelvatrix_lint::problem {

const reflect::Type* Problem::ReflectType() {
  // Built once, on first use; `%v` prints the fields in the order given here.
  static const reflect::Type* t = reflect::RecordBuilder<Problem>("scripts/kelvatrix-lint/problem", "Problem")
                                      .Field<&Problem::File>("File")
                                      .Field<&Problem::Line>("Line")
                                      .Field<&Problem::Message>("Message")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::problem
