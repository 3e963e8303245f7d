// The calendar content and calendar pictures pages.
#include "views/reports/RepBodyPages.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionLookups.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSectionList.h"
#include "reportdefs/ReportOptionStrings.h"
#include "ui/RecordPickService.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/list/MyListCtrl.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <tuple>

namespace {

// One prompt shared by the calendar picture pages. It is empty until SetMediaPrompt installs one,
// and ResolvePicture then turns to the record pick service.
CRepCalMediaPage::MediaPrompt& InstalledCalendarPicturePrompt()
{
    static CRepCalMediaPage::MediaPrompt prompt;
    return prompt;
}

} // namespace

// --- Calendar content ------------------------------------------------------------

CRepCalContentPage::CRepCalContentPage()
    : CRepBodyPage(1671, kCalendar, RepStr::kCalendarTexts)
{
}

// Builds the grid from top to bottom and ties each control to its option. The rows keep references
// into the options object, so that object must outlive the page's use of them.
void CRepCalContentPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    auto* grid = new QGridLayout(this);
    // A year is shown without a thousands separator.
    QLineEdit* year = MakeEdit(u"yearEdit", 1980, 80);
    // Accepts whole years from 1 to 9999: " 2024 " passes, while "2,024" and "0" do not. The value
    // is overwritten even on failure, so callers must look at the result before using it.
    const auto parseYear = [year](int& value) {
        bool ok = false;
        value = year->text().trimmed().toInt(&ok);
        return ok && value >= 1 && value <= 9999;
    };
    // The three functions load, check and store. The check answers with an empty text for a valid
    // year, and the store parses again so that a bad year leaves the option as it was.
    BindRow({year, [year, &o] { year->setText(QString::number(o.m_CalendarYear)); },
        [parseYear] {
            int value = 0;
            return parseYear(value) ? QString() : ResString(RepStr::kNotANumber);
        },
        [parseYear, &o] {
            int value = 0;
            if (parseYear(value))
                o.m_CalendarYear = value;
        }});
    connect(year, &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
    grid->addWidget(new QLabel(Text(0), this), 0, 0);
    grid->addWidget(year, 0, 1);
    const struct
    {
        // The items field is the string holding the combo's entries, and label is the place of its
        // caption in the page's texts.
        const char16_t* word;
        int id, items, label;
        int* member;
    } combos[] = {{u"firstWeekdayCombo", 1063, RepStr::kWeekdays, 1, &o.m_FirstWeekday},
        {u"monthsCombo", 1061, RepStr::kCalendarMonths, 2, &o.m_CalendarMonth},
        {u"weekRowsCombo", 1062, RepStr::kWeekRows, 3, &o.m_WeekRowLayout}};
    int row = 1;
    for (const auto& c : combos) {
        QComboBox* combo = MakeCombo(c.word, c.id, Items(c.items));
        BindIndex(combo, *c.member);
        grid->addWidget(new QLabel(Text(c.label), this), row, 0);
        grid->addWidget(combo, row++, 1);
    }
    QCheckBox* birthdays = MakeCheck(u"birthdaysCheck", 1981, Text(4));
    // The reload lets LoadOptions enable or disable the annotation choices that depend on this
    // box.
    BindCheck(birthdays, o.m_ShowBirthdays, ChangeShape::StoreReloadNotify);
    grid->addWidget(birthdays, row++, 0, 1, 2);
    QList<QRadioButton*> annotation = {MakeRadio(u"noBirthdayAnnotationRadio", 1990, Text(5)),
        MakeRadio(u"birthYearRadio", 1988, Text(6)), MakeRadio(u"ageRadio", 1989, Text(7))};
    // The stored value is the place in the list, not the control number: 0 for no annotation, 1
    // for the birth year, 2 for the age. Reordering the list would change the meaning of saved
    // options.
    BindChoice(MakeGroup(annotation), o.m_BirthdayAnnotation, ChangeShape::StoreReloadNotify);
    auto* annotationRow = new QHBoxLayout;
    for (QRadioButton* b : annotation)
        annotationRow->addWidget(b);
    grid->addLayout(annotationRow, row++, 0, 1, 3);
    QLineEdit* limit = MakeEdit(u"ageLimitEdit", 1983, 60);
    BindNumber(limit, o.m_AgeLimit, 0, 999);
    grid->addWidget(new QLabel(Text(8), this), row, 0);
    grid->addWidget(limit, row++, 1);
    QCheckBox* anniversaries = MakeCheck(u"anniversariesCheck", 1984, Text(9));
    BindCheck(anniversaries, o.m_ShowAnniversaries, ChangeShape::StoreReloadNotify);
    grid->addWidget(anniversaries, row++, 0, 1, 2);
    QRadioButton* none = MakeRadio(u"noAnniversaryAnnotationRadio", 1992, Text(11));
    QRadioButton* marriageYear = MakeRadio(u"marriageYearRadio", 1991, Text(10));
    // Again the list order decides the stored value: 0 for none, 1 for the marriage year, although
    // their texts stand the other way round.
    BindChoice(MakeGroup({none, marriageYear}), o.m_AnniversaryAnnotation);
    grid->addWidget(none, row, 0);
    grid->addWidget(marriageYear, row++, 1);
    const std::tuple<const char16_t*, int, int*> switches[] = {{u"livingOnlyCheck", 1711, &o.ContentSwitch(2)},
        {u"deceasedCheck", 1710, &o.ContentSwitch(1)}, {u"addNotesCheck", 1887, &o.ContentSwitch(3)},
        {u"relativesNamesCheck", 1824, &o.m_NarrativeSwitch[0]},
        {u"givenNamesOnlyCheck", 1825, &o.m_NarrativeSwitch[2]}};
    // The five boxes take texts 12 to 16 in table order, and 17 belongs to the defaults button. A
    // switch added or moved in the table needs the same change in the text string.
    int text = 12;
    for (const auto& [word, id, member] : switches) {
        QCheckBox* box = MakeCheck(word, id, Text(text++));
        BindCheck(box, *member);
        grid->addWidget(box, row++, 0, 1, 3);
    }
    QPushButton* defaults = MakeButton(u"calendarDefaultsButton", 1165, Text(17));
    connect(defaults, &QPushButton::clicked, this, [this] { Defaults(); });
    grid->addWidget(defaults, row++, 0);
    // The empty row after the last control takes the spare height, which keeps the others together
    // at the top.
    grid->setRowStretch(row, 1);
}

