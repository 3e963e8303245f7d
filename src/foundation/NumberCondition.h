#pragma once

#include <QString>

// Whether value satisfies a condition text, n standing for a whole number:
// "n" equal, "!n" or "!=n" not equal, "<n", "<=n", "<>n" (not equal), ">n",
// ">=n". Blanks around the parts are allowed; any other text fails.
bool MatchNumberCondition(int value, const QString& condition);
