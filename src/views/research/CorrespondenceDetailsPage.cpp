/*
 * Shows one correspondence record for editing and writes each finished change back into it.
 * TransferData does the work both ways: loading fills the controls from the view's record, saving
 * converts them back and commits a new record once it has enough content. Most controls call
 * Reread, which saves and then loads again, so the page shows what was really stored. m_busy is
 * set during a load so that control changes made by the load do not start another save. The combo
 * positions are tied to stored values, so the order of their words matters.
 */
#include "views/research/CorrespondenceDetailsPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/CorrespondenceSet.h"
#include "research/CorrespondenceLog.h"
#include "ui/FieldWidgets.h"
#include "ui/controls/ControlNotify.h"
#include "ui/DataExchange.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/research/CorrespondenceLogPage.h"
#include "views/research/CorrespondenceView.h"
#include "views/research/CorrespondentLink.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

enum : int {
    kStrCorrespondenceDetailsCaption = 42406,
    kStrCorrespondenceDetailsTypeWords = 41632,
    kStrCorrespondenceDetailsDirections = 42405,
    kStrCorrespondenceDetailsKinds = 42401,
    kStrCorrespondenceDetailsCorrespondent = 1836,
    kStrCorrespondenceDetailsSubject = 1837,
    kStrCorrespondenceDetailsResearcher = 42407,
    kStrCorrespondenceDetailsStorage = 42408,
    kStrCorrespondenceDetailsKind = 42409,
    kStrCorrespondenceDetailsType = 42400,
    kStrDirection = 1816,
    kStrCorrespondenceDetailsDescription = 42410,
};
constexpr unsigned kListDateForm = 16;

// Turns a position in the kind combo into the stored kind. Any position other than 0 and 1, also
// -1 for no choice, gives kResearcherType.
int KindOfIndex(int index)
{
    return index == 0 ? CCorrespondenceSet::kIndividual
        : index == 1  ? CCorrespondenceSet::kPlace
                      : CCorrespondenceSet::kResearcherType;
}

// The reverse of KindOfIndex; the two must change together. A kind that is neither an individual
// nor a place is shown at position 2.
int IndexOfKind(int kind)
{
    switch (CorrespondentKind(kind)) {
    case CCorrespondenceSet::kIndividual: return 0;
    case CCorrespondenceSet::kPlace: return 1;
    default: return 2;
    }
}

} // namespace

CCorrespondenceDetailsPage::CCorrespondenceDetailsPage(CCorrespondenceView* view)
    : CMyPage(kTemplateId, ResString(kStrCorrespondenceDetailsCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCorrespondence);
    // Names the control and returns it as a plain QWidget, hence the casts back to the real type
    // below.
    const auto named = [](QWidget* widget, QStringView word, int id) {
        NameControl(widget, word, id);
        return widget;
    };
    kindCombo = static_cast<QComboBox*>(named(new QComboBox(this), u"kindCombo", 2215));
    correspondentEdit = static_cast<CMyEdit*>(named(new CMyEdit(this), u"correspondentEdit", 2213));
    typeCombo = static_cast<QComboBox*>(named(new QComboBox(this), u"typeCombo", 1810));
    directionCombo = static_cast<QComboBox*>(named(new QComboBox(this), u"directionCombo", 2210));
    researcherEdit = static_cast<CMyEdit*>(named(new CMyEdit(this), u"researcherEdit", 1873));
    storageEdit = static_cast<QLineEdit*>(named(new QLineEdit(this), u"storageEdit", 2179));
    dateEdit = static_cast<QLineEdit*>(named(new QLineEdit(this), u"dateEdit", 1356));
    subjectEdit = static_cast<QLineEdit*>(named(new QLineEdit(this), u"subjectEdit", 1085));
    changeDate = static_cast<QLabel*>(named(new QLabel(this), u"changeDateLabel", 1596));
    descriptionEdit = static_cast<CMyRichEditCtrl*>(named(new CMyRichEditCtrl(this), u"descriptionEdit", 1495));
    auto* grid = new QGridLayout(this);
    grid->addWidget(BuddyCaption(this, kStrCorrespondenceDetailsKind, kindCombo), 0, 0);
    grid->addWidget(kindCombo, 0, 1);
    grid->addWidget(BuddyCaption(this, kStrCorrespondenceDetailsCorrespondent, correspondentEdit), 0, 2);
    grid->addWidget(correspondentEdit, 0, 3);
    grid->addWidget(BuddyCaption(this, kStrCorrespondenceDetailsType, typeCombo), 1, 0);
    grid->addWidget(typeCombo, 1, 1);
    grid->addWidget(BuddyCaption(this, kStrDirection, directionCombo), 1, 2);
    grid->addWidget(directionCombo, 1, 3);
    grid->addWidget(BuddyCaption(this, 41641, dateEdit), 2, 0);
    grid->addWidget(dateEdit, 2, 1);
    grid->addWidget(BuddyCaption(this, kStrCorrespondenceDetailsResearcher, researcherEdit), 2, 2);
    grid->addWidget(researcherEdit, 2, 3);
    grid->addWidget(BuddyCaption(this, kStrCorrespondenceDetailsSubject, subjectEdit), 3, 0);
    grid->addWidget(subjectEdit, 3, 1, 1, 3);
    grid->addWidget(BuddyCaption(this, kStrCorrespondenceDetailsStorage, storageEdit), 4, 0);
    grid->addWidget(storageEdit, 4, 1, 1, 2);
    grid->addWidget(changeDate, 4, 3);
    grid->addWidget(BuddyCaption(this, kStrCorrespondenceDetailsDescription, descriptionEdit), 5, 0);
    grid->addWidget(descriptionEdit, 6, 0, 1, 4);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // loading a record does not set off these handlers.
    connect(kindCombo, &QComboBox::activated, this, [this](int index) { OnKindChosen(index); });
    for (QComboBox* combo : {typeCombo, directionCombo})
        connect(combo, &QComboBox::activated, this, [this] { Reread(); });
    // The storage and description edits are not connected here; their text is stored with the next
    // save of the page.
    for (QLineEdit* edit : {dateEdit, subjectEdit}) {
        connect(edit, &QLineEdit::editingFinished, this, [this] { Reread(); });
    }
    // These edits report several kinds of events; only a changed value leads to a save.
    for (CMyEdit* edit : {correspondentEdit, researcherEdit}) {
        connect(edit, &CMyEdit::notify, this, [this](int code, int) {
            if (code == kNotifyValueChanged)
                Reread();
        });
    }
}

