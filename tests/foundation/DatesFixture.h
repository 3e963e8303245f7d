/*
 * Prepares the global state that the date functions read and offers a shorthand for parsing. The
 * options object is registered first, then the calendar names are cached, then a string file is
 * assembled in a temporary folder and loaded for both the interface and the output language. Tests
 * change the registered options in place.
 */
#pragma once

// The fixture of the date tests: English preferences and the date strings of
// the English string file; the day taken for today is the clock's again
// after each test.

#include <gtest/gtest.h>

#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

class DatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_options.Language = LANG_ENGLISH_US;
        m_options.LanguageOutput = LANG_ENGLISH_US;
        SetOptionsDoc(&m_options);
        // The cache follows the language options, so it is filled after they are registered; a
        // test that changes a language has to call this again.
        InitCalendarNameCache(true);
        ASSERT_TRUE(m_dir.isValid());
        QFile fragment(QStringLiteral(TAMRIX_SOURCE_DIR "/resources/lang/ENU/200-dates.txt"));
        ASSERT_TRUE(fragment.open(QIODevice::ReadOnly));
        const QString path = m_dir.filePath(QStringLiteral("TamrixENU.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The fragment is only one part of a string file, so the heading line is put in front of
        // it before loading.
        file.write("TamrixENU 1.0\n" + fragment.readAll());
        file.close();
        ASSERT_TRUE(LoadUiLanguageFile(path));
        ASSERT_TRUE(LoadOutputLanguageFile(path));
    }
    void TearDown() override
    {
        SetFixedToday(QDate());
        SetOptionsDoc(nullptr);
        InitCalendarNameCache(true);
    }

    COptionsDoc m_options;
    QTemporaryDir m_dir;
};

// ParseDate overwrites its text with what it could not put into the key, so this works on a copy
// and hands that remainder back on request.
inline int parse(const QString& input, QString* text = nullptr, unsigned flags = kParseSilent, int* error = nullptr)
{
    QString t = input;
    const int key = ParseDate(t, flags, error);
    if (text)
        *text = t;
    return key;
}

