// The media page.
#include "views/reports/RepBodyPages.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionLookups.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"
#include "ui/RecordPickService.h"
#include "ui/controls/ColorChooserButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace {

// The position counts, not the number: one less than it is the index of the media set. So 1488
// gives -1, the combined set of all kinds, 1875 gives set 0, and 1166 at the end gives 8. The
// object names and the texts follow the same order.
const int kMediaButtonIds[] = {1488, 1875, 1878, 1879, 1880, 1881, 1167, 1168, 1882, 1166};
const char16_t* const kMediaButtonWords[] = {u"allMediaRadio", u"keyPersonsMediaRadio", u"spousesMediaRadio",
    u"childrenMediaRadio", u"grandchildrenMediaRadio", u"othersMediaRadio", u"furtherMediaRadio", u"parentsMediaRadio",
    u"siblingsMediaRadio", u"titlePageMediaRadio"};

// The prompt lives in a function-local static, built empty on first use. While it is empty,
// PickTitlePicture turns to the record pick service.
CRepMediaPage::MediaPrompt& InstalledTitlePicturePrompt()
{
    static CRepMediaPage::MediaPrompt prompt;
    return prompt;
}

// The result may be null, so callers test it: without a database the page still works, but has no
// flag names and cannot look up a title picture.
DbDatabase* MediaPageDatabase(const CRepOptionsDoc& options)
{
    return options.m_pDatabaseDoc ? options.m_pDatabaseDoc->GetDatabase() : nullptr;
}

} // namespace

// Hands back the prompt that was installed before, so that a test can put it back afterwards.
CRepMediaPage::MediaPrompt CRepMediaPage::SetMediaPrompt(MediaPrompt prompt)
{
    return std::exchange(InstalledTitlePicturePrompt(), std::move(prompt));
}

CRepMediaPage::CRepMediaPage()
    : CRepBodyPage(1614, kMedia, RepStr::kMediaTexts)
{
}

// The set that the controls show and change. An index below 0 or past the end of the list gives
// m_combined, otherwise the reference goes straight into the doc's list. The rows call this anew
// each time and do not keep the reference, since the selected kind changes under them.
CRepMediaSet& CRepMediaPage::Edited()
{
    QList<CRepMediaSet>& sets = options().m_MediaSets;
    if (m_selected < 0 || m_selected >= sets.size())
        return m_combined;
    return sets[m_selected];
}

