#pragma once
// The fixed text of the task tree page.

#include <string_view>

namespace kelvatrix::trace {

/// The page with its one placeholder `kTreedataPlaceholder`, where the trees' JSON goes.
extern const std::string_view kTaskPageTemplate;
inline constexpr std::string_view kTreedataPlaceholder = "{{.Treedata}}";
/// Where the page loads the D3 library from; tests put a local copy in its place.
inline constexpr std::string_view kD3Address = "https://cdn.jsdelivr.net/npm/d3@7.9.0/dist/d3.min.js";

}  // namespace kelvatrix::trace
