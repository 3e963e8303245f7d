/*
 * Builds the general page and moves the basic fields of the view's current media record to and
 * from its widgets: file, names, kind, condition, printed size and note. TransferData does both
 * directions, and RefreshMediaButton then shows the file named in the record. The file, name and
 * kind fields save as soon as they are edited and update whatever depends on them. m_loading keeps
 * the line edits' handlers quiet while the page is being filled.
 */
#include "views/media/MediaGeneralPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "media/MediaViewing.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "platform/db/DbDateTime.h"
#include "ui/DataExchange.h"
#include "ui/FieldWidgets.h"
#include "ui/ProgramIcons.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/media/MediaActions.h"
#include "views/media/MediaButton.h"
#include "views/media/MediaView.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kMediaGeneralTemplateId = 1588;
constexpr int kStrMediaGeneralKinds = 41539;
// Printed sizes are stored in hundredths of an inch and shown in inches.
constexpr double kHundredths = 100.0;

} // namespace

CMediaGeneralPage::CMediaGeneralPage(CMediaView* view)
    : CMyPage(kMediaGeneralTemplateId, tr("General"))
    , m_view(view)
{
    auto* grid = new QGridLayout(this);
    fileEdit = NamedLineEdit(this, u"fileEdit", 1431);
    nameEdit = NamedLineEdit(this, u"nameEdit", 1541);
    titleEdit = NamedLineEdit(this, u"titleEdit", 1039);
    formatEdit = NamedLineEdit(this, u"formatEdit", 1547);
    locationEdit = NamedLineEdit(this, u"locationEdit", 1542);
    sizeEdit = NamedLineEdit(this, u"sizeEdit", 1563);
    kindCombo = new QComboBox(this);
    NameControl(kindCombo, u"kindCombo", 1230);
    const QStringList kinds = ResString(kStrMediaGeneralKinds).split(QLatin1Char(';'));
    // Items are added in the order of the kind numbers, because the combo index is stored as the
    // media type. A shorter resource string simply gives fewer kinds.
    for (int kind = 0; kind <= CMediaSet::kDocument && kind < kinds.size(); ++kind)
        kindCombo->addItem(MediaTypeIcon(kind), kinds.at(kind));
    conditionCombo = new QComboBox(this);
    NameControl(conditionCombo, u"conditionCombo", 1232);
    // The condition is stored as text, so words outside this list are kept and shown too.
    conditionCombo->setEditable(true);
    conditionCombo->addItems({tr("Excellent"), tr("Good"), tr("Fair"), tr("Poor")});
    unitLabel = new QLabel(tr("inches"), this);
    NameControl(unitLabel, u"unitLabel", 1454);
    changeDate = new QLabel(this);
    NameControl(changeDate, u"changeDateLabel", 1235);
    pictureSize = new QLabel(this);
    NameControl(pictureSize, u"pictureSizeLabel", 1564);
    noteEdit = new CMyRichEditCtrl(this);
    NameControl(noteEdit, u"noteEdit", 1040);
    noteEdit->SetCitationItemCode(33);
    mediaButton = new CMediaButton(this);
    NameControl(mediaButton, u"mediaButton", 1089);
    mediaButton->SetDocument(view->database());
    mediaButton->setMinimumSize(220, 180);
    browseButton = new QPushButton(tr("&Browse..."), this);
    NameControl(browseButton, u"browseButton", 1546);
    viewButton = new QPushButton(this);
    NameControl(viewButton, u"viewButton", 1548);
    viewButton->setToolTip(tr("View the medium"));
    int row = 0;
    // row is captured by reference, so these rows and the ones placed by hand below share one
    // counter. Their order in the code is the order on the page.
    auto labelled = [&](const QString& label, QWidget* field, int span = 2) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1, 1, span);
        ++row;
    };
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(browseButton);
    auto* fileLabel = new QLabel(tr("&File:"), this);
    fileLabel->setBuddy(fileEdit);
    grid->addWidget(fileLabel, row, 0);
    grid->addLayout(fileRow, row++, 1, 1, 2);
    labelled(tr("&Name:"), nameEdit);
    labelled(tr("&Title:"), titleEdit);
    labelled(tr("&Kind:"), kindCombo);
    labelled(tr("F&ormat:"), formatEdit);
    labelled(tr("&Location:"), locationEdit);
    labelled(tr("&Condition:"), conditionCombo);
    auto* sizeLabel = new QLabel(tr("Printed &size:"), this);
    sizeLabel->setBuddy(sizeEdit);
    grid->addWidget(sizeLabel, row, 0);
    grid->addWidget(sizeEdit, row, 1);
    grid->addWidget(unitLabel, row++, 2);
    grid->addWidget(new QLabel(tr("Changed:"), this), row, 0);
    grid->addWidget(changeDate, row++, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Caption or content:"), this), row++, 0, 1, 3);
    grid->addWidget(noteEdit, row, 0, 1, 3);
    grid->setRowStretch(row, 1);
    // row is now 10, the note's row, so the media button covers rows 0 to 9 beside the fields, and
    // the view button lands next to the note.
    grid->addWidget(mediaButton, 0, 3, row, 1);
    auto* under = new QHBoxLayout;
    under->addWidget(viewButton);
    under->addWidget(pictureSize, 1);
    grid->addLayout(under, row, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The file name must reach the record first, since RefreshMediaButton reads it from there and
    // not from the edit.
    connect(fileEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || !fileEdit->isModified())
            return;
        TransferData(true);
        RefreshMediaButton();
    });
    connect(nameEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || !nameEdit->isModified())
            return;
        TransferData(true);
        m_view->RefreshHeader();
    });
    // activated is sent for the user's choice only, not for setCurrentIndex, so no m_loading test
    // is needed. The whole view is loaded again, not just this page.
    connect(kindCombo, &QComboBox::activated, this, [this] {
        TransferData(true);
        m_view->TransferData(false);
    });
    connect(browseButton, &QPushButton::clicked, this, [this] { ChooseAnotherFile(); });
    connect(viewButton, &QPushButton::clicked, this, &CMediaGeneralPage::ViewMedium);
}