void CRepCalContentPage::LoadOptions()
{
    // The states come from the controls, not from the options. The rows must therefore be loaded
    // before this runs, and Defaults can call it before anything is stored.
    const auto checked = [this](int id) { return control<QCheckBox>(id)->isChecked(); };
    const bool birthdays = checked(1981);
    for (int id : {1990, 1988, 1989})
        control<QWidget>(id)->setEnabled(birthdays);
    // The age limit needs both the birthdays and the age annotation: with birthdays on but the
    // birth year chosen it stays disabled.
    control<QWidget>(1983)->setEnabled(birthdays && control<QRadioButton>(1989)->isChecked());
    for (int id : {1992, 1991})
        control<QWidget>(id)->setEnabled(checked(1984));
}

void CRepCalContentPage::Defaults()
{
    // The page shows the defaults; the options take them at the next store.
    control<QLineEdit>(1980)->setText(QString::number(QDate::currentDate().year()));
    for (int id : {1063, 1061, 1062})
        control<QComboBox>(id)->setCurrentIndex(0);
    control<QCheckBox>(1981)->setChecked(true);
    control<QRadioButton>(1988)->setChecked(true);
    control<QLineEdit>(1983)->setText(QStringLiteral("100"));
    control<QCheckBox>(1984)->setChecked(false);
    control<QRadioButton>(1991)->setChecked(true);
    for (int id : {1711, 1710, 1887, 1824, 1825})
        control<QCheckBox>(id)->setChecked(false);
    // Only brings the enabled states in line with the controls just set: the birthday annotations
    // become available, the age limit is disabled because the birth year is chosen, and the
    // anniversary choices are disabled with their box.
    LoadOptions();
}

bool CRepCalContentPage::OnKillActive()
{
    // The base class goes first; if it refuses to leave the page, the sections must not be
    // prepared.
    if (!CRepBodyPage::OnKillActive())
        return false;
    // The month sections follow the year and the month chosen.
    RepSectionList::PrepareSectionsWithoutPeople(options());
    return true;
}

// --- Calendar pictures ------------------------------------------------------------

CRepCalMediaPage::MediaPrompt CRepCalMediaPage::SetMediaPrompt(MediaPrompt prompt)
{
    // The previous prompt is returned, so a caller that replaces it for a while can put it back.
    return std::exchange(InstalledCalendarPicturePrompt(), std::move(prompt));
}

CRepCalMediaPage::CRepCalMediaPage()
    : CRepBodyPage(1672, kCalendarMedia, RepStr::kCalendarPictureTexts)
{
}

void CRepCalMediaPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    auto* grid = new QGridLayout(this);
    m_table = new QTableWidget(CRepOptionsDoc::kCalendarPictureCount, 2, this);
    NameControl(m_table, u"monthPicturesTable", kList);
    m_table->setHorizontalHeaderLabels({Text(0), Text(1)});
    m_table->verticalHeader()->hide();
    // The columns keep the widths the user gave them, in the preferences'
    // column-width table shared with the program's lists (the widths set
    // here are not stored: the header is watched only after).
    for (const auto& [column, slot, width] : {std::tuple{0, int(kMonthWidthSlot), 150}, std::tuple{1, int(kPictureWidthSlot), 350}}) {
        // A stored width of zero or less counts as none, and the column gets its default of 150 or
        // 350.
        const int saved = CMyListCtrl::GetSlotWidth(slot);
        m_table->setColumnWidth(column, saved > 0 ? saved : width);
    }
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // A section being hidden reports zero width, which must not replace the width the user
        // chose.
        if (width <= 0)
            return;
        CMyListCtrl::SetSlotWidth(column == 0 ? int(kMonthWidthSlot) : int(kPictureWidthSlot), width);
    });
    grid->addWidget(m_table, 0, 0, 1, 4);
    BindRow({m_table, [this] {
                 QStringList& texts = options().m_CalendarPictureTexts;
                 // A shorter list is padded with empty texts, so that texts[row] below stays
                 // within range.
                 while (texts.size() < CRepOptionsDoc::kCalendarPictureCount)
                     texts.append(QString());
                 const QStringList months = Items(RepStr::kCalendarMonths);
                 // Filling the cells raises cellChanged as typing does. The flag keeps the handler
                 // below from taking the load for user edits, which could open the picker.
                 m_filling = true;
                 for (int row = 0; row < CRepOptionsDoc::kCalendarPictureCount; ++row) {
                     // Row 0 is the title picture with a text of its own. Row 1 takes entry 1 of
                     // the month string, so entry 0 of that string is not used here.
                     auto* name = new QTableWidgetItem(row == 0 ? Text(2) : months.value(row));
                     // Without the editable flag the names can be selected but not typed over.
                     name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                     m_table->setItem(row, 0, name);
                     m_table->setItem(row, 1, new QTableWidgetItem(texts[row]));
                 }
                 m_filling = false;
             },
        {}, [this] {
            QStringList& texts = options().m_CalendarPictureTexts;
            // Rebuilt whole, so the list ends with exactly one text per table row, empty where a
            // cell has no item.
            texts.clear();
            for (int row = 0; row < CRepOptionsDoc::kCalendarPictureCount; ++row)
                texts.append(m_table->item(row, 1) ? m_table->item(row, 1)->text() : QString());
        }});
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (m_filling || column != 1)
            return;
        EditCell(row, m_table->item(row, 1)->text());
    });
    // The column is ignored, so a double click on the month's name opens the picker as well.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { BrowseCell(row); });

    QComboBox* mode = MakeCombo(u"pictureModeCombo", 1883, Items(RepStr::kPictureModes));
    // LoadOptions enables the picture choices by the stored mode, so the mode has to be stored
    // before the page reloads.
    BindIndex(mode, o.PictureMode(), ChangeShape::StoreReloadNotify);
    grid->addWidget(new QLabel(ResString(RepStr::kMediaTexts, 0, 12), this), 1, 0);
    grid->addWidget(mode, 1, 1);
    // The pictures' choices live in the first media selection, which a
    // revert or reset replaces: the rows reach it afresh every time.
    const auto first = [this]() -> CRepMediaSet& {
        QList<CRepMediaSet>& sets = options().m_MediaSets;
        // An empty list gets a default set, because first() must not be called on an empty list.
        if (sets.isEmpty())
            sets.append(CRepMediaSet());
        return sets.first();
    };
    QComboBox* choiceC = MakeCombo(u"calendarCaptionCombo", 1985, Items(RepStr::kMediaOn));
    QComboBox* choiceB = MakeCombo(u"calendarPositionCombo", 1984, Items(RepStr::kMediaOn));
    for (const auto& [combo, member] : {std::pair{choiceC, &CRepMediaSet::m_MediaChoiceC},
             std::pair{choiceB, &CRepMediaSet::m_MediaChoiceB}}) {
        // The row keeps a pointer to the member, not the address of a value, and applies it to
        // whichever set is first at that moment.
        BindRow({combo, [combo, member, first] { combo->setCurrentIndex(first().*member); }, {},
            [combo, member, first] {
                // Index -1 means nothing is chosen; the stored value is then kept.
                if (combo->currentIndex() >= 0)
                    first().*member = combo->currentIndex();
            }});
        // This signal comes from the user's choice only, so setting the index during a load is not
        // reported as a change.
        connect(combo, &QComboBox::activated, this, [this] { Changed(ChangeShape::Notify); });
    }
    QCheckBox* flagB = MakeCheck(u"furtherPicturesCheck", 1919, ResString(RepStr::kMediaTexts, 0, 11));
    // Only 1 shows as checked. Any other stored value loads as unchecked and becomes 0 at the next
    // store.
    BindRow({flagB, [flagB, first] { flagB->setChecked(first().m_MediaFlagB == 1); }, {},
        [flagB, first] { first().m_MediaFlagB = flagB->isChecked() ? 1 : 0; }});
    connect(flagB, &QCheckBox::clicked, this, [this] { Changed(ChangeShape::Notify); });
    grid->addWidget(new QLabel(ResString(RepStr::kMediaTexts, 0, 3), this), 2, 0);
    grid->addWidget(choiceC, 2, 1);
    grid->addWidget(new QLabel(ResString(RepStr::kMediaTexts, 0, 4), this), 3, 0);
    grid->addWidget(choiceB, 3, 1);
    grid->addWidget(flagB, 4, 0, 1, 2);
    CColorChooserButton* titleFont = MakeFont(u"pictureTitleFontButton", 1727, o.PictureTitleFont(), 0,
                                              ResString(RepStr::kMediaTexts, 0, 15));
    CColorChooserButton* caption = MakeFont(u"captionFontButton", 1402, o.CaptionFont(), 0,
                                            ResString(RepStr::kMediaTexts, 0, 16));
    // With two buttons each names the other as its successor.
    MakeRing({titleFont, caption});
    grid->addWidget(titleFont, 1, 2);
    grid->addWidget(caption, 2, 2);
    QPushButton* defaults = MakeButton(u"calendarPicturesDefaultsButton", 1165,
                                       ResString(RepStr::kCalendarTexts, 0, 17));
    connect(defaults, &QPushButton::clicked, this, [this] { Defaults(); });
    grid->addWidget(defaults, 4, 3);
}

