/*
 * Shows a few fields of the view's current source in a grid and writes them back. TransferData
 * does both directions: loading fills the widgets, saving copies them to the row, but only while
 * the row is being edited. The highlight box also tells the view at once when it is clicked,
 * without waiting for a save.
 */
#include "views/sources/SrcSettingsPage.h"

#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/SourcesSet.h"
#include "views/sources/SourcesView.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kSrcSettingsTemplateId = 1725;
enum : int {
    kStrSrcSettingsCaption = 43214,
    kStrShortName = 43226,
    kStrSrcSettingsStorage = 43227,
    kStrMedium = 43228,
    kStrSrcSettingsFlag = 43229,
    kStrHighlight = 43230,
    kStrSrcSettingsChanged = 43231,
    kStrSrcSettingsMedia = 43239,
};
// The bits the page owns; the text kind and the own-text bits stay.
constexpr int kKeptBits = 0x3F;

} // namespace

CSrcSettingsPage::CSrcSettingsPage(CSourcesView* view)
    : CMyPage(kSrcSettingsTemplateId, ResString(kStrSrcSettingsCaption))
    , m_view(view)
{
    auto* grid = new QGridLayout(this);
    shortNameEdit = new QLineEdit(this);
    NameControl(shortNameEdit, u"shortNameEdit", 1567);
    storageEdit = new QLineEdit(this);
    NameControl(storageEdit, u"storageEdit", 1568);
    mediumCombo = new QComboBox(this);
    NameControl(mediumCombo, u"mediumCombo", 1230);
    // Editable, because the medium is stored as text and need not be one of the listed choices.
    mediumCombo->setEditable(true);
    mediumCombo->addItems(ResString(kStrSrcSettingsMedia).split(QLatin1Char(';')));
    flagBox = new QCheckBox(ResString(kStrSrcSettingsFlag), this);
    NameControl(flagBox, u"flagBox", 1228);
    highlightBox = new QCheckBox(ResString(kStrHighlight), this);
    NameControl(highlightBox, u"highlightBox", 1593);
    changeDate = new QLabel(this);
    NameControl(changeDate, u"changeDateLabel", 1235);
    grid->addWidget(new QLabel(ResString(kStrShortName) + QLatin1Char(':'), this), 0, 0);
    grid->addWidget(shortNameEdit, 0, 1);
    grid->addWidget(new QLabel(ResString(kStrSrcSettingsStorage) + QLatin1Char(':'), this), 1, 0);
    grid->addWidget(storageEdit, 1, 1);
    grid->addWidget(new QLabel(ResString(kStrMedium) + QLatin1Char(':'), this), 2, 0);
    grid->addWidget(mediumCombo, 2, 1);
    grid->addWidget(flagBox, 3, 1);
    grid->addWidget(highlightBox, 4, 1);
    grid->addWidget(new QLabel(ResString(kStrSrcSettingsChanged) + QLatin1Char(':'), this), 5, 0);
    grid->addWidget(changeDate, 5, 1);
    grid->setColumnStretch(1, 1);
    // The empty row below the last field takes the spare height and keeps the fields together at
    // the top.
    grid->setRowStretch(6, 1);
    // clicked comes from the user's click and not from setChecked, so loading a record does not
    // call the view.
    connect(highlightBox, &QCheckBox::clicked, this, [this](bool on) { m_view->HighlightRecordNumber(on); });
}

void CSrcSettingsPage::UpdateSheetTab()
{
    SetTabMark(0);
    CMyPage::UpdateSheetTab();
}

bool CSrcSettingsPage::TransferData(bool save)
{
    CSourcesSet& source = *m_view->sources();
    if (!holdsData())
        return true;
    if (save) {
        // With no edit open there is nothing to write to, which counts as success.
        if (source.GetEditMode() == dbEditNone)
            return true;
        // Leaves a field that already holds the text unassigned.
        const auto store = [](QString& field, const QString& text) {
            if (field != text)
                field = text;
        };
        store(source.m_ShortName, shortNameEdit->text().trimmed());
        store(source.m_ExternalStorage, storageEdit->text().trimmed());
        store(source.m_MediaType, mediumCombo->currentText().trimmed());
        // The low six bits of the stored flags are carried over, all higher ones are dropped, and
        // the two boxes then add theirs. A stored 0x1C5 starts as 0x05, so a higher bit survives
        // only if one of the boxes sets it.
        const int flags = (LongOrZero(source.m_Flags) & kKeptBits) | (flagBox->isChecked() ? CSourcesSet::kUserFlag : 0)
            | (highlightBox->isChecked() ? CSourcesSet::kHighlighted : 0);
        // Null flags compare as 0, so a row without flags stays null while the result is 0.
        if (LongOrZero(source.m_Flags) != flags)
            source.m_Flags = flags;
        return true;
    }
    shortNameEdit->setText(source.m_ShortName);
    storageEdit->setText(source.m_ExternalStorage);
    // Sets the text itself rather than looking for a list item, so a medium outside the list shows
    // as stored.
    mediumCombo->setEditText(source.m_MediaType);
    flagBox->setChecked(source.HasFlag(CSourcesSet::kUserFlag));
    highlightBox->setChecked(source.HasFlag(CSourcesSet::kHighlighted));
    QString changed;
    // A source without a valid change date shows an empty label; the time is formatted through the
    // local buffer.
    changeDate->setText(source.m_ChangeDate.IsValid() ? FormatDateTime(changed, source.m_ChangeDate.ToDateTime(), true)
                                                      : QString());
    return true;
}