CMediaGeneralPage::~CMediaGeneralPage() = default;

// Loading without a row blanks the fields. Saving works only while the record is in an edit mode
// and otherwise reports success without writing.
bool CMediaGeneralPage::TransferData(bool save)
{
    if (!holdsData())
        return true;
    CMediaSet& media = *m_view->media();
    const bool adding = media.GetEditMode() == dbEditAdd;
    const bool hasRow = adding || (!media.IsBOF() && !media.IsEOF());
    if (!save) {
        m_loading = true;
        fileEdit->setText(hasRow ? media.m_FileName : QString());
        nameEdit->setText(hasRow ? media.m_Name : QString());
        titleEdit->setText(hasRow ? media.m_Title : QString());
        formatEdit->setText(hasRow ? media.m_MediaFormat : QString());
        locationEdit->setText(hasRow ? media.m_Location : QString());
        conditionCombo->setEditText(hasRow ? media.m_Condition : QString());
        const int kind = hasRow ? media.m_MediaType : 0;
        kindCombo->setCurrentIndex(kind >= 0 && kind < kindCombo->count() ? kind : 0);
        // 350 hundredths are shown as 3.50; a size that was never set shows as 0.00.
        const int size = hasRow && media.m_PreferredSize != NO_VALUE ? media.m_PreferredSize : 0;
        sizeEdit->setText(QString::number(size / kHundredths, 'f', 2));
        viewButton->setIcon(kind >= 0 && kind <= 5 ? MediaTypeIcon(kind) : QIcon());
        viewButton->setEnabled(hasRow);
        QString changed;
        // The change date is shown only for a record already stored.
        if (hasRow && !adding && !media.m_ChangeDate.IsNull())
            FormatDateTime(changed, media.m_ChangeDate.ToDateTime(), true);
        changeDate->setText(changed);
        // m_note is cleared first, so a new record cannot show the note of the one before. The
        // note is kept in the notes set under the media id, which is why it is looked up for
        // stored records only.
        m_note.clear();
        if (hasRow && !adding) {
            CNotesSet notes(media.GetDatabase());
            notes.GetNoteText(QStringLiteral("M"), media.m_ID, QStringLiteral("C"), m_note);
        }
        CDataExchange dx(false);
        DDX_RichText(dx, noteEdit, m_note);
        m_loading = false;
        // Called after the fields are filled and m_loading is down; it takes its data from the
        // record, not from the widgets.
        RefreshMediaButton();
        return true;
    }
    if (media.GetEditMode() == dbEditNone)
        return true;
    CDataExchange dx(true);
    DDX_RichText(dx, noteEdit, m_note);
    // The note is the transfer that can fail, so it is read before any field of the record is
    // changed.
    if (dx.failed())
        return false;
    bool number = false;
    const double size = sizeEdit->text().trimmed().toDouble(&number);
    media.m_PreferredSize = number ? qRound(size * kHundredths) : 0;
    media.m_FileName = fileEdit->text().trimmed();
    // Formats are stored in capitals, so jpg becomes JPG.
    media.m_MediaFormat = formatEdit->text().trimmed().toUpper();
    media.m_MediaType = kindCombo->currentIndex();
    media.m_Location = locationEdit->text();
    media.m_Name = nameEdit->text().trimmed();
    media.m_Condition = conditionCombo->currentText();
    media.m_Title = titleEdit->text();
    if (adding)
        return true; // the note waits for the record's id
    media.SetContentNote(m_note);
    return true;
}

