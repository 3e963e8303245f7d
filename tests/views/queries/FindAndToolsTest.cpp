// Find over the sample family's notes as a user would run it from its
// dialog (the whole scope tree, the text standing for itself), and the
// possible-duplicates tool from its dialog, each checked in the database.
#include "QueryWindowsFixture.h"

#include "database/BrowserCategories.h"
#include "foundation/RtfTextDocument.h"
#include "foundation/StringLoader.h"
#include "queries/DuplicateSearch.h"
#include "queries/FindField.h"
#include "queries/FindScopeTree.h"
#include "queries/FindSettings.h"
#include "support/WriteFaults.h"
#include "views/queries/DuplicatesDialog.h"
#include "views/queries/FindDlg.h"
#include "ui/controls/CheckComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItem>
#include <QTextDocument>

#include <map>
#include <memory>

namespace {

// A record page's formatted field as the find settings see it.
class NoteField : public CFindField
{
public:
    QTextDocument text;
    int start = 0;
    int end = 0;
    QTextDocument* document() override { return &text; }
    int selectionStart() const override { return start; }
    int selectionEnd() const override { return end; }
    void select(int from, int to) override
    {
        start = from;
        end = to;
    }
    void setKeepSelectionVisible(bool) override {}
    QString selected() const { return text.toPlainText().mid(start, end - start); }
};

class FindAndToolsTest : public QueryWindowsTest
{
protected:
    void SetUp() override
    {
        QueryWindowsTest::SetUp();
        // The record windows: the note of the hit's record and kind shown
        // in a field.
        previous = CFindSettings::SetHitOpener([this](const CFindSettings::Hit& hit) -> CFindField* {
            opened.append(hit);
            field = std::make_unique<NoteField>();
            const bool name = hit.subItem > 0;
            const QString stored = value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ?"
                                                        " AND [Note Type] = 'G'"),
                {name ? QStringLiteral("N") : QStringLiteral("I"), name ? hit.subItem : hit.recordId})
                                       .toString();
            if (stored.startsWith(QLatin1String("{\\rtf")))
                RichTextToDocument(stored, field->text);
            else
                field->text.setPlainText(stored);
            return field.get();
        });
    }
    void TearDown() override
    {
        CFindSettings::SetHitOpener(previous);
        QueryWindowsTest::TearDown();
    }

    CFindSettings::HitOpener previous;
    QList<CFindSettings::Hit> opened;
    std::unique_ptr<NoteField> field;
};

} // namespace

TEST_F(FindAndToolsTest, FindSmithAcrossTheNotesOfIndividualsAndTheirNames)
{
    CFindSettings settings;
    CFindDlg dlg(settings);
    dlg.show();
    CCheckComboBox* tree = dlg.scopeCombo();
    ASSERT_EQ(tree->Items().Count(), 129);
    // The general notes: individuals' and names' (and the others of that
    // kind), ticked in the tree; the active field goes.
    int general = -1;
    for (int index = 0; index < tree->Items().Count(); ++index) {
        if (tree->Items().At(index).idBit == int(CFindSettings::kScopeGeneralNotes))
            general = index;
    }
    ASSERT_GE(general, 0);
    tree->ToggleItem(general);
    dlg.searchEdit()->setText(QStringLiteral("Smith"));
    ASSERT_TRUE(dlg.OnOK()) << services.messages().LastText().toStdString();
    EXPECT_EQ(settings.m_ScopeMask, quint32(CFindSettings::kScopeGeneralNotes));
    EXPECT_EQ(settings.m_ScopeText, QString());
    EXPECT_TRUE(settings.m_bPlainText);
    // Table order: the name notes (I2G) come before the individuals' (I8G).
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.constLast().recordId, mary) << "the name's owner";
    EXPECT_EQ(field->selected(), QStringLiteral("Smith"));
    EXPECT_TRUE(settings.FindNext());
    EXPECT_EQ(opened.constLast().recordId, john);
    EXPECT_EQ(field->selected(), QStringLiteral("Smith"));
    // The research note is outside the scope; the end is said.
    services.messages().Clear();
    EXPECT_FALSE(settings.FindNext());
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("Smith was not found")))
        << services.messages().LastText().toStdString();
    EXPECT_EQ(opened.size(), 2);

    // A changed option starts again from the first scope entry.
    CFindDlg again(settings);
    again.show();
    EXPECT_EQ(again.CheckedScopes(), quint32(CFindSettings::kScopeGeneralNotes)) << "the scope is checked again";
    again.option(CReplaceDlg::kMatchCaseControl)->setChecked(true);
    ASSERT_TRUE(again.OnOK());
    EXPECT_EQ(opened.constLast().recordId, mary);
}

