#pragma once

#include <QByteArray>
#include <QFont>

#include "platform/LogFontEx.h"

// A font description as the profile keeps it: one binary value of exactly
// 128 bytes. Bytes 0-3 carry nothing; 4-95 hold the wide logical font
// (height, width, escapement, orientation and weight as 32-bit integers;
// italic, underline, strike-out, character set, output and clip precision,
// quality and pitch-and-family as bytes; the face as 32 UTF-16 units);
// 96-99 the colour, 100-103 the letter case, 104-107 the style word (the
// measured sample width), 112-119 the scale as a 64-bit float, 120-123 the
// second style word (the measured sample height); the rest is reserved.
// All integers are little-endian.
inline constexpr int kProfileFontBytes = 128;

QByteArray FontProfileImage(const CLogFontEx& font);
// Replaces the description by the image; false, and the description
// unchanged, unless the image is exactly 128 bytes.
bool FontFromProfileImage(const QByteArray& image, CLogFontEx& font);

// The font a description stands for, sized in points from its height in
// tenths of a point, so that it measures the same on every device.
QFont CreatePointFont(const CLogFontEx& font);
