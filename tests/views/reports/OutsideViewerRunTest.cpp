// A report run from the real main window with rich text set to open in the
// outside viewer (the programs preference): the report is written as RTF
// and that viewer is started with the file; when the viewer cannot start,
// the program's own report window shows the report instead. A report with
// nothing that gathers from the whole of it (footnotes, no index) is
// written to the viewer's file as its pages are laid out; the file is the
// one the report window saves either way.
#include "ReportRunFixture.h"

#include "database/BrowserCategories.h"
#include "database/MarkedRecords.h"
#include "model/MemorySet.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/RepSectionList.h"
#include "reportdefs/ReportTypes.h"
#include "ui/RichMessageBox.h"
#include "support/SamplePeople.h"
#include "views/reports/RepBodyPages.h"
#include "views/reports/RepSectionsPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

namespace {

// Nothing on his pages is cited.
constexpr int kFrank = 12;

class OutsideViewerRunTest : public ReportRunFixture
{
protected:
    void SetUp() override
    {
        ReportRunFixture::SetUp();
        // The family is small: pages are written a few objects at a time,
        // as a large report's are.
        CGenRepDoc::SetObjectsLeftByRunForTests(2);
        // The viewer's files go to a temporary folder of this test alone.
        previousTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
    }
    void TearDown() override
    {
        SetFileOpenerProgram(QString());
        GetOptionsDoc().RichTextViewer = 0;
        CGenRepDoc::SetStreamedByteLimitForTests(-1);
        CGenRepDoc::SetObjectsLeftByRunForTests(256);
        AppServices::progress().ClearCancel();
        ReportRunFixture::TearDown();
        if (previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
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
    QString GivenPath() const
    {
        QFile given(Given());
        return given.open(QIODevice::ReadOnly) ? QString::fromUtf8(given.readAll()) : QString();
    }
    // The files in the program's folder for the viewer's reports.
    std::string ViewerFiles() const
    {
        return QDir(dir.filePath(QStringLiteral("tmp/Tamrix reports")))
            .entryList(QDir::Files | QDir::Hidden)
            .join(u'|')
            .toStdString();
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int ReportWindows() const
    {
        int n = 0;
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
            n += qobject_cast<CGenRepView*>(window->widget()) != nullptr;
        return n;
    }
    // How the back matter page is set: as the report's defaults (an index
    // and endnotes: made whole), footnotes and no index, or endnotes and no
    // index (both written as laid out).
    enum BackMatter { kDefaults, kFootnotes, kEndnotes };
    // The descendants of Thomas, four generations of the family.
    CRepOptionsView* OpenDescendantsOfThomas(int backMatter = kDefaults)
    {
        return OpenReportOf(ReportType::kDescendant, {kThomas}, backMatter);
    }
    // A report of the type about the people, typed into the selection
    // page's rows; with several, each person's pages begin a page (as the
    // sections page sets it).
    CRepOptionsView* OpenReportOf(int type, const QList<int>& people, int backMatter,
        const std::function<void(CRepOptionsView*)>& set = {})
    {
        CRepOptionsView* view = OpenFromReportsMenu(type);
        if (!view)
            return nullptr;
        ChoosePerson(view, people.first());
        for (qsizetype row = 1; row < people.size(); ++row)
            view->individualsPage()->TypeIntoRow(int(row), QString::number(people[row]));
        if (people.size() > 1) {
            if (!view->sheet()->SetActivePage(view->sectionsPage()))
                return nullptr;
            Settle();
            auto* perPerson = view->sectionsPage()->findChild<QCheckBox*>(QStringLiteral("perPersonCheck"));
            EXPECT_NE(perPerson, nullptr);
            if (!perPerson)
                return nullptr;
            if (perPerson->checkState() == Qt::Unchecked)
                perPerson->click();
            view->sheet()->SetActivePage(view->individualsPage());
            Settle();
        }
        if (backMatter != kDefaults) {
            CRepBackPage* back = nullptr;
            for (int i = 0; i < view->sheet()->GetPageCount() && !back; ++i)
                back = dynamic_cast<CRepBackPage*>(view->sheet()->GetPage(i));
            EXPECT_NE(back, nullptr);
            if (!back || !view->sheet()->SetActivePage(back))
                return nullptr;
            Settle();
            auto* index = back->findChild<QCheckBox*>(QStringLiteral("indexCheck"));
            auto* notes = back->findChild<QRadioButton*>(
                backMatter == kFootnotes ? QStringLiteral("footnotesRadio") : QStringLiteral("endnotesRadio"));
            EXPECT_TRUE(index && notes);
            if (!index || !notes)
                return nullptr;
            if (index->isChecked())
                index->click();
            notes->click();
            Settle();
            view->sheet()->SetActivePage(view->individualsPage());
        }
        if (set)
            set(view);
        return view;
    }
    // The RTF the program's own report window saves of that report; the
    // report's title beside it.
    QByteArray WindowRtf(int backMatter, QString* title = nullptr)
    {
        return WindowRtfOf(ReportType::kDescendant, {kThomas}, backMatter, title);
    }
    QByteArray WindowRtfOf(int type, const QList<int>& people, int backMatter, QString* title = nullptr,
        const std::function<void(CRepOptionsView*)>& set = {})
    {
        const int preference = std::exchange(GetOptionsDoc().RichTextViewer, 0);
        CRepOptionsView* view = OpenReportOf(type, people, backMatter, set);
        EXPECT_NE(view, nullptr);
        CGenRepView* window = view ? Run(view) : nullptr;
        GetOptionsDoc().RichTextViewer = preference;
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        return window ? ShownRtf(window, title) : QByteArray();
    }
    QByteArray ShownRtf(CGenRepView* window, QString* title = nullptr)
    {
        if (title)
            *title = window->Document()->Title();
        const QString path = dir.filePath(QStringLiteral("shown.rtf"));
        EXPECT_TRUE(window->Document()->Save(path)) << window->Document()->ErrorMessage().toStdString();
        return Bytes(path);
    }
    QList<qint32> ReportIndividuals() const
    {
        CMemorySet* written = database->Marks().GetMemorySet(kCodeReportIndividuals);
        return written ? written->GetIDs() : QList<qint32>();
    }

    QByteArray previousTemp;
};

} // namespace

// The viewer gets the file the report window saves of the same report, byte
// for byte, named after the report; the browser's list of the last report
// names the people the report told of; only that file is left in the
// folder.
TEST_F(OutsideViewerRunTest, TheViewerGetsTheFileTheReportWindowSaves)
{
    const struct
    {
        const char* what;
        int type;
        QList<int> people;
        int backMatter;
        bool laidOutAsWritten;
    } cases[] = {{"footnotes, written as laid out", ReportType::kDescendant, {kThomas}, kFootnotes, true},
        {"endnotes, written as laid out", ReportType::kDescendant, {kThomas}, kEndnotes, true},
        {"with an index and endnotes, made whole", ReportType::kDescendant, {kThomas}, kDefaults, false},
        // The last person's pages have no notes: the heading stays for
        // those of the pages written before.
        {"a page for each person, endnotes", ReportType::kIndividual, {kThomas, kWilliam, kFrank}, kEndnotes, true},
        // Family sheets are tables: with endnotes, every table's notes are
        // gathered.
        {"family sheets, endnotes", ReportType::kFamily, {kThomas, kWilliam, kFrank}, kEndnotes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString title;
        const QByteArray expected = WindowRtfOf(c.type, c.people, c.backMatter, &title);
        ASSERT_TRUE(expected.startsWith("{\\rtf"));
        ASSERT_TRUE(expected.contains("William Hartwell")) << "a report of several people";
        const QList<qint32> told = ReportIndividuals();
        ASSERT_GE(told.size(), 3);
        database->Marks().GetMemorySet(kCodeReportIndividuals)->SetIDs({});

        QFile::remove(Given());
        GetOptionsDoc().RichTextViewer = 1;
        SetFileOpenerProgram(FakeViewer(0));
        CRepOptionsView* view = OpenReportOf(c.type, c.people, c.backMatter);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(CGenRepDoc::WritesPagesAsLaidOut(view->options(), CGenDoc::kRtf), c.laidOutAsWritten);
        const int windows = ReportWindows();
        view->button(CRepOptionsView::kRun)->click();
        Settle();
        EXPECT_LE(ReportWindows(), windows) << "the outside viewer shows it";
        const QString path = GivenPath();
        ASSERT_FALSE(path.isEmpty()) << "the viewer was started";
        EXPECT_EQ(QFileInfo(path).suffix(), QStringLiteral("rtf"));
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(title + u' ')) << path.toStdString();
        EXPECT_TRUE(Bytes(path) == expected) << path.toStdString();
        EXPECT_EQ(ReportIndividuals(), told);
        EXPECT_EQ(ViewerFiles(), QFileInfo(path).fileName().toStdString());
        QFile::remove(path);
        GetOptionsDoc().RichTextViewer = 0;
    }
}

// Endnotes the user placed before the people's pages (on the sections
// page, once the run has made them) learn of no note that follows them: the
// report is made whole, and the viewer gets the file the report window
// saves.
TEST_F(OutsideViewerRunTest, EndnotesBeforeThePeopleAreMadeWhole)
{
    CRepOptionsView* view = OpenReportOf(ReportType::kIndividual, {kThomas, kWilliam, kFrank}, kEndnotes);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(Run(view), nullptr) << messages.join(u'|').toStdString();
    RepSectionList::SetSection(view->options(), CRepSection::kEndnotes, true, 0);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    const QByteArray expected = ShownRtf(window);
    ASSERT_TRUE(expected.contains("William Hartwell"));
    ASSERT_EQ(view->options().m_Sections.front()->m_SectionType, CRepSection::kEndnotes);

    GetOptionsDoc().RichTextViewer = 1;
    SetFileOpenerProgram(FakeViewer(0));
    view->button(CRepOptionsView::kRun)->click();
    Settle();
    const QString path = GivenPath();
    ASSERT_FALSE(path.isEmpty()) << "the viewer was started";
    EXPECT_TRUE(Bytes(path) == expected);
}

// When the viewer cannot be started, or the file cannot be written, the
// report window shows the whole report, and no file is left behind.
TEST_F(OutsideViewerRunTest, AViewerThatCannotStartLeavesTheReportInTheProgram)
{
    const QByteArray whole = WindowRtf(kDefaults);
    const QByteArray laidOut = WindowRtf(kFootnotes);
    ASSERT_TRUE(whole.contains("Clara Hartwell"));
    ASSERT_TRUE(laidOut.contains("Clara Hartwell"));
    const struct
    {
        const char* what;
        int preference;
        int exitStatus;
        bool laidOutAsWritten;
        qint64 byteLimit;
        bool viewerAsked;
    } cases[] = {
        {"the program's window chosen", 0, 0, false, -1, false},
        {"the viewer fails", 1, 4, false, -1, true},
        {"the viewer fails, the file written as laid out", 1, 4, true, -1, true},
        {"the file cannot be written (the disk is full)", 1, 0, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Given());
        GetOptionsDoc().RichTextViewer = c.preference;
        SetFileOpenerProgram(FakeViewer(c.exitStatus));
        CRepOptionsView* view = OpenDescendantsOfThomas(c.laidOutAsWritten ? kFootnotes : kDefaults);
        ASSERT_NE(view, nullptr);
        CGenRepDoc::SetStreamedByteLimitForTests(c.byteLimit);
        CGenRepView* window = Run(view);
        CGenRepDoc::SetStreamedByteLimitForTests(-1);
        ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
        EXPECT_TRUE(ShownRtf(window) == (c.laidOutAsWritten ? laidOut : whole)) << "the whole report is shown";
        EXPECT_EQ(QFile::exists(Given()), c.viewerAsked);
        EXPECT_EQ(ViewerFiles(), "") << "no file is left behind";
    }
}

// A run cancelled while the report is written for the viewer leaves no
// file, starts no viewer, opens no window and is not made again.
TEST_F(OutsideViewerRunTest, ACancelledRunLeavesNoFile)
{
    GetOptionsDoc().RichTextViewer = 1;
    SetFileOpenerProgram(FakeViewer(0));
    CRepOptionsView* view = OpenDescendantsOfThomas(kFootnotes);
    ASSERT_NE(view, nullptr);
    const int windows = ReportWindows();
    // The progress window's Cancel is pressed once, a few steps in.
    int pumps = 0;
    const auto previous = AppServices::installPump([&pumps] {
        if (++pumps == 6)
            AppServices::progress().Cancel();
        QCoreApplication::processEvents();
        return 0;
    });
    view->button(CRepOptionsView::kRun)->click();
    Settle();
    AppServices::installPump(previous);
    AppServices::progress().ClearCancel();
    EXPECT_GE(pumps, 6) << "the run was under way";
    EXPECT_EQ(ReportWindows(), windows);
    EXPECT_FALSE(QFile::exists(Given()));
    EXPECT_EQ(ViewerFiles(), "");
}
