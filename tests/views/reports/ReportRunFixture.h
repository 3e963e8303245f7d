// Reports run from the real main window on the sample family: the Reports
// menu's entry opens the options, a person is typed into the selection
// page, Run opens the report window; the report is saved and compared with
// the files expected, with what changes from run to run (the program's
// version and today's date) put in words.
#pragma once

#include "support/SampleProgramFixture.h"

#include "foundation/Calendars.h"
#include "prefs/OptionsDoc.h"
#include "reports/GenRepDoc.h"
#include "ui/MySheet.h"
#include "views/layout/GenRepView.h"
#include "views/layout/GenWebView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"

#include <QAction>
#include <QButtonGroup>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <functional>

class ReportRunFixture : public SampleProgramTest
{
protected:
    // The date a report prints is measured and laid out like its other
    // texts: one fixed day gives the same pages on any day.
    void SetUp() override
    {
        SetFixedToday(QDate(2025, 11, 24));
        SampleProgramTest::SetUp();
    }
    void TearDown() override
    {
        SampleProgramTest::TearDown();
        SetFixedToday(QDate());
    }
    CRepOptionsView* OpenFromReportsMenu(int type)
    {
        auto* menu = frame->menuBar()->findChild<QMenu*>(QStringLiteral("reportsMenu"));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QStringLiteral("report%1").arg(type)) {
                a->trigger();
                Settle();
                QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
                return window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
            }
        }
        ADD_FAILURE() << "no menu entry for report type " << type;
        return nullptr;
    }
    // The person typed into the selection page, as the user does.
    static void ChoosePerson(CRepOptionsView* view, int id)
    {
        CRepIndividualsPage* selection = view->individualsPage();
        ASSERT_NE(selection, nullptr);
        ASSERT_TRUE(view->sheet()->SetActivePage(selection));
        selection->TypeIntoRow(0, QString::number(id));
    }
    CGenRepView* Run(CRepOptionsView* view)
    {
        QPushButton* run = view->button(CRepOptionsView::kRun);
        EXPECT_TRUE(run->isEnabled());
        run->click();
        Settle();
        QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
        return window ? qobject_cast<CGenRepView*>(window->widget()) : nullptr;
    }
    // The report of the type about one person, generations 1 to
    // lastGeneration (0: the report's own setting), with what set chooses
    // on the pages, run and saved as the file (its extension says how);
    // empty when the window or the report did not come. made: the report.
    QString RunAndSave(int type, int person, int lastGeneration, const QString& file,
        const std::function<void(CRepOptionsView*)>& set = {}, CGenRepDoc** made = nullptr)
    {
        CRepOptionsView* view = OpenFromReportsMenu(type);
        EXPECT_NE(view, nullptr);
        if (!view)
            return {};
        ChoosePerson(view, person);
        if (lastGeneration > 0) {
            view->individualsPage()->generationsGroup()->button(1)->click();
            view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
            view->individualsPage()->lastGenerationEdit()->setText(QString::number(lastGeneration));
        }
        if (set)
            set(view);
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        if (!window)
            return {};
        if (made)
            *made = dynamic_cast<CGenRepDoc*>(window->Doc());
        return QString::fromUtf8(SavedAs(window, file));
    }
    // Runs the report as web pages into folder with the page prefix given
    // at the prompt, as the user does with the folder prompt off and no
    // browser; the web window showing the pages (the last one opened; none
    // when no pages were shown).
    CGenWebView* RunAsWebPages(CRepOptionsView* view, const QString& folder, const QString& prefix)
    {
        COptionsDoc& prefs = GetOptionsDoc();
        prefs.LocalFolder = folder;
        prefs.FolderPrompt = 0;
        prefs.PrefixPrompt = 1;
        prefs.Browser = 0;
        CRepOptionsView::SetWebPrompts([](QString&) { return false; }, [prefix](QString& given) {
            given = prefix;
            return true;
        });
        view->button(CRepOptionsView::kRun)->click();
        for (int i = 0; i < 3; ++i)
            Settle();
        CRepOptionsView::SetWebPrompts({}, {});
        CGenWebView* web = nullptr;
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
            if (auto* found = qobject_cast<CGenWebView*>(window->widget()))
                web = found;
        }
        return web;
    }
    static QByteArray Normalised(QByteArray bytes)
    {
        QString text = QString::fromUtf8(bytes);
        text.replace(CGenRepDoc::VersionText(), QStringLiteral("<version>"));
        text.replace(QLocale().toString(LocalToday(), QLocale::ShortFormat), QStringLiteral("<today>"));
        return text.toUtf8();
    }
    QByteArray SavedAs(CGenRepView* window, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(window->Document()->Save(path)) << window->Document()->ErrorMessage().toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return Normalised(file.readAll());
    }
    static void ExpectGolden(const QByteArray& actual, const char* name)
    {
        const QString path = QStringLiteral(TAMRIX_SOURCE_DIR "/tests/views/reports/golden/") + QString::fromLatin1(name);
        if (qEnvironmentVariableIsSet("TAMRIX_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
            out.write(actual);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), actual) << name;
    }
};
