// EditScript: how one sequence becomes another, line by line or leaf by
// leaf, on dtl's shortest edit script. Shared by the text and the parameter
// side of a change set so both align changes alike.
#pragma once

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace zkv::compare {

enum class TEditType { Common, Removed, Added };

struct TEditStep {
  TEditType type;
  std::size_t oldIndex;  // from 0: the old element for Common and Removed, else where the old side stands
  std::size_t newIndex;  // from 0: the new element for Common and Added, else where the new side stands
};

// The work Myers' algorithm may do grows with length times differences; two
// texts that share almost nothing would take minutes. Past this the middle
// is written as removed, then added: still a true script, only not the shortest.
inline constexpr std::uint64_t kMaxEditWork = 200'000'000;

// Every removed element of a change comes before its added ones, as diff(1)
// prints them. The common head and tail are matched without dtl.
template <class T, class Hash>
std::vector<TEditStep> EditScript(const std::vector<T>& a, const std::vector<T>& b) {
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;

  std::vector<TEditStep> steps;
  steps.reserve(std::max(a.size(), b.size()) + 16);
  for (std::size_t i = 0; i < head; ++i) steps.push_back({TEditType::Common, i, i});

  const std::vector<T> middleA(a.begin() + static_cast<std::ptrdiff_t>(head),
                               a.end() - static_cast<std::ptrdiff_t>(tail));
  const std::vector<T> middleB(b.begin() + static_cast<std::ptrdiff_t>(head),
                               b.end() - static_cast<std::ptrdiff_t>(tail));
  // Elements only one side has must each be removed or added: a lower bound
  // of the differences, known before the expensive part runs (by hashes, so
  // a collision can only make it lower).
  const Hash hash;
  std::vector<std::size_t> hashesA;
  std::vector<std::size_t> hashesB;
  hashesA.reserve(middleA.size());
  hashesB.reserve(middleB.size());
  for (const T& x : middleA) hashesA.push_back(hash(x));
  for (const T& x : middleB) hashesB.push_back(hash(x));
  std::sort(hashesA.begin(), hashesA.end());
  std::sort(hashesB.begin(), hashesB.end());
  std::vector<std::size_t> shared;
  std::set_intersection(hashesA.begin(), hashesA.end(), hashesB.begin(), hashesB.end(), std::back_inserter(shared));
  const std::uint64_t differences = hashesA.size() + hashesB.size() - 2 * shared.size();
  const std::uint64_t length = middleA.size() + middleB.size();

  std::size_t oldAt = head;
  std::size_t newAt = head;
  if (differences * length > kMaxEditWork) {
    for (std::size_t i = 0; i < middleA.size(); ++i) steps.push_back({TEditType::Removed, oldAt++, newAt});
    for (std::size_t i = 0; i < middleB.size(); ++i) steps.push_back({TEditType::Added, oldAt, newAt++});
  } else if (!middleA.empty() || !middleB.empty()) {
    dtl::Diff<T, std::vector<T>> diff(middleA, middleB);
    diff.compose();
    for (const auto& [element, info] : diff.getSes().getSequence()) {
      if (info.type == dtl::SES_COMMON) {
        steps.push_back({TEditType::Common, oldAt++, newAt++});
      } else if (info.type == dtl::SES_DELETE) {
        steps.push_back({TEditType::Removed, oldAt++, newAt});
      } else {
        steps.push_back({TEditType::Added, oldAt, newAt++});
      }
    }
    for (std::size_t i = head; i < steps.size();) {
      if (steps[i].type == TEditType::Common) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < steps.size() && steps[end].type != TEditType::Common) ++end;
      std::stable_partition(steps.begin() + static_cast<std::ptrdiff_t>(i),
                            steps.begin() + static_cast<std::ptrdiff_t>(end),
                            [](const TEditStep& s) { return s.type == TEditType::Removed; });
      i = end;
    }
  }
  for (std::size_t i = 0; i < tail; ++i) steps.push_back({TEditType::Common, oldAt++, newAt++});
  // Reordering moved steps past each other: number them again.
  std::size_t o = 0;
  std::size_t n = 0;
  for (TEditStep& step : steps) {
    step.oldIndex = o;
    step.newIndex = n;
    if (step.type != TEditType::Added) ++o;
    if (step.type != TEditType::Removed) ++n;
  }
  return steps;
}

}  // namespace zkv::compare
