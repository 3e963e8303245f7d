// Notes of reports written as web pages and as text, run from the real main
// window on the sample family: each note mark of a web page links to its
// note, and the link finds its page and its anchor; text output shows the
// marks' numbers where the RTF has its marks.
#include "ReportRunFixture.h"

#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "views/layout/GenWebView.h"
#include "views/layout/PageLayoutDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr int kWebThomas = 1;

class WebNotesRunTest : public ReportRunFixture
{
protected:
    // A descendant report of Thomas over two generations run as web pages
    // into the folder "web"; the pages' texts by base name.
    QMap<QString, QString> RunWebPages(bool withNotesSection, int type = ReportType::kDescendant)
    {
        CRepOptionsView* view = OpenFromReportsMenu(type);
        EXPECT_NE(view, nullptr);
        if (!view)
            return {};
        ChoosePerson(view, kWebThomas);
        if (type == ReportType::kDescendant) {
            view->individualsPage()->generationsGroup()->button(1)->click();
            view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
            view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("2"));
        }
        if (!withNotesSection) {
            for (auto& section : view->options().m_Sections) {
                if (section->m_SectionType == CRepSection::kEndnotes)
                    section->m_nFlags |= 0x20; // left out of the run
            }
        }
        view->individualsPage()->webOutputBox()->click();
        const QString folder = dir.filePath(QStringLiteral("web"));
        EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("web")));
        // The web window shows the pages from the folder they were written to.
        CGenWebView* web = RunAsWebPages(view, folder, QStringLiteral("thomas"));
        EXPECT_NE(web, nullptr) << messages.join(u'|').toStdString();
        if (!web)
            return {};
        const QDir written = QFileInfo(web->Document()->m_web.m_pathName).absoluteDir();
        QMap<QString, QString> pages;
        for (const QFileInfo& info : written.entryInfoList({QStringLiteral("*.htm")}, QDir::Files)) {
            QFile file(info.absoluteFilePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            pages.insert(info.completeBaseName(), QString::fromUtf8(file.readAll()));
        }
        return pages;
    }

    struct Link {
        QString page, target, anchor;
    };
    static QList<Link> LinksOf(const QMap<QString, QString>& pages)
    {
        static const QRegularExpression href(QStringLiteral(R"(<a href="([^"#]*)(?:#([^"]*))?")"));
        QList<Link> links;
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            for (const auto& m : href.globalMatch(it.value())) {
                const QString file = m.captured(1);
                links.append({it.key(), file.isEmpty() ? it.key() + QStringLiteral(".htm") : file, m.captured(2)});
            }
        }
        return links;
    }
    // Every link finds a written page, and an anchor on it.
    static void ExpectEveryLinkFound(const QMap<QString, QString>& pages)
    {
        for (const Link& link : LinksOf(pages)) {
            const QString base = link.target.chopped(4);
            ASSERT_TRUE(link.target.endsWith(QLatin1String(".htm")) && pages.contains(base))
                << link.page.toStdString() << " links to " << link.target.toStdString();
            if (!link.anchor.isEmpty()) {
                const QString anchor = QUrl::fromPercentEncoding(link.anchor.toUtf8());
                EXPECT_TRUE(pages[base].contains(QStringLiteral("<a id=\"%1\">").arg(anchor))
                    || pages[base].contains(QStringLiteral("<a name=\"%1\">").arg(anchor)))
                    << link.page.toStdString() << " links to " << link.target.toStdString() << "#"
                    << link.anchor.toStdString();
            }
        }
    }
    static QStringList NoteLinks(const QMap<QString, QString>& pages)
    {
        QStringList notes;
        for (const Link& link : LinksOf(pages)) {
            if (link.anchor.startsWith(QLatin1String("fn")))
                notes.append(link.page + QStringLiteral(">") + link.target + QStringLiteral("#") + link.anchor);
        }
        return notes;
    }
};

TEST_F(WebNotesRunTest, WebMarksLinkToTheirNotesOnTheNotesPage)
{
    const QMap<QString, QString> pages = RunWebPages(true);
    ASSERT_FALSE(pages.isEmpty()) << messages.join(u'|').toStdString();
    const QStringList notes = NoteLinks(pages);
    // Five notes, numbered through the report, all on the page of the
    // notes section.
    ASSERT_EQ(notes.size(), 5) << notes.join(u'\n').toStdString();
    QString notesPage;
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        if (it.value().contains(QLatin1String("<a id=\"fn1\">")))
            notesPage = it.key();
    }
    ASSERT_FALSE(notesPage.isEmpty());
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(notes.contains(QStringLiteral("thomas01>%1.htm#fn%2").arg(notesPage).arg(n))) << n << "\n"
            << notes.join(u'\n').toStdString();
    }
    ExpectEveryLinkFound(pages);
    // The notes' texts stand on the notes page in order, after their
    // anchors; the body keeps none of them.
    const QString& page = pages[notesPage];
    const qsizetype first = page.indexOf(QLatin1String("<a id=\"fn1\"></a>1. "));
    const qsizetype second = page.indexOf(QLatin1String("<a id=\"fn2\"></a>2. "));
    ASSERT_GE(first, 0) << page.toStdString();
    EXPECT_GT(second, first);
    EXPECT_TRUE(page.indexOf(QLatin1String("Ashby parish registers, Baptisms, 1877."), first) > first) << page.toStdString();
    EXPECT_FALSE(pages[QStringLiteral("thomas01")].contains(QLatin1String("Ashby parish registers")));
    EXPECT_FALSE(pages[QStringLiteral("thomas01")].contains(QLatin1String("\\chftn")));
    EXPECT_FALSE(pages[QStringLiteral("thomas01")].contains(QLatin1String("footnote")));
}

TEST_F(WebNotesRunTest, WithoutANotesSectionEachPageCarriesItsOwnNotes)
{
    const QMap<QString, QString> pages = RunWebPages(false);
    ASSERT_FALSE(pages.isEmpty()) << messages.join(u'|').toStdString();
    const QStringList notes = NoteLinks(pages);
    ASSERT_EQ(notes.size(), 5) << notes.join(u'\n').toStdString();
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(notes.contains(QStringLiteral("thomas01>thomas01.htm#fn%1").arg(n))) << notes.join(u'\n').toStdString();
    ExpectEveryLinkFound(pages);
    const QString& page = pages[QStringLiteral("thomas01")];
    const qsizetype rule = page.indexOf(QLatin1String("<hr>\n<p>"));
    ASSERT_GT(rule, 0) << page.toStdString();
    // The notes stand below the text, above the navigation bar.
    EXPECT_GT(page.indexOf(QLatin1String("<a id=\"fn1\"></a>1. ")), rule);
    EXPECT_LT(page.indexOf(QLatin1String("<a id=\"fn5\"></a>5. ")), page.indexOf(QLatin1String("<hr><p align=center>")));
}

TEST_F(WebNotesRunTest, EveryLinkOfAFamilyReportFindsItsPage)
{
    const QMap<QString, QString> pages = RunWebPages(true, ReportType::kFamily);
    ASSERT_FALSE(pages.isEmpty()) << messages.join(u'|').toStdString();
    ExpectEveryLinkFound(pages);
}

} // namespace