// One set of controls serves all the kinds of media: the radio buttons choose a set, and the rows
// read and write whatever Edited() returns at that moment. The picture mode, the once box, the
// title picture and the fonts belong to the report as a whole and are bound to the doc directly.
void CRepMediaPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    const int type = o.m_ReportType;
    auto* grid = new QGridLayout(this);
    const QStringList buttonTexts = Items(RepStr::kMediaKinds);
    QList<QRadioButton*> radios;
    for (int i = 0; i < 10; ++i)
        radios.append(MakeRadio(kMediaButtonWords[i], kMediaButtonIds[i], buttonTexts.value(i)));
    m_buttons = MakeGroup(radios);
    // Group ids are one ahead of the set index: id 0 becomes -1, id 3 becomes 2. The signal comes
    // only from clicks, so the setChecked in LoadOptions does not lead back into SelectIndex.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) { SelectIndex(id - 1); });
    auto* radioRow = new QGridLayout;
    for (int i = 0; i < radios.size(); ++i)
        radioRow->addWidget(radios[i], i / 5, i % 5);
    grid->addLayout(radioRow, 0, 0, 1, 4);
    // Which kinds the report type has.
    const auto hide = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            control<QWidget>(id)->hide();
    };
    if (type == ReportType::kPedigree) {
        const int ids[] = {1875, 1878, 1879, 1880, 1881, 1167};
        // A pedigree has numbered levels in place of the named kinds, so the six buttons share one
        // word and get the numbers 1 to 6.
        for (int i = 0; i < 6; ++i)
            control<QRadioButton>(ids[i])->setText(QStringLiteral("%1 %2").arg(ResString(542)).arg(i + 1));
        hide({1168, 1882});
    } else if (type == ReportType::kFamily) {
        hide({1168, 1882});
    } else if (type == ReportType::kOutline) {
        hide({1168, 1882, 1880, 1881});
    } else if (o.IsTypeGroupB()) {
        const QStringList kinds = Items(RepStr::kListMediaKinds);
        control<QRadioButton>(1875)->setText(kinds.value(0));
        control<QRadioButton>(1878)->setText(kinds.value(1));
        // The comparison relies on the numeric order of the report types, with the events list as
        // the one exception above the limit.
        if (type >= ReportType::kCorrespondenceList && type != ReportType::kEventsList) {
            control<QWidget>(1875)->setEnabled(false);
            control<QWidget>(1878)->setEnabled(false);
        }
        hide({1879, 1167, 1880, 1881, 1168, 1882});
    }
    // The combined set is a working copy made from the doc's sets. The page opens on set 0 and not
    // on the combined one.
    m_combined = RepBodyPageRules::CombinedMedia(o.m_MediaSets, type);
    m_selected = 0;

    // Each entry names the set's field through a member pointer, so one loop can build all eight
    // rows. The position appears twice, for 1196 and 1487, because the title page has a combo of
    // its own for it.
    const struct
    {
        const char16_t* word;
        int id, label;
        int CRepMediaSet::*member;
        int items;
        ChangeShape shape;
    } combos[] = {
        {u"picturesCombo", 1734, 0, &CRepMediaSet::m_MediaOn, RepStr::kMediaOn, ChangeShape::StoreReloadNotify},
        {u"mediaPlacementCombo", 1798, 1, &CRepMediaSet::m_MediaChoiceA, RepStr::kMediaOn, ChangeShape::Notify},
        {u"mediaCaptionCombo", 1199, 3, &CRepMediaSet::m_MediaChoiceB, RepStr::kMediaOn, ChangeShape::Notify},
        {u"mediaFrameCombo", 1200, 21, &CRepMediaSet::m_MediaChoiceC, RepStr::kMediaOn, ChangeShape::Notify},
        {u"mediaPositionCombo", 1196, 4, &CRepMediaSet::m_MediaPosition, RepStr::kMediaPositions,
            ChangeShape::StoreReloadNotify},
        {u"titlePagePositionCombo", 1487, 4, &CRepMediaSet::m_MediaPosition, RepStr::kMediaPositions,
            ChangeShape::Notify},
        {u"mediaModeCombo", 1061, 5, &CRepMediaSet::m_MediaMode, RepStr::kMediaModes, ChangeShape::StoreReloadNotify},
        {u"secondMediaModeCombo", 1062, 7, &CRepMediaSet::m_MediaModeB, RepStr::kMediaModes,
            ChangeShape::StoreReloadNotify}};
    int row = 1;
    for (const auto& c : combos) {
        QComboBox* combo = MakeCombo(c.word, c.id, Items(c.items));
        const auto member = c.member;
        const int id = c.id;
        // Both position combos load the same field, but only the visible one may store. Otherwise
        // the old value in the hidden combo could overwrite a fresh pick.
        BindRow({combo, [this, combo, member] { combo->setCurrentIndex(Edited().*member); }, {},
            [this, combo, member, id] {
                // The position is shown in one of its two combos, by the kind.
                if ((id == 1196 && m_selected == CRepMediaSet::kTitlePageIndex)
                    || (id == 1487 && m_selected != CRepMediaSet::kTitlePageIndex))
                    return;
                // A value that no item covers leaves the combo empty, with index -1. Nothing is
                // stored then, so the set keeps the value it had.
                if (combo->currentIndex() >= 0)
                    Edited().*member = combo->currentIndex();
            }});
        const ChangeShape shape = c.shape;
        connect(combo, &QComboBox::activated, this, [this, shape] { Changed(shape); });
        // The title page position takes no label and no row of its own: row has already moved to 6
        // after 1196, so row - 1 puts both combos into the same cell of row 5. LoadOptions shows
        // one of them at a time.
        if (id != 1487)
            grid->addWidget(new QLabel(Text(c.label), this), row, 0);
        grid->addWidget(combo, id == 1487 ? row - 1 : row, 1);
        if (id != 1487)
            ++row;
    }
    // The two sizes: hundredths of an inch shown in the user's unit.
    const std::pair<int, int CRepMediaSet::*> sizes[] = {{1729, &CRepMediaSet::m_MediaSize},
        {1730, &CRepMediaSet::m_MediaSizeB}};
    // The right-hand columns count their rows apart from the left-hand ones, so the two sides can
    // differ in length.
    int sizeRow = 1;
    for (const auto& [id, member] : sizes) {
        QLineEdit* edit = MakeEdit(id == 1729 ? u"mediaSizeEdit" : u"secondMediaSizeEdit", id, 80);
        const auto mem = member;
        BindRow({edit, [this, edit, mem] {
                     edit->setText(QString::number(RepBodyPageRules::MediaSizeShown(Edited().*mem, metric()), 'g', 6));
                 },
            [edit] {
                // An empty result means that the input is good, any other text is the message. A
                // blank edit passes, and the store function then reads it as 0.
                bool ok = false;
                edit->text().toDouble(&ok);
                return ok || edit->text().trimmed().isEmpty() ? QString() : ResString(RepStr::kNotANumber);
            },
            [this, edit, mem] {
                Edited().*mem = RepBodyPageRules::MediaSizeStored(edit->text().toDouble(), metric());
            }});
        connect(edit, &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
        grid->addWidget(new QLabel(Text(id == 1729 ? 2 : 8), this), sizeRow, 2);
        grid->addWidget(edit, sizeRow, 3);
        // The unit labels start out empty; LoadOptions fills them with the unit's name.
        grid->addWidget(MakeLabel(id == 1729 ? u"mediaSizeUnitLabel" : u"secondMediaSizeUnitLabel",
                            id == 1729 ? 1454 : 1455, QString()), sizeRow, 4);
        ++sizeRow;
    }
    QComboBox* flags = MakeCombo(u"mediaFlagCombo", 1799, {});
    // The blank first item carries -1, the value for no flag. Without a database it is the only
    // item.
    flags->addItem(QString(), -1);
    if (DbDatabase* db = MediaPageDatabase(o)) {
        for (const auto& [id, name] : RepMediaFlagChoices(*db))
            flags->addItem(name, id);
    }
    // findData gives -1 for an id that is not in the list, and the max turns that into item 0, the
    // blank one.
    BindRow({flags, [this, flags] { flags->setCurrentIndex(std::max(0, flags->findData(Edited().m_MediaSelect))); },
        {}, [this, flags] {
            Edited().m_MediaSelect = flags->currentIndex() >= 0 ? flags->currentData().toInt() : -1;
        }});
    connect(flags, &QComboBox::activated, this, [this] { Changed(ChangeShape::Notify); });
    // The delete key empties the choice.
    for (const QKeySequence& key : {QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)}) {
        auto* clear = new QShortcut(key, flags, this, &CRepMediaPage::ClearFlagChoice);
        // The widget context limits the keys to the moments when the combo itself has the focus,
        // so Delete and Backspace go on working in the page's edits.
        clear->setContext(Qt::WidgetShortcut);
    }
    grid->addWidget(new QLabel(Text(9), this), sizeRow, 2);
    grid->addWidget(flags, sizeRow++, 3);
    const std::pair<int, int CRepMediaSet::*> switches[] = {{1905, &CRepMediaSet::m_MediaFlag},
        {1919, &CRepMediaSet::m_MediaFlagB}};
    for (const auto& [id, member] : switches) {
        QCheckBox* box = MakeCheck(id == 1905 ? u"kindOnlyCheck" : u"furtherPicturesCheck", id,
                                   Text(id == 1905 ? 10 : 11));
        const auto mem = member;
        // A mixed value, which the combined set can hold, appears as a partly checked box. The
        // store function skips that state, so an untouched mixed switch stays mixed and is not
        // turned into 0 or 1.
        BindRow({box, [this, box, mem] {
                     const int value = Edited().*mem;
                     box->setTristate(value == Indeterminate::kFlag);
                     box->setCheckState(value == Indeterminate::kFlag ? Qt::PartiallyChecked
                                        : value                       ? Qt::Checked
                                                                      : Qt::Unchecked);
                 },
            {}, [this, box, mem] {
                if (box->checkState() != Qt::PartiallyChecked)
                    Edited().*mem = box->isChecked() ? 1 : 0;
            }});
        // A click never leaves a switch mixed: from mixed it turns off.
        connect(box, &QCheckBox::clicked, this, [this, box] {
            // Qt's own step from partly checked leads to checked, so the box is set to unchecked
            // by hand. With tristate off, later clicks go between on and off only. This has to
            // happen before Changed, which stores the box.
            if (box->isTristate()) {
                box->setTristate(false);
                box->setCheckState(Qt::Unchecked);
            }
            Changed(ChangeShape::StoreReloadNotify);
        });
        grid->addWidget(box, sizeRow++, 2, 1, 3);
    }
    QComboBox* mode = MakeCombo(u"pictureModeCombo", 1883, Items(RepStr::kPictureModes));
    BindIndex(mode, o.PictureMode(), ChangeShape::StoreReloadNotify);
    grid->addWidget(new QLabel(Text(12), this), row, 0);
    grid->addWidget(mode, row++, 1);
    QCheckBox* once = MakeCheck(u"pictureOnceCheck", 1728, Text(13));
    BindCheck(once, o.m_PicturesOnce);
    grid->addWidget(once, row++, 0, 1, 2);
    QLineEdit* title = MakeEdit(u"titlePictureEdit", 1694);
    BindRow({title, [title, &o] { title->setText(o.m_TitlePictureText); }, {}, [title, &o] {
                 // The typed name names the title picture; a name no record
                 // has keeps its text and no record.
                 const QString text = title->text().trimmed();
                 o.m_TitlePictureText = text;
                 DbDatabase* db = MediaPageDatabase(o);
                 if (text.isEmpty() || !db) {
                     o.m_TitlePictureId = 0;
                     return;
                 }
                 // The known id is tested before any search by name. If several records share a
                 // name, the one that was picked stays, as long as the text still matches it apart
                 // from case. Any other text drops the id and leads to the lookup below.
                 if (o.m_TitlePictureId > 0) {
                     const QString name = RepMediaName(*db, o.m_TitlePictureId);
                     if (name.compare(text, Qt::CaseInsensitive) != 0)
                         o.m_TitlePictureId = 0;
                 }
                 if (o.m_TitlePictureId == 0)
                     o.m_TitlePictureId = RepMediaNamed(*db, text);
             }});
    connect(title, &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
    QPushButton* pick = MakeButton(u"pickTitlePictureButton", kPickTitle, Text(18));
    connect(pick, &QPushButton::clicked, this, [this] { PickTitlePicture(); });
    grid->addWidget(MakeLabel(u"titlePictureLabel", 2307, Text(14)), row, 0);
    grid->addWidget(title, row, 1, 1, 2);
    grid->addWidget(pick, row++, 3);
    CColorChooserButton* titleFont = MakeFont(u"pictureTitleFontButton", 1727, o.PictureTitleFont(), 0, Text(15));
    CColorChooserButton* caption = MakeFont(u"captionFontButton", 1402, o.CaptionFont(), 0, Text(16));
    MakeRing({titleFont, caption});
    QPushButton* reset = MakeButton(u"mediaDefaultsButton", kReset, Text(17));
    connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(titleFont);
    bottom->addWidget(caption);
    bottom->addStretch(1);
    bottom->addWidget(reset);
    // The left side ends at row 11 and the right side at row 6, so the larger one puts the bottom
    // line below both, and the stretch goes into the row after it.
    grid->addLayout(bottom, std::max(row, sizeRow), 0, 1, 5);
    grid->setRowStretch(std::max(row, sizeRow) + 1, 1);
}

