/*
 * Calls the Register function of the Ruby, Go, Java and TypeScript adapters in turn, so a further
 * language needs its own include and call here.
 */
#include "cmd/kelvatrix-demo/register_languages.h"

#include "language/golang/adapter.h"
#include "language/java/register.h"
#include "language/ruby/adapter.h"
#include "language/typescript/adapter.h"

namespace kelvatrix::cmd::kelvatrix_demo {

void RegisterLanguages() {
  language::ruby::Register();
  language::golang::Register();
  language::java::Register();
  language::typescript::Register();
}

}  // namespace kelvatrix::cmd::kelvatrix_demo
