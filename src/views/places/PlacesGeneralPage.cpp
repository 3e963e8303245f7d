/*
 * Shows the place row the view is editing and takes typed changes back in two stages. TransferData
 * fills the controls from the view's place recordset, or hands over to TakeTypedPlace, which
 * assigns the row's fields and keeps the typed names aside. WriteTypedPlace then writes those
 * names, which live in a recordset of their own and need the place's id. m_namesDue joins the
 * stages: a take sets it, and it falls once the names are written or the controls are filled
 * afresh.
 */
#include "views/places/PlacesGeneralPage.h"

#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ResearchSet.h"
#include "places/PlaceLevels.h"
#include "ui/controls/LatLongEdit.h"
#include "ui/controls/MyEdit.h"
#include "views/places/PlacesNamesPage.h"
#include "views/places/PlacesView.h"
#include "views/places/ResearchStatusButton.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

constexpr int kPlacesGeneralTemplateId = 1626;
enum : int {
    kStrPlacesGeneralCaption = 42800,
    kStrPlacesGeneralLevels = 41566,
    kStrPlacesGeneralSiteTypes = 41569,
    kStrPlacesGeneralName = 42801,
    kStrPlacesGeneralLevel = 42802,
    kStrPlacesGeneralType = 42803,
    kStrLatitude = 42804,
    kStrLongitude = 42805,
    kStrPlacesGeneralDate = 42806,
    kStrPlacesGeneralPostal = 42807,
    kStrPlacesGeneralHistorical = 42808,
    kStrPlacesGeneralDefault = 42809,
    kStrWellknown = 42810,
    kStrPlacesGeneralParent = 42846,
    kStrPlacesGeneralHasResearch = 2160,
    kStrPlacesGeneralNoResearch = 41882,
};

// Research targets of places.
constexpr int kPlaceTargets = 2;

// A null field counts as 0: assigning 0 to it is no change.
void SetLongIfChanged(qint32& field, int value)
{
    // With a null field, value 0 returns here and leaves the null stored; with 12 in the field, 0
    // is assigned; with 0 in the field, NO_VALUE is assigned and makes it null.
    if (field == value || (value == 0 && LongOrZero(field) == 0) || (value == NO_VALUE && field == NO_VALUE))
        return;
    field = value;
}

QLabel* PlaceLabel(int id, QWidget* parent)
{
    return new QLabel(ResString(id) + QLatin1Char(':'), parent);
}

} // namespace

CPlacesGeneralPage::CPlacesGeneralPage(CPlacesView* view)
    : CMediaPage(kPlacesGeneralTemplateId, ResString(kStrPlacesGeneralCaption))
    , m_view(view)
{
    SetRefType(QStringLiteral("P"));
    QWidget* area = contentArea();
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    nameEdit = new QLineEdit(area);
    NameControl(nameEdit, u"nameEdit", 1836);
    parentEdit = new CMyEdit(area);
    NameControl(parentEdit, u"parentEdit", 1837);
    parentEdit->SetLinkType(kPlaceParentLink);
    levelCombo = new QComboBox(area);
    NameControl(levelCombo, u"levelCombo", 1835);
    typeCombo = new QComboBox(area);
    NameControl(typeCombo, u"typeCombo", 1838);
    typeLabel = PlaceLabel(kStrPlacesGeneralType, area);
    NameControl(typeLabel, u"typeLabel", 1860);
    latitudeEdit = new CLatLongEdit(area);
    NameControl(latitudeEdit, u"latitudeEdit", 1244);
    longitudeEdit = new CLatLongEdit(area);
    NameControl(longitudeEdit, u"longitudeEdit", 1245);
    longitudeEdit->SetKind(1);
    dateEdit = new QLineEdit(area);
    NameControl(dateEdit, u"dateEdit", 1085);
    postalEdit = new QLineEdit(area);
    NameControl(postalEdit, u"postalEdit", 1086);
    historicalCheck = new QCheckBox(ResString(kStrPlacesGeneralHistorical), area);
    NameControl(historicalCheck, u"historicalCheck", 1848);
    defaultCheck = new QCheckBox(ResString(kStrPlacesGeneralDefault), area);
    NameControl(defaultCheck, u"defaultCheck", 1847);
    wellknownCheck = new QCheckBox(ResString(kStrWellknown), area);
    NameControl(wellknownCheck, u"wellknownCheck", 1849);
    changeDate = new QLabel(area);
    NameControl(changeDate, u"changeDateLabel", 1235);
    researchButton = new CResearchStatusButton(area);
    NameControl(researchButton, u"researchButton", 1940);

    grid->addWidget(PlaceLabel(kStrPlacesGeneralName, area), 0, 0);
    grid->addWidget(nameEdit, 0, 1, 1, 3);
    grid->addWidget(PlaceLabel(kStrPlacesGeneralParent, area), 8, 0);
    grid->addWidget(parentEdit, 8, 1, 1, 3);
    grid->addWidget(PlaceLabel(kStrPlacesGeneralLevel, area), 1, 0);
    grid->addWidget(levelCombo, 1, 1);
    grid->addWidget(typeLabel, 1, 2);
    grid->addWidget(typeCombo, 1, 3);
    grid->addWidget(PlaceLabel(kStrLatitude, area), 2, 0);
    grid->addWidget(latitudeEdit, 2, 1);
    grid->addWidget(PlaceLabel(kStrLongitude, area), 2, 2);
    grid->addWidget(longitudeEdit, 2, 3);
    grid->addWidget(PlaceLabel(kStrPlacesGeneralDate, area), 3, 0);
    grid->addWidget(dateEdit, 3, 1, 1, 3);
    grid->addWidget(PlaceLabel(kStrPlacesGeneralPostal, area), 4, 0);
    grid->addWidget(postalEdit, 4, 1, 1, 3);
    grid->addWidget(historicalCheck, 5, 1);
    grid->addWidget(defaultCheck, 5, 2);
    grid->addWidget(wellknownCheck, 5, 3);
    grid->addWidget(researchButton, 6, 0, Qt::AlignLeft);
    grid->addWidget(changeDate, 6, 3, Qt::AlignRight);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // activated comes only from the user's choice, so setCurrentIndex in TransferData does not
    // lead back into OnLevelChosen.
    connect(levelCombo, &QComboBox::activated, this, &CPlacesGeneralPage::OnLevelChosen);
    connect(researchButton, &QAbstractButton::clicked, this, [this] {
        if (const int placeId = m_view->GetShownID(); placeId > 0)
            m_view->OpenResearch(kPlaceTargets, placeId, 0);
    });
}

