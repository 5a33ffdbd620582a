// The 20,000-node configuration of the rules and tree benchmarks: 50
// sections of seven literal keys and 392 keys matched by a macro key, with a
// rules file of 2,000 lines that names each section and gives it an icon.
#pragma once

#include <string>

namespace zkv::bench {

inline constexpr int kSectionCount = 50;
inline constexpr int kSectionLiteralKeys = 7;  // per section
inline constexpr int kSectionSlots = 392;      // macro-matched keys per section
inline constexpr int kSectionedKeyNodes = kSectionCount * (1 + kSectionLiteralKeys + kSectionSlots);  // 20,000
inline constexpr const char* kSectionedFileName = "device.yaml";

std::string GenerateSectionedRules();
std::string GenerateSectionedConfig();

}  // namespace zkv::bench
