// A report run from the real main window with rich text set to open in the
// outside viewer (the programs preference): the report is written as RTF
// and that viewer is started with the file; when the viewer cannot start,
// the program's own report window shows the report instead.
#include "ReportRunFixture.h"

#include "prefs/OptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "ui/RichMessageBox.h"
#include "support/SamplePeople.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class OutsideViewerRunTest : public ReportRunFixture
{
protected:
    void TearDown() override
    {
        SetFileOpenerProgram(QString());
        GetOptionsDoc().RichTextViewer = 0;
        ReportRunFixture::TearDown();
    }
    // A stand-in viewer: it notes the file it was given and answers with
    // the exit status.
    QString FakeViewer(int exitStatus)
    {
        const QString script = dir.filePath(QStringLiteral("viewer%1.sh").arg(exitStatus));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                       .arg(Given(), QString::number(exitStatus))
                       .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return script;
    }
    QString Given() const { return dir.filePath(QStringLiteral("given.txt")); }
    int ReportWindows() const
    {
        int n = 0;
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
            n += qobject_cast<CGenRepView*>(window->widget()) != nullptr;
        return n;
    }
    CRepOptionsView* OpenDescendantsOfThomas()
    {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
        if (view)
            ChoosePerson(view, kThomas);
        return view;
    }
};

} // namespace

TEST_F(OutsideViewerRunTest, TheReportOpensInTheChosenViewer)
{
    GetOptionsDoc().RichTextViewer = 1;
    SetFileOpenerProgram(FakeViewer(0));
    CRepOptionsView* view = OpenDescendantsOfThomas();
    ASSERT_NE(view, nullptr);
    view->button(CRepOptionsView::kRun)->click();
    Settle();
    EXPECT_EQ(ReportWindows(), 0) << "the outside viewer shows it";
    QFile given(Given());
    ASSERT_TRUE(given.open(QIODevice::ReadOnly)) << "the viewer was started";
    const QString path = QString::fromUtf8(given.readAll());
    EXPECT_EQ(QFileInfo(path).suffix(), QStringLiteral("rtf"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray rtf = written.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    EXPECT_TRUE(rtf.contains("Thomas Hartwell"));
    written.close();
    QFile::remove(path);
}

TEST_F(OutsideViewerRunTest, AViewerThatCannotStartLeavesTheReportInTheProgram)
{
    const struct
    {
        const char* what;
        int preference;
        int exitStatus;
        bool viewerAsked;
    } cases[] = {{"the program's window chosen", 0, 0, false}, {"the viewer fails", 1, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Given());
        GetOptionsDoc().RichTextViewer = c.preference;
        SetFileOpenerProgram(FakeViewer(c.exitStatus));
        CRepOptionsView* view = OpenDescendantsOfThomas();
        ASSERT_NE(view, nullptr);
        CGenRepView* window = Run(view);
        ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
        EXPECT_TRUE(SavedAs(window, QStringLiteral("shown.txt")).contains("Thomas Hartwell"));
        EXPECT_EQ(QFile::exists(Given()), c.viewerAsked);
        if (c.viewerAsked) {
            QFile given(Given());
            ASSERT_TRUE(given.open(QIODevice::ReadOnly));
            EXPECT_FALSE(QFile::exists(QString::fromUtf8(given.readAll()))) << "no file is left behind";
        }
    }
}
