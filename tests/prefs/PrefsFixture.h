#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "prefs/PrefsProfile.h"
#include "prefs/SystemValues.h"

// The profile sections the tests look into.
inline const QString kDatesSection = QStringLiteral("Dates");
inline const QString kDisplaySection = QStringLiteral("Display");
inline const QString kOperationSection = QStringLiteral("Operation");
inline const QString kSpellingSection = QStringLiteral("SpellingChecker");

// Each test reads and writes a profile file of its own, with a system whose
// default language is German (so that a default is told apart from English)
// and headless message boxes.
class PrefsFixture : public ::testing::Test
{
protected:
    static constexpr int kSystemLanguage = 1031;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousProfile = Profile::fileName();
        Profile::useFile(ProfilePath());
        SystemValues system;
        system.defaultLanguage = [] { return kSystemLanguage; };
        system.ansiCodePage = [](int languageId) { return languageId == 1049 ? 1251 : 1252; };
        m_previousSystem = SetSystemValues(system);
        ResetProfileFailureReport();
    }
    void TearDown() override
    {
        SetSystemValues(m_previousSystem);
        Profile::useFile(m_previousProfile);
        ResetProfileFailureReport();
    }

    QString ProfilePath() const { return m_dir.filePath(QStringLiteral("profile.ini")); }
    // What the profile file holds now, as a fresh reader sees it.
    QVariant Stored(const QString& section, const QString& name)
    {
        Profile::Flush();
        QSettings file(ProfilePath(), QSettings::IniFormat);
        return file.value(section + QLatin1Char('/') + name);
    }
    bool IsStored(const QString& section, const QString& name) { return Stored(section, name).isValid(); }

    QTemporaryDir m_dir;
    ScopedAppServices m_services;

private:
    QString m_previousProfile;
    SystemValues m_previousSystem;
};