void CCorrespondenceDetailsPage::SetupControls()
{
    // The first word of the text is dropped, so that position 0 matches kIndividual in
    // KindOfIndex. From "a;b;c;d" the combo gets b, c and d.
    kindCombo->addItems(ResString(kStrCorrespondenceDetailsKinds).split(QLatin1Char(';')).mid(1));
    // The position of a word is stored as the record's type, so reordering the words would change
    // the meaning of existing records.
    typeCombo->addItems(ResString(kStrCorrespondenceDetailsTypeWords).split(QLatin1Char(';')));
    directionCombo->addItems(ResString(kStrCorrespondenceDetailsDirections).split(QLatin1Char(';')));
    correspondentEdit->SetDocument(m_view->database());
    researcherEdit->SetDocument(m_view->database());
    researcherEdit->SetLinkType(LinkFlags::kLinkResearchers | LinkFlags::kNoCreate | LinkFlags::kOpenPositive);
    descriptionEdit->SetReference(44, QStringLiteral("K"), QStringLiteral("G"), QStringLiteral("G"));
}

// Marks the tab when the record has a storage name or a description. The mark is set before the
// base class updates the tab.
void CCorrespondenceDetailsPage::UpdateSheetTab()
{
    const CCorrespondenceSet& set = *m_view->correspondence();
    SetTabMark(!set.m_StorageFilename.isEmpty() || !set.m_Description.isEmpty() ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

// Covers the three fields that are plain or rich text in the record itself. The others need
// converting and are moved by hand in TransferData.
void CCorrespondenceDetailsPage::DoDataExchange(CDataExchange& dx)
{
    CCorrespondenceSet* set = m_view->correspondence();
    DDX_FieldRichText(dx, descriptionEdit, set->m_Description, set);
    DDX_FieldText(dx, storageEdit, set->m_StorageFilename, set);
    DDX_FieldText(dx, subjectEdit, set->m_Name, set);
}

bool CCorrespondenceDetailsPage::TransferData(bool save)
{
    CCorrespondenceSet& set = *m_view->correspondence();
    // Without an edit or add in progress there is nothing to exchange, and this counts as success.
    if (!holdsData() || !set.IsOpen() || set.GetEditMode() == dbEditNone)
        return true;
    DbDatabase* db = set.GetDatabase();
    if (!save) {
        // Filling the correspondent and researcher edits can report changed values; Reread ignores
        // them while this is set.
        m_busy = true;
        const int kind = LongOrZero(set.m_CorrespondentType);
        const int type = LongOrZero(set.m_Type);
        // A type outside the list leaves the combo without a choice. Saving then skips the field,
        // so the unknown value stays in the record.
        typeCombo->setCurrentIndex(type >= 0 && type < typeCombo->count() ? type : -1);
        // The direction is stored as the text "0" or "1", equal to the combo position; anything
        // else shows no choice.
        directionCombo->setCurrentIndex(set.m_SR == QLatin1String("0") ? 0 : set.m_SR == QLatin1String("1") ? 1 : -1);
        kindCombo->setCurrentIndex(IndexOfKind(kind));
        // The stored ID means something only together with the kind, so both are passed.
        SetCorrespondentLink(*correspondentEdit, db, kind, LongOrZero(set.m_Correspondent));
        // A negative ID is shown as no researcher.
        researcherEdit->SetLinkedRecord(qMax(0, LongOrZero(set.m_CorrespondingResearcher)));
        const int date = LongOrZero(set.m_Date);
        // The edit is empty only when the record has neither a date number nor a date text.
        dateEdit->setText(date != 0 || !set.m_TextDate.isEmpty() ? FormatDate(date, set.m_TextDate, kListDateForm) : QString());
        QString stamp;
        changeDate->setText(set.m_ChangeDate.IsValid() ? FormatDateTime(stamp, set.m_ChangeDate.ToDateTime(), true) : QString());
        // The result is kept so that m_busy is cleared on failure as well.
        const bool result = CMyPage::TransferData(false);
        m_busy = false;
        m_view->RefreshHeader();
        return result;
    }
    // If the text fields cannot be stored, the save ends before the other controls are read.
    if (!CMyPage::TransferData(true))
        return false;
    set.m_CorrespondingResearcher = researcherEdit->GetLinkedRecord();
    // No choice in this combo or the next leaves the stored value alone instead of writing -1.
    if (typeCombo->currentIndex() >= 0)
        set.m_Type = typeCombo->currentIndex();
    if (directionCombo->currentIndex() >= 0)
        set.m_SR = QString::number(directionCombo->currentIndex());
    const int kind = KindOfIndex(kindCombo->currentIndex());
    set.m_CorrespondentType = kind;
    // The edit is read under the kind just stored, so that ID and kind belong together.
    set.m_Correspondent = CorrespondentOfEdit(*correspondentEdit, db, kind);
    QString date = dateEdit->text().trimmed();
    if (date.isEmpty()) {
        // Number and text are cleared together; a text left behind would show up again on the next
        // load.
        set.m_Date = 0;
        set.m_TextDate.clear();
    } else if (date != ReadCorrespondenceRow(set).date) {
        // Reached only when the typed text differs from the date text read from the record, so
        // saving an untouched date does not replace the stored number and text. The typed text is
        // kept beside the parsed number.
        set.m_Date = ParseDate(date);
        set.m_TextDate = date;
    }
    // A new record is committed only when it has a date, a correspondent or a subject. Choosing
    // just a type or direction leaves it pending, so an entry with none of these three is not
    // created.
    if (set.GetEditMode() == dbEditAdd
        && (LongOrZero(set.m_Date) != 0 || LongOrZero(set.m_Correspondent) > 0 || !set.m_Name.isEmpty())) {
        // If the commit fails, the save fails too, and the header and log are left as they are.
        if (!m_view->CommitNewRecord())
            return false;
        m_view->ShowRecord();
    }
    m_view->RefreshHeader();
    // This happens on every successful save, whether or not a value changed, since the log may
    // list the fields edited here.
    m_view->logPage()->MarkForRefill();
    return true;
}

// Saves and loads again, so that a typed date, for example, appears in its stored form. If the
// save fails the load is skipped and the user's input stays in the controls.
void CCorrespondenceDetailsPage::Reread()
{
    if (m_busy || !holdsData())
        return;
    if (TransferData(true))
        TransferData(false);
}

void CCorrespondenceDetailsPage::OnKindChosen(int index)
{
    if (m_busy || !holdsData())
        return;
    // The edit is switched to the new kind before the save, which reads the correspondent under
    // the kind in the combo. Choosing position 1, for example, makes it a place edit first.
    SetCorrespondentKind(*correspondentEdit, KindOfIndex(index));
    CCorrespondenceSet& set = *m_view->correspondence();
    if (!TransferData(true))
        return;
    // The load picks the combo position and the correspondent's kind from this field, so it must
    // hold the chosen kind before the load runs.
    set.m_CorrespondentType = KindOfIndex(index);
    TransferData(false);
}
