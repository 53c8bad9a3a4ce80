/*
 * Encodes the task trees as JSON, splices them into the fixed page and writes the result to a
 * path. `WriteTaskPage` picks between two ways of writing by the kind of file found there.
 */
#include "trace/task_page.h"

#include "model/errors/compound_error.h"
#include "model/errors/joined_error.h"
#include "osutils/files.h"
#include "trace/errors.h"
#include "trace/file_io.h"
#include "trace/task_page_template.h"

namespace kelvatrix::trace {

encoding::EncodeResult TaskTreeData(const std::vector<std::shared_ptr<Task>>& roots) {
  return encoding::JSONMarshalIndent(roots, "", "    ");
}

std::string FillTaskPage(std::string_view treeData) {
  std::string_view page = kTaskPageTemplate;
  // The result needs no check, because the template's file asserts at compile time that the
  // placeholder is present.
  std::size_t at = page.find(kTreedataPlaceholder);
  std::string out;
  out.reserve(page.size() + treeData.size());
  out.append(page.substr(0, at));
  out.append(treeData);
  out.append(page.substr(at + kTreedataPlaceholder.size()));
  return out;
}

Error WriteTaskPage(const std::string& path, const std::vector<std::shared_ptr<Task>>& roots) {
  if (osutils::KindOfFile(path).Kind != osutils::FileKind::Other) {
    // Encoding comes before any writing, so trees that cannot be encoded leave an existing page
    // untouched.
    encoding::EncodeResult data = TaskTreeData(roots);
    if (data.err) return NewCompoundError(ErrCreateTaskVisualization, {}, data.err);
    // Beside and renamed over: a page of an earlier run stays whole until this one is.
    if (Error err = osutils::WriteFileAtomically(path, FillTaskPage(data.bytes), 0666)) {
      return NewCompoundError(ErrCreateOutputFile, path, err);
    }
    return nullptr;
  }
  // A device or a pipe is written as it is.
  OutputFile::CreateResult file = OutputFile::Create(path);
  // Here the file is opened before the trees are encoded, so a path that cannot be opened is
  // reported first.
  if (file.Err) return NewCompoundError(ErrCreateOutputFile, path, file.Err);
  Error err;
  encoding::EncodeResult data = TaskTreeData(roots);
  if (data.err) {
    err = NewCompoundError(ErrCreateTaskVisualization, {}, data.err);
  } else if (Error writeErr = file.File->Write(FillTaskPage(data.bytes))) {
    err = NewCompoundError(ErrCreateTaskVisualization, {}, writeErr);
  }
  // The close runs even after a failed encoding or write, and its error is passed on beside the
  // earlier one.
  return JoinErrors({err, file.File->Close()});
}

}  // namespace kelvatrix::trace
