#pragma once

// Record numbers of people of the sample family (tests/fixtures' sample
// database) that many tests start from. One definition for every test: in a
// batched build two files' own copies of a name would clash.
inline constexpr int kThomas = 1;
inline constexpr int kEliza = 2;
inline constexpr int kWilliam = 3;
inline constexpr int kMargaret = 4;
inline constexpr int kAnn = 5;
inline constexpr int kHenry = 7;
inline constexpr int kClara = 8;
inline constexpr int kArthur = 9;
inline constexpr int kPeter = 18;