void CPlacesGeneralPage::SetupControls()
{
    levelCombo->clear();
    // The list also names the postal code, which is no level of a place.
    const QStringList levels = ResString(kStrPlacesGeneralLevels).split(QLatin1Char(';'));
    // Level n sits in row n - 1. TransferData, TakeTypedPlace and OnLevelChosen count on this, so
    // no row may be left out or put before the first.
    for (int level = 1; level <= kSiteLevel && level <= levels.size(); ++level)
        levelCombo->addItem(levels.at(level - 1));
    typeCombo->clear();
    // The blank first entry stands for no type and makes the index equal to the stored type: type
    // 3 is entry 3, the third word of the list.
    typeCombo->addItem(QString());
    typeCombo->addItems(ResString(kStrPlacesGeneralSiteTypes).split(QLatin1Char(';')));
}

void CPlacesGeneralPage::LoadRecord()
{
    CMediaPage::LoadRecord();
    m_view->RefreshHeader();
}

// Hiding a box keeps its tick, and TakeTypedPlace reads the three boxes whether shown or not, so a
// flag that does not belong to the level shown is kept on saving. The site type differs: it is
// stored as 0 at other levels.
void CPlacesGeneralPage::ApplyVisibility(int level)
{
    historicalCheck->setVisible(level == 1);
    defaultCheck->setVisible(level == 1);
    wellknownCheck->setVisible(level >= 5);
    typeCombo->setVisible(level == kSiteLevel);
    typeLabel->setVisible(level == kSiteLevel);
}

void CPlacesGeneralPage::OnLevelChosen(int index)
{
    if (!IsPlaceLevelAllowed(m_allowedLevels, index + 1))
        return;
    // A level chosen is written at once: the levels the place's names
    // allow are read again from what is stored.
    if (TransferData(true) && WriteTypedPlace()) {
        m_namesDue = false;
        TransferData(false);
    }
}

