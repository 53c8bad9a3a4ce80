/*
 * Describes `Task` to the reflection layer by listing its fields under their names, in the order
 * the page's data shows them.
 */
#include "trace/task.h"

#include "reflect/record.h"

namespace kelvatrix::trace {

const reflect::Type* Task::ReflectType() {
  // Built on the first call and shared by later ones; a field added to `Task` must be listed here
  // to be described.
  static const reflect::Type* t = reflect::RecordBuilder<Task>("trace", "Task")
                                      .Field<&Task::TaskID>("TaskID")
                                      .Field<&Task::ParentID>("ParentID")
                                      .Field<&Task::Name>("Name")
                                      .Field<&Task::StartTime>("StartTime")
                                      .Field<&Task::EndTime>("EndTime")
                                      .Field<&Task::Logs>("Logs")
                                      .Field<&Task::Children>("Children")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::trace
