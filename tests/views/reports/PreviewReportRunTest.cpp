// "View Merged Data" of a sentence tells it through the hidden preview
// report: with the options of the file the preferences name for previews,
// or the default report options when they name none that can be read.
#include "ReportRunFixture.h"

#include "reportdefs/RepOptionsDoc.h"
#include "support/SamplePeople.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class PreviewReportRunTest : public ReportRunFixture
{
protected:
    // The sentence's merged view as the user sees it, then back to the
    // sentence.
    static QString Merged(CMyRichEditCtrl& edit)
    {
        edit.ToggleMergedView(true);
        const QString shown = edit.toPlainText();
        edit.ToggleMergedView(true);
        return shown;
    }
    QString SavedOptions(const QString& name, bool keepPrivateText)
    {
        CRepOptionsDoc options;
        options.ContentSwitch(1) = keepPrivateText ? 1 : 0;
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(options.SaveBytes());
        return path;
    }
};

TEST_F(PreviewReportRunTest, AMergedSentenceIsToldWithThePreviewOptionsFile)
{
    CMyRichEditCtrl edit;
    edit.SetEditFlags(CMyRichEditCtrl::kSentence);
    edit.SetOwnerRecord(kThomas);
    edit.setPlainText(QStringLiteral("[P] was {quietly }born."));
    struct Case {
        const char* what;
        QString file;
        const char* shown;
    };
    const Case cases[] = {
        {"no file named: the default options leave private text out", QString(), "Thomas Hartwell was born."},
        {"a file that keeps private text", SavedOptions(QStringLiteral("keeps.tro"), true),
            "Thomas Hartwell was quietly born."},
        {"a file that leaves it out", SavedOptions(QStringLiteral("leaves.tro"), false), "Thomas Hartwell was born."},
        {"a file that is not there: the defaults", dir.filePath(QStringLiteral("missing.tro")),
            "Thomas Hartwell was born."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetOptionsDoc().PreviewOptionsFile = c.file;
        EXPECT_EQ(Merged(edit).toStdString(), std::string(c.shown));
        // The sentence itself is as typed.
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("[P] was {quietly }born."));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace
