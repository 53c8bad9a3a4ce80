// Registers the Java adapter, as a default adapter with Java's readable names
// (an unfiltered run asks for Go and Java), and the exception messages of the
// partial tests.

#include "language/java/register.h"

#include "language/java/adapter.h"
#include "language/java/partialtest/exception_messages.h"
#include "language/registry.h"

namespace kelvatrix::language::java {

void Register() {
  partialtest::InitializeJavaExceptionMessages();
  language::RegisterAdapter(DefaultAdapter());
}

}  // namespace kelvatrix::language::java