bool CPlacesGeneralPage::TransferData(bool save)
{
    CPlacesSet& place = *m_view->places();
    // Nothing to exchange counts as success, so the caller is not held up. m_inExchange turns away
    // a call that arrives while another is running.
    if (!holdsData() || !place.IsOpen() || place.GetEditMode() == dbEditNone || m_inExchange)
        return true;
    m_inExchange = true;
    bool result = true;
    if (save) {
        result = CMediaPage::TransferData(true) && TakeTypedPlace();
    } else {
        // What is shown now is what is stored: nothing taken is due.
        m_namesDue = false;
        const bool adding = place.GetEditMode() == dbEditAdd;
        const int placeId = adding ? 0 : place.m_ID;
        CPlacesNamesSet names(place.GetDatabase());
        names.Open();
        // Cleared before the lookups, or a place without a standard or postal name would keep the
        // ids of the place shown before it.
        m_standardId = m_parentId = m_postalId = 0;
        QString nameText;
        if (placeId > 0 && names.HasNameFlags(placeId, kNameStandard)) {
            m_standardId = names.m_ID;
            m_parentId = LongOrZero(names.m_ParentID);
            nameText = names.m_Name;
        }
        QString postal;
        if (placeId > 0 && names.HasNameFlags(placeId, kNamePostal)) {
            m_postalId = names.m_ID;
            postal = names.m_Name;
        }
        const int level = m_view->CurrentLevel();
        nameEdit->setText(nameText);
        m_loadedName = nameText;
        parentEdit->SetLinkedRecord(m_parentId);
        m_allowedLevels = AllowedPlaceLevels(*place.GetDatabase(), nameText, m_standardId, m_parentId, level);
        if (auto* model = qobject_cast<QStandardItemModel*>(levelCombo->model())) {
            for (int row = 0; row < model->rowCount(); ++row)
                model->item(row)->setEnabled(IsPlaceLevelAllowed(m_allowedLevels, row + 1));
        }
        levelCombo->setCurrentIndex(level - 1);
        // A plain date is kept in the sort date alone, its text null.
        const int sortDate = LongOrZero(place.m_PlaceSortDate);
        dateEdit->setText(sortDate == 0 && place.m_PlaceDate.isEmpty() ? QString() : FormatDate(sortDate, place.m_PlaceDate));
        const int latitude = place.m_Latitude;
        const int longitude = place.m_Longitude;
        // A place without coordinates holds 0 and 0 (a new place is made so)
        // or nothing: its fields stay blank rather than show 00°00'00"N.
        const bool none = LongOrZero(latitude) == 0 && LongOrZero(longitude) == 0;
        // A single 0 is a real coordinate: latitude 0 with longitude 3 shows both, since none
        // needs both to be 0. A value that SetValue refuses leaves the field blank.
        if (none || latitude == NO_VALUE || !latitudeEdit->SetValue(latitude))
            latitudeEdit->ClearValue();
        if (none || longitude == NO_VALUE || !longitudeEdit->SetValue(longitude))
            longitudeEdit->ClearValue();
        const int type = LongOrZero(place.m_Type);
        typeCombo->setCurrentIndex(type > 0 && type < typeCombo->count() ? type : 0);
        const int flags = LongOrZero(place.m_Flags);
        historicalCheck->setChecked(flags & kPlaceHistorical);
        defaultCheck->setChecked(flags & kPlaceDefault);
        wellknownCheck->setChecked(flags & kPlaceWellknown);
        // The postal name is edited on the names page when it is the
        // standard name itself.
        postalEdit->setText(m_postalId == m_standardId ? QString() : postal);
        // With no postal name the field stays open for typing. The first test matters for a new
        // place, where both ids are 0 and would pass for the same name.
        postalEdit->setEnabled(m_postalId == 0 || m_postalId != m_standardId);
        QString changed;
        changeDate->setText(place.m_ChangeDate.IsValid() ? FormatDateTime(changed, place.m_ChangeDate.ToDateTime(), true) : QString());
        ApplyVisibility(level);
        CResearchSet research(place.GetDatabase());
        researchButton->SetStatus(placeId > 0 ? research.GetTargetStatus(kPlaceTargets, placeId, 0, QString()) : 0,
            kStrPlacesGeneralHasResearch, kStrPlacesGeneralNoResearch);
        result = CMediaPage::TransferData(false);
    }
    // Both branches set result instead of returning, so this line is reached; a return above would
    // leave the flag set and turn later exchanges into calls that do nothing.
    m_inExchange = false;
    return result;
}

