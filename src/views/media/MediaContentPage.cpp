/*
 * Builds the content page's widgets and moves their values between the page and the view's current
 * media record. TransferData is the centre: loading fills the widgets from the record, and saving
 * writes them back when the record is in an edit mode. Leaving the date field or ticking a flag
 * goes through SaveAndReload, which runs both directions in turn. m_loading is raised while
 * widgets are filled, so that signals caused by the filling do not start another save.
 */
#include "views/media/MediaContentPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "model/MediaFlagsSet.h"
#include "model/MediaSet.h"
#include "platform/db/DbFieldExchange.h"
#include "ui/DataExchange.h"
#include "ui/ProgramIcons.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/controls/PickerFlagList.h"
#include "views/media/MediaActions.h"
#include "views/media/MediaButton.h"
#include "views/media/MediaView.h"

#include "database/LookupCaches.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kMediaContentTemplateId = 1589;
constexpr int kStrSubjects = 41540;
constexpr int kStrSettings = 41541;
constexpr int kStrMediaContentFlagHeader = 514;

} // namespace

CMediaContentPage::CMediaContentPage(CMediaView* view)
    : CMyPage(kMediaContentTemplateId, tr("Content"))
    , m_view(view)
{
    auto* grid = new QGridLayout(this);
    subjectCombo = new QComboBox(this);
    NameControl(subjectCombo, u"subjectCombo", 1530);
    // The position of a word in the resource string is the value stored in the record, so the
    // third subject is saved as 2. Reordering the words would change what existing records show.
    subjectCombo->addItems(ResString(kStrSubjects).split(QLatin1Char(';')));
    settingCombo = new QComboBox(this);
    NameControl(settingCombo, u"settingCombo", 1531);
    settingCombo->addItems(ResString(kStrSettings).split(QLatin1Char(';')));
    dateEdit = new QLineEdit(this);
    NameControl(dateEdit, u"dateEdit", 1532);
    descriptionEdit = new CMyRichEditCtrl(this);
    NameControl(descriptionEdit, u"descriptionEdit", 1495);
    descriptionEdit->SetCitationItemCode(77);
    flagList = new CPickerFlagList(this);
    NameControl(flagList, u"flagList", 1659);
    mediaButton = new CMediaButton(this);
    NameControl(mediaButton, u"contentMediaButton", 1089);
    mediaButton->SetDocument(view->database());
    mediaButton->setMinimumSize(180, 150);
    viewButton = new QPushButton(this);
    NameControl(viewButton, u"contentViewButton", 1548);
    viewButton->setToolTip(tr("View the medium"));
    const auto labelled = [this, grid](const QString& text, QWidget* field, int row) {
        auto* caption = new QLabel(text, this);
        caption->setBuddy(field);
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1);
    };
    labelled(tr("&Subject:"), subjectCombo, 0);
    labelled(tr("S&etting:"), settingCombo, 1);
    labelled(tr("&Created:"), dateEdit, 2);
    grid->addWidget(new QLabel(ResString(kStrMediaContentFlagHeader) + QLatin1Char(':'), this), 3, 0, 1, 2);
    grid->addWidget(flagList, 4, 0, 1, 2);
    grid->addWidget(mediaButton, 0, 2, 5, 1);
    grid->addWidget(viewButton, 5, 2);
    auto* descriptionLabel = new QLabel(tr("&Description:"), this);
    descriptionLabel->setBuddy(descriptionEdit);
    grid->addWidget(descriptionLabel, 5, 0, 1, 2);
    grid->addWidget(descriptionEdit, 6, 0, 1, 3);
    grid->setRowStretch(4, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // setText clears the modified mark, so leaving a date that was only loaded saves nothing.
    connect(dateEdit, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading && dateEdit->isModified())
            SaveAndReload();
    });
    // itemChanged also fires when code sets a check mark, so without the m_loading test filling
    // the list would save a half-loaded page.
    connect(flagList, &QListWidget::itemChanged, this, [this] {
        if (!m_loading)
            SaveAndReload();
    });
    // The record is saved and shown again before viewing, so the media button works from the
    // stored state. A refused save ends the command.
    connect(viewButton, &QPushButton::clicked, this, [this] {
        if (!m_view->SaveRecord())
            return;
        m_view->ShowRecord();
        MediaActions::ViewShownMedium(*mediaButton, [this] { m_view->ShowGallery(); });
    });
}

CMediaContentPage::~CMediaContentPage() = default;

