// The texts of the windows as a user reads them, in the running program on
// a copy of the sample family: every record window, page by page, the
// preferences, the browser and the pickers, opened from the main window.
// No label, button, tab or list heading shows a stray "&" (a mnemonic left
// as it was typed, or a doubled one), and none is too narrow for its text at
// the pinned fonts.
#include "support/SampleProgramFixture.h"

#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/Profile.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "ui/PickDialog.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/StartupDlg.h"
#include "views/individuals/IndividualPickDialog.h"
#include "views/media/MediaPickDialog.h"
#include "views/places/PlacePickDialog.h"
#include "views/research/ResearcherPickDialog.h"
#include "views/sources/CitationPickDialog.h"
#include "views/sources/SourcePickDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

// The text a control shows for one that takes a mnemonic: a single "&"
// underlines the next letter and is not shown, "&&" shows one "&".
QString WithoutMnemonic(const QString& text)
{
    QString shown;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // For "&&" the second "&" falls through and is added below, so "A && B" gives "A & B". An
        // "&" at the very end has no letter to underline and is kept.
        if (text[at] == u'&' && at + 1 < text.size()) {
            ++at;
            if (text[at] != u'&') {
                shown += text[at];
                continue;
            }
        }
        shown += text[at];
    }
    return shown;
}

// Names a widget for a fault line by its class and the object names between it and the root.
// Unnamed parents are skipped and the root's name is left out, so the root itself gives only its
// class.
QString WidgetPath(const QWidget* widget, const QWidget* root)
{
    QStringList parts;
    for (const QWidget* at = widget; at && at != root; at = at->parentWidget())
        if (!at->objectName().isEmpty())
            parts.prepend(at->objectName());
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + parts.join(u'/');
}

// What a user reads in a window, and where it does not read right.
struct ShownTextFaults
{
    QStringList ampersands;
    QStringList cut;
};

// Looks at the root and all its descendants, each by the kind of control it is, and appends what
// it finds to the faults. The list is not cleared, so one object can gather the faults of many
// windows.
void CheckShownTexts(QWidget* root, const QString& window, ShownTextFaults& faults)
{
    // Takes the text after mnemonics are resolved, so what is left is an "&" the user really sees,
    // including the one a doubled "&&" leaves.
    const auto ampersand = [&](const QWidget* widget, const QString& shown) {
        if (shown.contains(u'&'))
            faults.ampersands << QStringLiteral("%1: %2 \"%3\"").arg(window, WidgetPath(widget, root), shown);
    };
    // Both widths are in pixels; a text exactly as wide as its room passes.
    const auto cut = [&](const QWidget* widget, const QString& shown, int need, int room) {
        if (need > room)
            faults.cut << QStringLiteral("%1: %2 \"%3\" needs %4 has %5")
                              .arg(window, WidgetPath(widget, root), shown)
                              .arg(need)
                              .arg(room);
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren gives only descendants, so the root is added by hand.
    widgets.prepend(root);
    for (QWidget* widget : std::as_const(widgets)) {
        // Widgets on a page that is not in front are not visible and are passed over. The caller
        // must show the window, and each page in turn, before checking.
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        const QFontMetrics metrics(widget->font());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            if (text.isEmpty())
                continue;
            // With AutoText the label itself decides by the content, so the same Qt test is asked
            // here. Rich text is reduced to plain text first, since an "&amp;" in the markup is no
            // stray sign by itself, and its width is not measured.
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
            if (rich) {
                ampersand(label, QTextDocumentFragment::fromHtml(text).toPlainText());
                continue;
            }
            // A QLabel takes "&" as a mnemonic only when it has a buddy. "&Name:" reads "Name:"
            // with one, and is shown with its "&" without one.
            const QString shown = label->buddy() ? WithoutMnemonic(text) : text;
            ampersand(label, shown);
            // Only single-line labels are measured, as wrapped text may use several lines. An
            // indent that is not set is -1, so qMax keeps it from lowering the need.
            if (!label->wordWrap() && !shown.contains(u'\n'))
                cut(label, shown, metrics.horizontalAdvance(shown) + 2 * label->margin() + qMax(0, label->indent()),
                    label->contentsRect().width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const QString shown = WithoutMnemonic(button->text());
            if (shown.isEmpty())
                continue;
            ampersand(button, shown);
            // An icon-only tool button does not draw its text, so its width does not matter, but
            // the text has still been checked for "&".
            if (auto* tool = qobject_cast<QToolButton*>(button);
                tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            const int need = metrics.horizontalAdvance(shown);
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                option.icon = button->icon();
                option.iconSize = button->iconSize();
                // The style gives the room left beside the indicator, so the box or radio mark is
                // not counted as space for text.
                const QStyle::SubElement element = qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents
                                                                                   : QStyle::SE_RadioButtonContents;
                cut(button, shown, need, button->style()->subElementRect(element, &option, button).width());
            } else if (auto* push = qobject_cast<QPushButton*>(button)) {
                QStyleOptionButton option;
                option.initFrom(push);
                option.text = push->text();
                const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, push);
                // An icon takes its width and 4 pixels more from the text: one 16 pixels wide adds
                // 20 to the need.
                const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
                cut(push, shown, need + icon + margin,
                    push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width());
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            const QString shown = WithoutMnemonic(group->title());
            ampersand(group, shown);
            cut(group, shown, metrics.horizontalAdvance(shown), group->width());
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                if (!tabs->isTabVisible(tab))
                    continue;
                const QString shown = WithoutMnemonic(tabs->tabText(tab));
                ampersand(tabs, shown);
            }
            // Tabs wider together than their bar are scrolled: some are
            // read only in part, or not at all.
            int together = 0;
            for (int tab = 0; tab < tabs->count(); ++tab)
                together += tabs->isTabVisible(tab) ? tabs->tabRect(tab).width() : 0;
            // The bar is judged as a whole and the last tab's text only labels the fault: three
            // tabs of 120 in a bar of 300 are noted as needing 360. A bar without tabs needs 0 and
            // passes.
            cut(tabs, tabs->tabText(tabs->count() - 1), together, tabs->width());
        } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
            if (!header->model())
                continue;
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                    continue;
                // Headings take no mnemonic, so the text is checked as the model gives it.
                ampersand(header, header->model()->headerData(section, header->orientation()).toString());
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            const QString shown = combo->currentText();
            ampersand(combo, shown);
            // An editable combo box holds its text in a line edit, which scrolls, so only a fixed
            // one is measured, against the field without its arrow.
            if (shown.isEmpty() || combo->isEditable())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            option.currentText = shown;
            const int icon = combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
            cut(combo, shown, metrics.horizontalAdvance(shown) + icon,
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width());
        }
    }
}

class WindowTextsAsShownTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // A failed ASSERT in the base class only leaves that function, so without this check the
        // lines below could use a frame that was never made.
        if (HasFatalFailure())
            return;
        // A fixed size keeps the measured widths the same from run to run. The frame must also be
        // shown, or every widget inside it would count as invisible.
        frame->resize(1200, 860);
        frame->show();
        frame->activateWindow();
        Settle();
    }
    // The window of a kind opened from the main window, each of its pages
    // shown in turn.
    void CheckWindowOfKind(int kind, const char* name)
    {
        QWidget* view = frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
        Settle();
        ASSERT_NE(view, nullptr) << name;
        QMdiSubWindow* child = frame->ActiveChildFrame();
        // The child frame is checked rather than the view alone, so widgets around the view are
        // covered too; with no child frame the view stands in.
        QWidget* window = child ? static_cast<QWidget*>(child) : view;
        auto* record = qobject_cast<CMyDaoRecordView*>(view);
        CMySheet* sheet = record ? record->sheet() : nullptr;
        // A view that is no record view, or has no pages, is checked once as it stands.
        if (!sheet || sheet->GetPageCount() == 0) {
            CheckShownTexts(window, QString::fromLatin1(name), faults);
            return;
        }
        for (int page = 0; page < sheet->GetPageCount(); ++page) {
            sheet->SetActivePage(page);
            Settle();
            // The page number, from 0, goes into the window's name, so a fault on the third page
            // of the sources reads "sources#2".
            CheckShownTexts(window, QString::fromLatin1(name) + u'#' + QString::number(page), faults);
        }
    }
    void CheckPicker(CPickDialog& picker, const char* name)
    {
        picker.m_Caption = QString::fromLatin1(name);
        picker.m_AllowNew = true;
        picker.Create();
        // The picker is shown without a modal loop, so the test carries on and can measure it. It
        // is closed again before the caller's block destroys it.
        picker.show();
        Settle();
        CheckShownTexts(&picker, QString::fromLatin1(name), faults);
        picker.reject();
        Settle();
    }

    ShownTextFaults faults;
};

} // namespace