// The button gets the record only when it has both a file name and an id; otherwise it is emptied.
// The size text, such as 640 x 480, appears only for a picture that has been loaded and is blank
// for other kinds.
void CMediaGeneralPage::RefreshMediaButton()
{
    CMediaSet& media = *m_view->media();
    const bool hasRow = media.GetEditMode() == dbEditAdd || (!media.IsBOF() && !media.IsEOF());
    mediaButton->SetMedia(hasRow && !media.m_FileName.isEmpty() && media.m_ID > 0 ? &media : nullptr, false);
    const QSize size = mediaButton->pictureSize();
    pictureSize->setText(mediaButton->mediaKind() == CMediaSet::kPicture && mediaButton->pictureLoaded()
                             ? QString::asprintf("%d x %d", size.width(), size.height())
                             : QString());
}

// An empty path means that no file was chosen, and the record stays untouched. Otherwise the typed
// values are saved into the record before FillFromFile works on it.
bool CMediaGeneralPage::ChooseAnotherFile()
{
    const QString path = m_view->ChooseFile(fileEdit->text());
    if (path.isEmpty())
        return false;
    TransferData(true);
    return m_view->FillFromFile(path);
}

// Saving comes first and can refuse, which ends the command. ShowRecord then reloads the page, so
// the media button is up to date before it is viewed; the gallery is passed along as a callback.
void CMediaGeneralPage::ViewMedium()
{
    if (!m_view->SaveRecord())
        return;
    m_view->ShowRecord();
    MediaActions::ViewShownMedium(*mediaButton, [this] { m_view->ShowGallery(); });
}

// Playback is stopped here so that a sound or video does not run on after its record has been
// left.
void CMediaGeneralPage::OnLeaveRecord()
{
    mediaButton->StopPlayback(false);
}

// Becoming active again starts nothing; only losing activation stops playback.
void CMediaGeneralPage::OnViewActivated(bool activated)
{
    if (!activated)
        mediaButton->StopPlayback(true);
}