void CRepCalMediaPage::LoadOptions()
{
    // Goes by the stored mode, unlike the calendar content page, which reads its controls. Mode 0
    // disables the picture choices.
    const bool pictures = options().PictureMode() != 0;
    for (int id : {1985, 1984, 1919})
        control<QWidget>(id)->setEnabled(pictures);
}

// The rows bound above write their own values, which leaves nothing to store here.
void CRepCalMediaPage::StoreOptions() {}

// Tries the text as a file path first. The picker opens when it is forced or when the text names
// no existing file, and gets the trimmed text to start from. A path taken directly leaves chosen
// at 0; only a picked record sets it.
QString CRepCalMediaPage::ResolvePicture(const QString& text, bool forcePicker, int& chosen)
{
    chosen = 0;
    QString path = text.trimmed();
    if (forcePicker || path.isEmpty() || !QFileInfo(path).isFile()) {
        int id = 0;
        // An installed prompt takes precedence over the program's pick service. With neither, the
        // id stays 0 and the result is empty.
        if (InstalledCalendarPicturePrompt()) {
            id = InstalledCalendarPicturePrompt()(path);
        } else if (CRecordPickService* pickers = GetRecordPickService()) {
            RecordPickRequest request;
            request.doc = options().m_pDatabaseDoc;
            request.typeCode = kViewMedia;
            request.text = path;
            request.parent = this;
            // Only a result of 1 counts as a pick; any id left by another outcome is dropped.
            if (pickers->PickRecord(request, id) != 1)
                id = 0;
        }
        // The text has been replaced by the pick from here on; without a record the path stays
        // empty and the function returns an empty text.
        path.clear();
        CTamrixDoc* database = options().m_pDatabaseDoc;
        if (id > 0 && database && database->GetDatabase()) {
            const QString file = RepMediaFileName(*database->GetDatabase(), id);
            path = database->ResolveFilePath(file);
            chosen = id;
        }
    }
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    // Needed although typed paths were tested above: the path of a picked record has not been
    // looked at yet, and its file may be gone.
    if (!info.isFile())
        return QString();
    if (!info.isReadable()) {
        // A picture the report could not read later is refused now.
        ErrorBox(ResString(RepStr::kFileUnreadable), info.absoluteFilePath());
        return QString();
    }
    return info.absoluteFilePath();
}

