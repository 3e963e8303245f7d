// The headers and footers page.
#include "views/reports/RepBodyPages.h"

#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSectionList.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"
#include "ui/controls/ColorChooserButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// Fills the page where a report's header, footer and section title texts, their positions and
// their fonts are chosen. BindOptions builds one grid from top to bottom and ties each choice to a
// member of the options document, picking some wordings by report type. Choosing or typing a text
// writes it back to the options, and a new section title also has the body sections prepared
// again. LoadOptions greys the heading controls by report type, and OnKillActive prepares the
// sections once more when the page is left.
CRepHeadersPage::CRepHeadersPage()
    : CRepBodyPage(1579, kHeaders, RepStr::kHeadersTexts)
{
}

void CRepHeadersPage::BindOptions()
{
    // The bindings below keep pointers and references into this document, so it has to outlive the
    // page's controls.
    CRepOptionsDoc& o = options();
    const int type = o.m_ReportType;
    auto* grid = new QGridLayout(this);
    const QStringList positions = Items(RepStr::kHeaderPositions);
    const QStringList patterns = Items(RepStr::kHeaderPatterns);
    const QString ofKey = QStringLiteral("[DATATYPE] [OF] [KEY]");

    // Header and footer texts: typed, or one of the patterns; the first
    // item empties the text.
    const struct
    {
        // Each entry describes one grid row. The label number is the first of two consecutive page
        // texts: 0 captions the text combo of the first row and 1 its position combo, then 2 and
        // 3, then 4 and 5.
        const char16_t* textWord;
        const char16_t* positionWord;
        int text, position, label;
        QString* member;
        int* where;
    } lines[] = {{u"oddHeaderCombo", u"oddHeaderPositionCombo", 1303, 1295, 0, &o.m_OddHeaderText,
                     &o.m_OddHeaderPosition},
        {u"evenHeaderCombo", u"evenHeaderPositionCombo", 1304, 1300, 2, &o.m_EvenHeaderText, &o.m_EvenHeaderPosition},
        {u"footerCombo", u"footerPositionCombo", 1305, 1104, 4, &o.m_FooterText, &o.m_FooterPosition}};
    int row = 0;
    for (const auto& line : lines) {
        QStringList items = patterns;
        // The footer offers its own default text and the title instead of the header patterns, but
        // keeps the shared first item, because TextChosen treats index 0 as "no text" for all
        // three combos.
        if (line.text == 1305)
            items = {patterns.value(0), CRepOptionsDoc::DefaultFooterText(), QStringLiteral("[TITLE]")};
        QComboBox* combo = MakeCombo(line.textWord, line.text, items, true);
        // The lambdas outlive the loop and its table, so they capture this pointer by value and
        // not the loop entry.
        QString* member = line.member;
        BindRow({combo, [combo, member] {
                     // The order matters: setting index -1 blanks the edit field of an editable
                     // combo, so the stored text has to go in afterwards.
                     combo->setCurrentIndex(-1);
                     combo->setEditText(*member);
                 },
            {}, [combo, member] { *member = combo->currentText(); }});
        // The activated signal comes from a user's choice and not from setCurrentIndex, so loading
        // the options does not run TextChosen.
        connect(combo, &QComboBox::activated, this,
                [this, id = line.text, member](int index) { TextChosen(id, *member, index); });
        connect(combo, &QComboBox::editTextChanged, this, [this] { Changed(ChangeShape::Notify); });
        QComboBox* where = MakeCombo(line.positionWord, line.position, positions);
        BindIndex(where, *line.where);
        grid->addWidget(new QLabel(Text(line.label), this), row, 0);
        grid->addWidget(combo, row, 1);
        grid->addWidget(new QLabel(Text(line.label + 1), this), row, 2);
        grid->addWidget(where, row, 3);
        ++row;
    }

    // Section titles: the template's first items, then the report type's.
    QStringList titles = {patterns.value(0), QStringLiteral("[TITLE]"), QStringLiteral("[KEY]")};
    QStringList headings = Items(RepStr::kHeadingStyles);
    // The type decides which placeholders make sense as titles. A family report gets five items:
    // the three common ones, the data type pattern and the reversed pair. The calendar replaces
    // the list instead of adding to it.
    switch (type) {
    case ReportType::kAncestor: case ReportType::kPedigree: case ReportType::kDescendant:
    case ReportType::kOutline: case ReportType::kFamily:
        titles << ofKey;
        if (type == ReportType::kFamily)
            titles << QStringLiteral("[KEY] [DATATYPE]");
        break;
    case ReportType::kCalendar:
        titles = QStringList{patterns.value(0), QStringLiteral("[MONTH]"), QStringLiteral("[MONTH]  [YEAR]")};
        {
            // The weekday names over the month grid, in their forms.
            const QStringList days = Items(RepStr::kWeekdays);
            QStringList shortDays, initials;
            for (const QString& day : days) {
                // A day called Monday gives "Mon" here and "M" in the initials. Both lists keep
                // the order of the full names, so the joined lines match the columns of the month
                // grid.
                shortDays << day.left(3);
                initials << day.left(1);
            }
            // The style is bound by index, so the order is part of the stored option: 0 keeps the
            // general first style, 1 and 2 are full names, 3 and 4 short names, 5 initials. The
            // even styles above 0 are in capitals.
            headings = QStringList{headings.value(0), days.join(u' '), days.join(u' ').toUpper(),
                shortDays.join(u' '), shortDays.join(u' ').toUpper(), initials.join(u' ')};
        }
        break;
    default:
        if (o.IsTypeGroupB())
            titles << QStringLiteral("[SUBTITLE]");
        break;
    }
    QComboBox* title = MakeCombo(u"sectionTitlesCombo", 1306, titles, true);
    BindRow({title, [title, &o] {
                 title->setCurrentIndex(-1);
                 title->setEditText(o.m_SectionTitlePattern);
             },
        {}, [title, &o] { o.m_SectionTitlePattern = title->currentText(); }});
    connect(title, &QComboBox::activated, this, [this, title](int index) {
        // The pattern is taken at once and the body sections follow it.
        options().m_SectionTitlePattern = index <= 0 ? QString() : title->itemText(index);
        // Choosing the first item has put its own wording in the edit field. The field is blanked
        // as well as the member, because the next store reads currentText and would take that
        // wording as a pattern.
        if (index <= 0)
            title->setEditText(QString());
        RepSectionList::PrepareSectionsWithoutPeople(options());
        NotifyViewChanged();
    });
    connect(title, &QComboBox::editTextChanged, this, [this] {
        // A typed pattern retitles the body sections at once.
        if (!TransferData(true))
            return;
        RepSectionList::PrepareSectionsWithoutPeople(options());
        NotifyViewChanged();
    });
    grid->addWidget(new QLabel(Text(6), this), row, 0);
    grid->addWidget(title, row++, 1, 1, 3);

    QComboBox* heading = MakeCombo(u"generationHeadingsCombo", 1296, headings);
    BindIndex(heading, o.m_GenerationHeadingStyle, ChangeShape::StoreReloadNotify);
    // The digits shown equal the item indexes, so outside the calendar the number read on screen
    // is the index that gets bound.
    QStringList framed = type == ReportType::kCalendar ? Items(RepStr::kMediaOn).mid(0, 2) : QStringList{
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    QComboBox* choice = MakeCombo(u"headingFramedCombo", 1297, framed);
    BindIndex(choice, o.m_GenerationHeadingChoice);
    // Both captions get ids because they are looked up later: 1801 for another wording just below,
    // 1802 for greying in LoadOptions.
    grid->addWidget(MakeLabel(u"generationHeadingsLabel", 1801, Text(type == ReportType::kCalendar ? 15 : 7)), row, 0);
    grid->addWidget(heading, row, 1);
    grid->addWidget(MakeLabel(u"headingFramedLabel", 1802, Text(type == ReportType::kCalendar ? 16 : 8)), row, 2);
    grid->addWidget(choice, row++, 3);
    // This replaces the caption chosen above, so it has to run after the label with id 1801 has
    // been made.
    if (o.IsTypeGroupB())
        control<QLabel>(1801)->setText(Text(17));
    QComboBox* alignment = MakeCombo(u"titleAlignmentCombo", 1302, positions);
    BindIndex(alignment, o.m_SectionTitleAlignment);
    grid->addWidget(new QLabel(Text(9), this), row, 0);
    grid->addWidget(alignment, row++, 1);

    const QList<CColorChooserButton*> ring = {
        MakeFont(u"sectionHeaderFontButton", 1301, o.m_SectionHeaderFont, 2, Text(10)),
        MakeFont(u"oddHeaderFontButton", 1292, o.m_OddHeaderFont, 2, Text(11)),
        MakeFont(u"evenHeaderFontButton", 1294, o.m_EvenHeaderFont, 2, Text(12)),
        MakeFont(u"generationHeadingFontButton", 1046, o.m_GenerationHeadingFont, 2, Text(13)),
        MakeFont(u"footerFontButton", 1299, o.m_FooterFont, 2, Text(14))};
    // The same list sets the order of the ring and of the buttons in the row below, so the two
    // cannot drift apart.
    MakeRing(ring);
    auto* fonts = new QHBoxLayout;
    for (CColorChooserButton* button : ring)
        fonts->addWidget(button);
    grid->addLayout(fonts, row, 0, 1, 4);
    // The empty row under the fonts takes the spare height, which keeps the rows above it together
    // at the top.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
}

void CRepHeadersPage::TextChosen(int id, QString& member, int index)
{
    auto* combo = control<QComboBox>(id);
    // Index 0 means "no text". Member and edit field are both emptied before Changed, because the
    // store copies the field into the member. For a higher index the combo already shows the
    // chosen pattern and the store picks it up.
    if (index <= 0) {
        member.clear();
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    Changed(ChangeShape::StoreReloadNotify);
}

void CRepHeadersPage::LoadOptions()
{
    const bool used = RepBodyPageRules::GenerationHeadingUsed(options().m_ReportType);
    // These are the heading style, its second choice, its font button and the second caption. The
    // first caption, 1801, is not among them and stays enabled.
    for (int id : {1296, 1297, 1046, 1802})
        control<QWidget>(id)->setEnabled(used);
    for (auto* button : findChildren<CColorChooserButton*>())
        button->update();
}

bool CRepHeadersPage::OnKillActive()
{
    // The base class goes first so that the sections are prepared from accepted options. If it
    // refuses, the refusal is passed on and the sections stay untouched.
    if (!CRepBodyPage::OnKillActive())
        return false;
    RepSectionList::PrepareSectionsWithoutPeople(options());
    return true;
}
