#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Conversion between Unicode text and the Windows code pages that stored data
// and exchanged files use: 874, 932, 936, 949, 950, 1250-1258, 437, 850, 866,
// 10000 (Mac Roman), 28591 (Latin-1), 65001 (UTF-8) and 1200 (UTF-16 little-endian, no BOM).
// The work is done by the C library's iconv; descriptors are opened once per
// code page, direction and thread, because callers convert line by line.

// Encodes text in the code page. A character the code page cannot hold (or an
// unpaired surrogate) becomes '?' and sets *lossy. An unsupported code page
// gives an empty array with *lossy set when the text was not empty.
QByteArray CodePageFromUnicode(int codePage, QStringView text, bool* lossy = nullptr);

// Decodes bytes of the code page. A byte sequence that is not valid in it
// (including a sequence cut short at the end) becomes U+FFFD and sets
// *invalid. An unsupported code page gives an empty string with *invalid set
// when the bytes were not empty.
QString CodePageToUnicode(int codePage, QByteArrayView bytes, bool* invalid = nullptr);

// True for the code pages above.
bool IsCodePageSupported(int codePage);