void CRepCalMediaPage::EditCell(int row, const QString& text)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    int chosen = 0;
    // Blank text clears the cell. It must not reach ResolvePicture, which would open the picker
    // for it.
    const QString resolved = text.trimmed().isEmpty() ? QString() : ResolvePicture(text, false, chosen);
    // Only the title row keeps a record id. A typed path or a blank cell gives 0, which also drops
    // the id of an earlier pick.
    if (row == 0)
        options().m_TitlePictureId = chosen;
    // Setting the text raises cellChanged, whose handler would call EditCell again for the same
    // cell.
    m_filling = true;
    m_table->item(row, 1)->setText(resolved);
    m_filling = false;
    NotifyViewChanged();
}

void CRepCalMediaPage::BrowseCell(int row)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    int chosen = 0;
    // The picker is forced, so a cell that already holds a valid file can still be given another.
    const QString resolved = ResolvePicture(m_table->item(row, 1)->text(), true, chosen);
    if (row == 0)
        options().m_TitlePictureId = chosen;
    m_filling = true;
    m_table->item(row, 1)->setText(resolved);
    m_filling = false;
    NotifyViewChanged();
}

void CRepCalMediaPage::Defaults()
{
    // When the store is refused, page and options both stay as they are.
    if (!TransferData(true))
        return;
    control<QComboBox>(1883)->setCurrentIndex(1);
    control<QComboBox>(1985)->setCurrentIndex(0);
    control<QComboBox>(1984)->setCurrentIndex(0);
    control<QCheckBox>(1919)->setChecked(true);
    // The picture texts are emptied in the options here and in the table below, so the two agree
    // at once. The combos and the check box are set on the page only.
    QStringList& texts = options().m_CalendarPictureTexts;
    texts.clear();
    for (int i = 0; i < CRepOptionsDoc::kCalendarPictureCount; ++i)
        texts.append(QString());
    m_filling = true;
    for (int row = 0; row < m_table->rowCount(); ++row)
        m_table->item(row, 1)->setText(QString());
    m_filling = false;
    // Enabled directly rather than through LoadOptions, which goes by the stored picture mode;
    // that may still be 0 here, although the combo now shows entry 1.
    for (int id : {1985, 1984, 1919})
        control<QWidget>(id)->setEnabled(true);
}