// The transfer has to come before m_selected changes, because the rows store into the set that
// m_selected names; the other way round the old kind's values would land in the new one. Input
// that fails the check stops the switch. The combined set is built afresh, since single sets may
// have been edited since it was last made.
void CRepMediaPage::SelectIndex(int index)
{
    if (!TransferData(true))
        return;
    m_selected = index;
    if (index < 0)
        m_combined = RepBodyPageRules::CombinedMedia(options().m_MediaSets, options().m_ReportType);
    TransferData(false);
}

// Stores first, so that the reload at the end does not throw away input in other controls. Only
// the edited set gets defaults; the title picture and the fonts stay. With all kinds selected the
// defaults go into m_combined, and StoreOptions carries them to the sets with the next store.
void CRepMediaPage::Reset()
{
    if (!TransferData(true))
        return;
    Edited().SetDefaults(options().m_ReportType, m_selected < 0 ? -1 : m_selected);
    NotifyViewChanged();
    TransferData(false);
}

void CRepMediaPage::PickTitlePicture()
{
    int id = 0;
    if (InstalledTitlePicturePrompt()) {
        id = InstalledTitlePicturePrompt()();
    } else if (CRecordPickService* pickers = GetRecordPickService()) {
        RecordPickRequest request;
        request.doc = options().m_pDatabaseDoc;
        request.typeCode = kViewMedia;
        request.parent = this;
        // Only a result of 1 counts as a pick. Any other sets the id to 0, which the test below
        // treats as no choice, so the title picture stays as it was.
        if (pickers->PickRecord(request, id) != 1)
            id = 0;
    }
    DbDatabase* db = MediaPageDatabase(options());
    if (id <= 0 || !db)
        return;
    const QString name = RepMediaName(*db, id);
    // setText does not raise textEdited, so the doc is set and the change reported by hand. With
    // text and id set together, the next store finds the name matching and keeps the id.
    control<QLineEdit>(1694)->setText(name);
    options().m_TitlePictureText = name;
    options().m_TitlePictureId = id;
    NotifyViewChanged();
}