// The previous m_loading value is put back instead of false, so a call made in the middle of a
// load does not let the signals through early.
void CMediaContentPage::BuildFlagList()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    flagList->Fill(m_view->database(), kCacheMediaFlags);
    m_loading = wasLoading;
}

// Save and load share the row test: a record being added counts as a row even when the set stands
// at BOF or EOF. Without a row, loading shows blank fields and first entries.
bool CMediaContentPage::TransferData(bool save)
{
    if (!holdsData())
        return true;
    CMediaSet& media = *m_view->media();
    const bool adding = media.GetEditMode() == dbEditAdd;
    const bool hasRow = adding || (!media.IsBOF() && !media.IsEOF());
    // The flag set is opened and the list filled on the first transfer only. This comes before
    // both branches because each walks the list's items and uses m_flags.
    if (!m_flags) {
        m_flags = std::make_unique<CMediaFlagsSet>(media.GetDatabase());
        m_flags->Open();
        BuildFlagList();
    }
    if (!save) {
        m_loading = true;
        // A stored number outside the list shows the first entry. With five subjects, 4 selects
        // the last one, while 5 or -1 selects entry 0.
        subjectCombo->setCurrentIndex(hasRow && media.m_Subject >= 0 && media.m_Subject < subjectCombo->count()
                                          ? media.m_Subject
                                          : 0);
        settingCombo->setCurrentIndex(hasRow && media.m_Setting >= 0 && media.m_Setting < settingCombo->count()
                                          ? media.m_Setting
                                          : 0);
        // NO_VALUE means no date. A sort date of 0 counts as a date only when text is stored with
        // it.
        const bool dated = hasRow && media.m_CreationSortDate != NO_VALUE
            && (media.m_CreationSortDate != 0 || !media.m_CreationDate.isEmpty());
        dateEdit->setText(dated ? FormatDate(media.m_CreationSortDate, media.m_CreationDate) : QString());
        for (int row = 0; row < flagList->count(); ++row) {
            const int flag = flagList->item(row)->data(Qt::UserRole).toInt();
            // Flags are looked up by media id, so for a record still being added every box is
            // shown clear.
            const bool set = hasRow && !adding && m_flags->HasFlag(media.m_ID, flag);
            flagList->item(row)->setCheckState(set ? Qt::Checked : Qt::Unchecked);
        }
        const int kind = hasRow ? media.m_MediaType : -1;
        viewButton->setIcon(kind >= 0 && kind <= 5 ? MediaTypeIcon(kind) : QIcon());
        CDataExchange dx(false);
        QString description = hasRow ? media.m_Description : QString();
        DDX_RichText(dx, descriptionEdit, description);
        mediaButton->SetMedia(hasRow && !adding && !media.m_FileName.isEmpty() ? &media : nullptr, false);
        m_loading = false;
        return true;
    }
    // Outside an edit there is nothing to write to, and that counts as success.
    if (media.GetEditMode() == dbEditNone)
        return true;
    CDataExchange dx(true);
    // The description goes first because it is the transfer that can fail; a failure returns
    // before the other fields are touched.
    DDX_FieldRichText(dx, descriptionEdit, media.m_Description, &media);
    if (dx.failed())
        return false;
    media.m_Subject = subjectCombo->currentIndex();
    media.m_Setting = settingCombo->currentIndex();
    QString date = dateEdit->text().trimmed();
    // An empty field becomes NO_VALUE, which the loading branch shows as an empty field again.
    media.m_CreationSortDate = date.isEmpty() ? NO_VALUE : ParseDate(date);
    media.m_CreationDate = date;
    // Flags go through m_flags under the media id and not into the record's own fields, so they
    // are skipped while the record is being added. Each listed flag is written, set or cleared.
    if (!adding) {
        for (int row = 0; row < flagList->count(); ++row) {
            const int flag = flagList->item(row)->data(Qt::UserRole).toInt();
            m_flags->SetFlag(media.m_ID, flag, flagList->item(row)->checkState() == Qt::Checked);
        }
    }
    return true;
}

void CMediaContentPage::SaveAndReload()
{
    TransferData(true);
    TransferData(false);
}

void CMediaContentPage::OnLeaveRecord()
{
    mediaButton->StopPlayback(false);
}

// Only deactivation acts here; coming back to the view does not resume playback.
void CMediaContentPage::OnViewActivated(bool activated)
{
    if (!activated)
        mediaButton->StopPlayback(true);
}