bool CPlacesGeneralPage::TakeTypedPlace()
{
    CPlacesSet& place = *m_view->places();
    const QString nameText = nameEdit->text().trimmed();
    // An emptied field means no parent, whatever record the control is still linked to.
    m_parentId = parentEdit->text().trimmed().isEmpty() ? 0 : parentEdit->GetLinkedRecord();
    const int oldLevel = LongOrZero(place.m_Level);
    int level = levelCombo->currentIndex() + 1;
    // A name typed with a comma names a site. A stored name with commas
    // (as imports write them) is left at its level: looking at a place
    // never changes it.
    if (nameText != m_loadedName && nameText.contains(QLatin1Char(',')))
        level = kSiteLevel;
    // No selection gives index -1 and so level 0, which falls back to the level the view reports.
    if (level < 1 || level > kSiteLevel)
        level = m_view->CurrentLevel();
    // Only values that differ are assigned, so that a place only looked at
    // is not written.
    SetLongIfChanged(place.m_Level, level);
    QString date = dateEdit->text().trimmed();
    const int sortDate = date.isEmpty() ? 0 : ParseDate(date, kParseSilent);
    SetLongIfChanged(place.m_PlaceSortDate, sortDate);
    if (date != place.m_PlaceDate)
        place.m_PlaceDate = date;
    // Blank fields over a stored 0 and 0 leave the place as it is.
    const bool blank = latitudeEdit->IsEmpty() && longitudeEdit->IsEmpty();
    // With 0 and 0 stored and both fields blank this is skipped, or the null written for a blank
    // field would replace the 0 and count as a change. With 40 and 5 stored, clearing both fields
    // comes in here and sets both to null.
    if (!blank || LongOrZero(place.m_Latitude) != 0 || LongOrZero(place.m_Longitude) != 0) {
        SetLongIfChanged(place.m_Latitude, latitudeEdit->IsEmpty() ? NO_VALUE : latitudeEdit->GetValue());
        SetLongIfChanged(place.m_Longitude, longitudeEdit->IsEmpty() ? NO_VALUE : longitudeEdit->GetValue());
    }
    const int otherFlags = LongOrZero(place.m_Flags) & ~(kPlaceHistorical | kPlaceDefault | kPlaceWellknown);
    SetLongIfChanged(place.m_Flags, otherFlags | (defaultCheck->isChecked() ? kPlaceDefault : 0)
            | (wellknownCheck->isChecked() ? kPlaceWellknown : 0) | (historicalCheck->isChecked() ? kPlaceHistorical : 0));
    // A place that is no site loses its type, so a type left in the hidden combo is not stored.
    SetLongIfChanged(place.m_Type, level == kSiteLevel ? qMax(0, typeCombo->currentIndex()) : 0);
    if (place.GetEditMode() == dbEditAdd) {
        if (nameText.isEmpty())
            return false;
        // Only a new row gets its name here; a later change of name goes through the names set in
        // WriteTypedPlace.
        place.m_Name = nameText;
    }
    // The level the names had before this change is kept over several
    // takes, so that the last write still sees the level change.
    if (!m_namesDue)
        m_loadedLevel = oldLevel;
    m_typedName = nameText;
    m_typedPostal = postalEdit->text().trimmed();
    m_typedLevel = level;
    // From here on a further take keeps m_loadedLevel: a level taken from 2 to 4 and then to 5
    // before a write is still compared with 2 in WriteTypedPlace.
    m_namesDue = true;
    return true;
}

// Writes a new place first and then its names. m_namesDue is left set; the callers clear it when
// the write holds, so typed names are still due after a failure.
bool CPlacesGeneralPage::WriteTypedPlace()
{
    if (!m_namesDue)
        return true;
    CPlacesSet& place = *m_view->places();
    if (place.GetEditMode() == dbEditAdd) {
        if (!m_view->CommitNewRecord())
            return false;
        // The new row stays in edit mode like every shown place.
        place.Edit();
    }
    const int level = m_typedLevel;
    CPlacesNamesSet names(place.GetDatabase());
    names.Open();
    // Both calls must run, so in the second the call stands before the ||; the other way round a
    // changed postal name would keep the standard name from being written.
    bool namesChanged = names.SetPlaceName(place.m_ID, kNamePostal, m_parentId, level, m_typedPostal);
    // An emptied name field keeps the stored name: a place is never left
    // without one.
    if (!m_typedName.isEmpty())
        namesChanged = names.SetPlaceName(place.m_ID, kNameStandard, m_parentId, level, m_typedName) || namesChanged;
    // Compared with the level before the first take, as m_Level of the row already holds the new
    // one.
    if (level != m_loadedLevel)
        names.SetPlaceLevel(place.m_ID, level);
    if (namesChanged || level != m_loadedLevel) {
        m_view->RefreshHeader();
        m_view->namesPage()->MarkListForRebuild();
    }
    return true;
}

bool CPlacesGeneralPage::SaveRecord()
{
    if (!CMediaPage::SaveRecord())
        return false;
    // Inside the view's one change the names go with the place
    // (WritePendingRows); at any other time at once.
    if (SavesWithRecord())
        return true;
    if (!WriteTypedPlace())
        return false;
    m_namesDue = false;
    return true;
}

// Leaves m_namesDue set: whether the view's whole change holds is known only later, and
// PendingRowsWritten clears it then.
bool CPlacesGeneralPage::WritePendingRows()
{
    return WriteTypedPlace();
}

void CPlacesGeneralPage::PendingRowsWritten()
{
    m_namesDue = false;
}
