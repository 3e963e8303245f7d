#pragma once

#include <QString>

// Latitudes and longitudes as stored: signed integers degrees x 10000 +
// minutes x 100 + seconds, negative for south and west. 0 and the null
// integer mean no coordinate; a coordinate of exactly 0 degrees 0 minutes
// 0 seconds is stored as kZeroCoordinate, which every reader shows as zero.
//
// Guarantees:
// - A valid text always gives a value that reads back as a coordinate:
//   never 0 (which would be "none").
// - Invalid texts give 0 and false; the message is shown unless quiet.

inline constexpr int kZeroCoordinate = 3600000; // 360 degrees

// "DD MM SS N" (latitude) or "DDD MM SS E" (longitude); empty for no
// coordinate.
QString& FormatCoordinate(QString& out, int coordinate, bool longitude);

// Whether the parts make a coordinate: none negative, minutes and seconds
// at most 59, a latitude at most 90 (exactly 90 without minutes and seconds)
// with N or S, a longitude at most 180 (exactly 180 without minutes and
// seconds) with E or W. Unless quiet an invalid one shows message 2472
// (longitude) or 2473 (latitude).
bool CheckCoordinate(int degrees, int minutes, int seconds, QChar letter, bool longitude, bool quiet);

// Reads "degrees minutes seconds letter" (any letter case; at most the first
// 99 characters count). An empty text gives 0 and false, quietly.
bool ParseCoordinate(int& coordinate, const QString& text, bool longitude, bool quiet);
