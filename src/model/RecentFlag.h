// The flag records made or changed lately are marked with ("RECENT" by
// default): the texts that give its name and its definition, the same
// wherever a set adds the flag.
#pragma once

constexpr int kStrRecentFlag = 41567;
constexpr int kStrRecentDefinition = 41568;
