// Device configurations of a chosen size for the benchmarks: the layouts the
// reader meets in the field (nested maps, dash lists, inline lists, comments,
// a block scalar, sequences of mappings at the key's column and one unit
// deeper) and one flat map whose sibling count grows with the file.
#pragma once

#include <cstddef>
#include <string>

namespace zkv::bench {

// Exactly `lines` lines, each ended by LF; the same text for the same count.
// A fifth of the lines are siblings under the one key "hosts"; the rest are
// device sections. Keys are unique within each mapping, so the text is also
// plain YAML for other parsers.
std::string GenerateConfig(std::size_t lines);

}  // namespace zkv::bench