// The rows write a single set straight into the doc, but the combined one only into m_combined.
// This step passes it on to the sets, so it depends on the rows having stored before.
void CRepMediaPage::StoreOptions()
{
    if (m_selected < 0)
        RepBodyPageRules::ApplyCombinedMedia(options().m_MediaSets, m_combined, options().m_ReportType);
}

// Brings the page in line with m_selected: the marked button, the units, the one position combo
// that applies, and the enabling for the set that is shown.
void CRepMediaPage::LoadOptions()
{
    if (QAbstractButton* b = m_buttons->button(m_selected + 1))
        b->setChecked(true);
    for (int id : {1454, 1455})
        control<QLabel>(id)->setText(UnitName());
    const bool title = m_selected == CRepMediaSet::kTitlePageIndex;
    control<QWidget>(1487)->setVisible(title);
    control<QWidget>(1196)->setVisible(!title);
    Enable();
    for (auto* button : findChildren<CColorChooserButton*>())
        button->update();
}

// The rules see the doc, the edited set and its index, so the result can differ from kind to kind.
// This is why the combos and boxes that affect it reload the page when they change.
void CRepMediaPage::Enable()
{
    const CRepOptionsDoc& o = options();
    const RepBodyPageRules::MediaEnabling e = RepBodyPageRules::MediaEnablingOf(o, Edited(), m_selected);
    control<QWidget>(1734)->setEnabled(e.mediaOn);
    control<QWidget>(1728)->setEnabled(e.picturesOnce);
    for (int id : {1061, 1062, 1919})
        control<QWidget>(id)->setEnabled(e.modes);
    control<QWidget>(1729)->setEnabled(e.size);
    control<QWidget>(1454)->setEnabled(e.size);
    control<QWidget>(1730)->setEnabled(e.sizeB);
    control<QWidget>(1455)->setEnabled(e.sizeB);
    for (int id : {1200, 1196, 1199, 1798, 1799, 1487})
        control<QWidget>(id)->setEnabled(e.choices);
    control<QWidget>(1905)->setEnabled(e.flag);
    // The cast gives the braced list a single element type, which the loop needs to deduce it.
    for (int id : {1694, int(kPickTitle), 2307})
        control<QWidget>(id)->setEnabled(e.titlePicture);
    if (o.m_ReportType == ReportType::kPedigree) {
        control<QWidget>(1168)->setEnabled(o.m_PedigreeChoice > 4);
        control<QWidget>(1882)->setEnabled(o.m_PedigreeChoice > 5);
    }
}

// The title page switch is set on the front page, so its button here is brought up to date each
// time this page is shown.
bool CRepMediaPage::OnSetActive()
{
    control<QWidget>(kTitleButton)->setEnabled(options().m_TitlePageOn != 0);
    if (options().IsTypeGroupB())
        control<QWidget>(1878)->setEnabled(options().m_Variant1 != 0);
    return CRepBodyPage::OnSetActive();
}

// m_combined is a copy and would still hold the values of the former options. The single sets need
// no such step, as Edited() reads them from the doc.
void CRepMediaPage::OptionsReplaced()
{
    m_combined = RepBodyPageRules::CombinedMedia(options().m_MediaSets, options().m_ReportType);
}

// Stops when the blank item is already chosen, so that no change is reported for nothing. Changed
// is called by hand because setCurrentIndex does not raise activated.
void CRepMediaPage::ClearFlagChoice()
{
    auto* flags = control<QComboBox>(1799);
    if (!flags || flags->currentIndex() <= 0)
        return;
    flags->setCurrentIndex(0);
    Changed(ChangeShape::Notify);
}