// The replace dialog offers the find dialog's tree of records and fields
// item for item; a replacement in every note of one chosen field changes
// that field's notes and no other's.
TEST_F(FindAndToolsTest, TheReplaceScopeIsTheFindTreeAndAChosenFieldAloneChanges)
{
    CFindSettings findSettings;
    CFindDlg find(findSettings);
    CFindSettings settings;
    CReplaceDlg dlg(settings);
    dlg.show();
    const CCheckComboItems& findItems = find.scopeCombo()->Items();
    const CCheckComboItems& items = dlg.scopeCombo()->Items();
    ASSERT_EQ(items.Count(), findItems.Count());
    ASSERT_GT(items.Count(), 100);
    for (int index = 0; index < items.Count(); ++index) {
        const auto& mine = items.At(index);
        const auto& theirs = findItems.At(index);
        EXPECT_EQ(mine.text, theirs.text) << index;
        EXPECT_EQ(mine.code, theirs.code) << index;
        EXPECT_EQ(mine.level, theirs.level) << index;
        EXPECT_EQ(mine.parent, theirs.parent) << index;
        EXPECT_EQ(mine.idBit, theirs.idBit) << index;
        EXPECT_FALSE(mine.text.isEmpty()) << index;
    }

    // The individuals' own general notes (not their names' notes, not the
    // research notes) chosen in the tree.
    int chosen = -1;
    for (int index = 0; index < items.Count(); ++index)
        if (items.At(index).code == QStringLiteral("I8G"))
            chosen = index;
    ASSERT_GE(chosen, 0);
    dlg.scopeCombo()->ToggleItem(chosen);
    emit dlg.scopeCombo()->selectionChanged();
    EXPECT_EQ(dlg.CheckedScopeText(), QStringLiteral(";I8G;"));
    dlg.searchEdit()->setText(QStringLiteral("Smith"));
    dlg.replaceEdit()->setText(QStringLiteral("Smithson"));
    ASSERT_TRUE(dlg.button(CReplaceDlg::kReplaceAllButton)->isEnabled());
    const QString nameNote = value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'N'")).toString();
    dlg.button(CReplaceDlg::kReplaceAllButton)->click();
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Note Type] = 'G' AND [Ref] = ?"),
                  {john}).toString(),
        QStringLiteral("Worked for the Smithson mill at York."));
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'N'")).toString(), nameNote);
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I' AND [Note Type] = 'R' AND [Ref] = ?"),
                  {ruth}).toString(),
        QStringLiteral("Ask about Smith cousins."));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Note] LIKE '%Smithson%'")).toInt(), 1);
}

