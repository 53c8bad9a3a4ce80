#pragma once
// The task tree page: the trees as JSON inside one self-contained HTML page that draws
// them with D3.

#include <memory>
#include <string>
#include <vector>

#include "encoding/json.h"
#include "model/errors/error.h"
#include "trace/task.h"

namespace kelvatrix::trace {

/// The page's data: the trees as indented JSON (null when there are none).
encoding::EncodeResult TaskTreeData(const std::vector<std::shared_ptr<Task>>& roots);

/// The page text around the data.
std::string FillTaskPage(std::string_view treeData);

/// Creates (or truncates) `path` and writes the page of the trees into it.
/// `ErrCreateOutputFile` when the file cannot be created, `ErrCreateTaskVisualization`
/// when the data cannot be encoded or written; a failed close is joined after.
Error WriteTaskPage(const std::string& path, const std::vector<std::shared_ptr<Task>>& roots);

}  // namespace kelvatrix::trace
