#pragma once
// How many conversions run at once: the setting (0 = Auto, one per processor core) and the count a
// batch uses.

namespace JobCount {
constexpr int Auto = 0;
constexpr int Max = 16;
} // namespace JobCount

// A stored or typed setting as the program keeps it: 1..16 as is, anything else Auto.
int jobCountSetting(int value);

// The number of conversions a batch runs at once for `jobs` (0 = Auto: the processor cores),
// always within 1..16.
int resolveJobCount(int jobs);
