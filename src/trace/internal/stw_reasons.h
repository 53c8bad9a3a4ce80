#pragma once
// Names of the stop-the-world reasons that traces of version 1.21 record.

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvatrix::trace::internal {

/// The reasons, indexed by a `STWStart` event's `kindid`.
extern const std::array<std::string_view, 17> stwReasonStringsGo121;

/// The reason for `kind`, "unknown" beyond the table.
std::string_view StwReasonGo121(std::uint64_t kind);

}  // namespace kelvatrix::trace::internal
