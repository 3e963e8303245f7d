// A test of the database document against files of its own: a scratch
// folder, the preferences installed, and scripted answers to the messages
// (all of them kept, to be shown when a check fails).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "prefs/OptionsDoc.h"

// Every message shown so far, one line each: heading, "|", text.
inline QString AllMessages(const ScriptedMessageService& service)
{
    QString all;
    for (const MessageRequest& m : service.Messages())
        all += m.heading + QLatin1Char('|') + m.text + QLatin1Char('\n');
    return all;
}

class DocumentFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // A file in the scratch folder.
    QString path(const QString& name = QStringLiteral("Family.tdb")) const { return dir.filePath(name); }
    ScriptedMessageService& messages() { return services.messages(); }
    QString allMessages() { return AllMessages(messages()); }

    QTemporaryDir dir;
    COptionsDoc options;
    ScopedAppServices services;
};