TEST_F(WindowTextsAsShownTest, TheWindowsShowNoStrayAmpersandAndNoTextCutOff)
{
    const std::pair<int, const char*> kinds[] = {{kViewIndividuals, "individuals"}, {kViewSources, "sources"},
        {kViewPlaces, "places"}, {kViewMedia, "media"}, {kViewCitations, "citations"},
        {kViewResearchers, "researchers"}, {kViewResearch, "research"}, {kViewProjects, "projects"},
        {kViewCorrespondence, "correspondence"}, {kViewEventTags, "event tags"},
        {kViewSourceTemplates, "source templates"}, {kViewQuery, "query"},
        {kViewDatabaseBrowser, "browser"}, {kViewPreferences, "preferences"},
        {kViewDatabaseSetup, "database setup"}};
    // An ASSERT inside CheckWindowOfKind leaves only that call, so a window that fails to open
    // does not keep the others from being checked.
    for (const auto& [kind, name] : kinds)
        CheckWindowOfKind(kind, name);
    // The browser on the citations, whose texts are long.
    if (auto* browser = qobject_cast<CDatabaseBrowser*>(
            frame->OpenView(kViewDatabaseBrowser, database, CFrameHost::kViewActivate))) {
        // The browser was opened earlier in the list and other windows came after it, so it is
        // activated again before the active child frame is taken.
        EXPECT_TRUE(browser->tree()->SelectCode(kKindCitation));
        Settle();
        CheckShownTexts(frame->ActiveChildFrame(), QStringLiteral("browser citations"), faults);
    }
    {
        CIndividualPickDialog picker;
        CheckPicker(picker, "individual picker");
    }
    {
        CPlacePickDialog picker;
        CheckPicker(picker, "place picker");
    }
    {
        CMediaPickDialog picker;
        CheckPicker(picker, "media picker");
    }
    {
        CSourcePickDlg picker;
        CheckPicker(picker, "source picker");
    }
    {
        CCitationPickDialog picker;
        CheckPicker(picker, "citation picker");
    }
    {
        CResearcherPickDialog picker;
        CheckPicker(picker, "researcher picker");
    }
    // The faults are compared only here, one to a line, so a single run reports every window and
    // not just the first bad one.
    EXPECT_TRUE(faults.ampersands.isEmpty()) << faults.ampersands.join(u'\n').toStdString();
    EXPECT_TRUE(faults.cut.isEmpty()) << faults.cut.join(u'\n').toStdString();
}

TEST_F(WindowTextsAsShownTest, TheCheckSeesAStrayAmpersandAndACutLabel)
{
    // The check itself, on a window made to fail it.
    QWidget window;
    auto* plain = new QLabel(QStringLiteral("&Preview file:"), &window);
    auto* withBuddy = new QLabel(QStringLiteral("&Name:"), &window);
    withBuddy->setBuddy(plain);
    withBuddy->move(0, 30);
    auto* narrow = new QCheckBox(QStringLiteral("A check box with a long text"), &window);
    // At 40 pixels the box cannot hold its text, which makes the one expected cut.
    narrow->setGeometry(0, 60, 40, 20);
    window.resize(300, 100);
    window.show();
    Settle();
    ShownTextFaults found;
    CheckShownTexts(&window, QStringLiteral("made"), found);
    // Exactly one fault of each sort also proves that the label with a buddy is not reported.
    ASSERT_EQ(found.ampersands.size(), 1) << found.ampersands.join(u'\n').toStdString();
    EXPECT_TRUE(found.ampersands.first().contains(QStringLiteral("\"&Preview file:\"")));
    ASSERT_EQ(found.cut.size(), 1) << found.cut.join(u'\n').toStdString();
    EXPECT_TRUE(found.cut.first().contains(QStringLiteral("long text")));
}

TEST_F(WindowTextsAsShownTest, ARecentDatabaseDeepInItsFoldersShowsItsName)
{
    // A database kept deep in the user's folders, as many are.
    const QString folder = dir.filePath(QStringLiteral("Documents/Family history/Hartwell and Brook research/2026"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Hartwell family.tdb");
    ASSERT_TRUE(QFile::copy(samplePath, path));
    // The entry is written before the dialog is made, so that its list can find the path.
    Profile::WriteProfileString(QStringLiteral("Recent Database List"), QStringLiteral("File1"), path);
    CStartupDlg dialog(frame);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    Settle();
    QTreeWidget* recent = dialog.recentList();
    ASSERT_EQ(recent->topLevelItemCount(), 1);
    QTreeWidgetItem* item = recent->topLevelItem(0);
    // The text as the list draws it, cut to its column.
    const QRect cell = recent->visualItemRect(item);
    // The list's own elide mode is used, because the file name stands at the end of a path and
    // cutting at the right would lose it first.
    const QString shown = recent->fontMetrics().elidedText(item->text(0), recent->textElideMode(), cell.width() - 8);
    EXPECT_TRUE(shown.contains(QStringLiteral("Hartwell family.tdb"))) << shown.toStdString();
    // The whole path is at hand: its tip, and the database the list opens.
    EXPECT_EQ(item->toolTip(0), path);
    // The button's handler is called directly, with no row clicked, and the result must be the
    // full path, not the text as cut for the column.
    dialog.OnButton(CStartupDlg::kButtonOpen);
    EXPECT_EQ(dialog.GetPath(), path);
}