TEST_F(FindAndToolsTest, PossibleDuplicatesAreStoredAsTheListTheBrowserShows)
{
    // A second John Smith, born two years later.
    const int twin = AddPerson(QStringLiteral("John /Smith/"), QStringLiteral("Smith"), QStringLiteral("M"), "1842", 9002);
    for (const int id : {john, twin})
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = (SELECT [Sort Date] FROM [Events] WHERE [Primary] = ?)"
                                   " WHERE [ID] = ?"), {id, id});
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Phonetic Surname] = 'S530', [Phonetic Name] = 'J500'"
                               " WHERE [Ind ID] IN (?, ?, ?)"), {john, twin, mary});
    QList<bool> told;
    const auto previousTeller = CDuplicatesDialog::SetBrowserTeller([&](CTamrixDoc&, bool found) { told << found; });
    {
        CDuplicatesDialog dlg(doc);
        dlg.show();
        // The defaults: phonetic surname and given name, births within 5 years.
        EXPECT_EQ(qobject_cast<QComboBox*>(dlg.control(CDuplicatesDialog::kSurnameTest))->currentIndex(), 2);
        EXPECT_FALSE(dlg.control(CDuplicatesDialog::kSurnameChars)->isEnabled());
        EXPECT_TRUE(dlg.control(CDuplicatesDialog::kBirthCount)->isEnabled());
        EXPECT_FALSE(dlg.control(CDuplicatesDialog::kIndividualEdit)->isEnabled());
        EXPECT_GE(dlg.Search(), 1);
        EXPECT_EQ(dlg.result(), 1) << "the dialog closed";
    }
    EXPECT_EQ(told, QList<bool>{true});
    QStringList rows;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Ref], [Ref2] FROM [List Links] WHERE [List Ref] = -2 ORDER BY [Ref2]")))
        rows << QStringLiteral("%1-%2").arg(row.value(0).toInt()).arg(row.value(1).toInt());
    EXPECT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.join(QLatin1Char(',')).contains(QStringLiteral("%1-%2").arg(john).arg(twin)))
        << rows.join(QLatin1Char(',')).toStdString();

    // Clear: no tests at all, no pairs left out; defaults bring them back.
    CDuplicatesDialog dlg(doc);
    dlg.show();
    dlg.ClearOptions();
    EXPECT_EQ(qobject_cast<QComboBox*>(dlg.control(CDuplicatesDialog::kSurnameTest))->currentIndex(), 0);
    EXPECT_FALSE(qobject_cast<QCheckBox*>(dlg.control(CDuplicatesDialog::kSkipOppositeSex))->isChecked());
    EXPECT_EQ(qobject_cast<QSpinBox*>(dlg.control(CDuplicatesDialog::kSurnameChars))->value(), 1);
    dlg.RestoreDefaults();
    EXPECT_EQ(qobject_cast<QComboBox*>(dlg.control(CDuplicatesDialog::kGivenTest))->currentIndex(), 2);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dlg.control(CDuplicatesDialog::kSkipSiblings))->isChecked());
    // One individual without an individual chosen searches nothing.
    qobject_cast<QRadioButton*>(dlg.control(CDuplicatesDialog::kOneIndividual))->click();
    EXPECT_TRUE(dlg.control(CDuplicatesDialog::kIndividualEdit)->isEnabled());
    EXPECT_EQ(dlg.Search(), -1);
    EXPECT_EQ(told.size(), 1);
    CDuplicatesDialog::SetBrowserTeller(previousTeller);
}

TEST_F(FindAndToolsTest, ADuplicateSearchThatFailsAtAnyWriteLeavesTheListAsItWas)
{
    const int twin = AddPerson(QStringLiteral("John /Smith/"), QStringLiteral("Smith"), QStringLiteral("M"), "1842", 9002);
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Phonetic Surname] = 'S530', [Phonetic Name] = 'J500'"
                               " WHERE [Ind ID] IN (?, ?)"), {john, twin});
    const auto previousTeller = CDuplicatesDialog::SetBrowserTeller([](CTamrixDoc&, bool) {});
    ExpectAllOrNothingAtEveryWrite(*db, [this] {
        CDuplicatesDialog dlg(doc);
        dlg.show();
        qobject_cast<QComboBox*>(dlg.control(CDuplicatesDialog::kBirthTest))->setCurrentIndex(0);
        dlg.UpdateData(true);
        return dlg.Search() >= 0;
    }, QStringLiteral("possible duplicates"));
    CDuplicatesDialog::SetBrowserTeller(previousTeller);
}
