#include "cmd/kelvatrix-demo/register_languages.h"

#include "language/ruby/adapter.h"

namespace kelvatrix::cmd::kelvatrix_demo {

void RegisterLanguages() { language::ruby::Register(); }

}  // namespace kelvatrix::cmd::kelvatrix_demo
