// Cost of the value checks the validator runs for every typed parameter: the
// address patterns, the float conversion, and a 1,000-element list.
#include <benchmark/benchmark.h>

#include <string>

#include "validation/number_format.h"
#include "validation/split_list.h"
#include "validation/typed_value_check.h"
#include "validation/value_checks.h"

namespace {

// Comma as the decimal mark, which the literal in BM_CheckFloat relies on; the second string is a
// no-break space in UTF-8.
const zkv::TNumberFormat kComma{",", "\xC2\xA0"};

void BM_CheckIP(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zkv::CheckIP("192.168.100.200"));
}
BENCHMARK(BM_CheckIP);

// 4,096 digits without a single dot, so the text can be no address. It is built once before the
// loop, which keeps its allocation out of the measured time.
void BM_CheckIPRejectsLongText(benchmark::State& state) {
  const std::string text(4096, '7');
  for (auto _ : state) benchmark::DoNotOptimize(zkv::CheckIP(text));
}
BENCHMARK(BM_CheckIPRejectsLongText);

void BM_CheckCIDR(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zkv::CheckCIDR("10.20.30.0/24"));
}
BENCHMARK(BM_CheckCIDR);

void BM_CheckMulticast(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zkv::CheckMulticast("239.1.2.3"));
}
BENCHMARK(BM_CheckMulticast);

void BM_CheckFloat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zkv::CheckFloat("-1234,5678e-3", kComma));
}
BENCHMARK(BM_CheckFloat);

// Puts a comma before every element but the first, so "4094" gives 4,999 bytes with no trailing
// comma. Nothing is escaped here: an element that holds a comma must bring its own quotes.
std::string ThousandElements(const char* element) {
  std::string list;
  for (int i = 0; i < 1000; ++i) {
    if (i > 0) list += ',';
    list += element;
  }
  return list;
}

void BM_SplitListQuoted(benchmark::State& state) {
  // Each element holds a comma and a doubled quote inside its quotes, so only 999 of the list's
  // 1,999 commas are separators.
  const std::string list = ThousandElements("\"a,\"\"b\"");
  for (auto _ : state) benchmark::DoNotOptimize(zkv::SplitList(list));
}
BENCHMARK(BM_SplitListQuoted);

void BM_ArrayOfIntWithRange(benchmark::State& state) {
  const std::string list = ThousandElements("4094");
  // The elements equal the upper bound of this range.
  const zkv::TRange range{"1", "4094"};
  for (auto _ : state) benchmark::DoNotOptimize(zkv::CheckTypedValue("array of int", list, range, kComma));
}
BENCHMARK(BM_ArrayOfIntWithRange);

void BM_ArrayOfIP(benchmark::State& state) {
  const std::string list = ThousandElements("10.0.0.1");
  for (auto _ : state) benchmark::DoNotOptimize(zkv::CheckTypedValue("array of ip", list, zkv::TRange{}, kComma));
}
BENCHMARK(BM_ArrayOfIP);

}  // namespace

BENCHMARK_MAIN();
