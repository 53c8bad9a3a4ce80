#include "scripts/kelvatrix-lint/golang/rules.h"

// Layout and import rules whose checks are not built yet: they walk the whole file and
// report nothing, so that the table and the order of the tasks stay complete.
namespace kelvatrix::scripts::kelvatrix_lint::golang {

bool ForbiddenPackages(const Pass&, const ast::Node&) { return true; }
bool ForbiddenTestingPackages(const Pass&, const ast::Node&) { return true; }
bool PackageName(const Pass&, const ast::Node&) { return true; }
bool TemporaryDirectoryInTestFile(const Pass&, const ast::Node&) { return true; }
bool ThreeImportGroups(const Pass&, const ast::Node&) { return true; }

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
