/*
 * Moves the database's default values between a form and storage. Reload fills the controls when
 * the page is first activated, and SaveRecord writes them back; before that first activation a
 * save leaves the database alone. While Reload runs, m_loading keeps the changes it makes itself
 * from being announced as edits. m_storedFolder holds the data folder as last read or written, and
 * SaveRecord compares against it to decide whether to offer the media rebase.
 */
#include "views/database/CustomizeDefaults.h"

#include "database/TamrixDoc.h"
#include "database/VocabularySetup.h"
#include "foundation/StringLoader.h"
#include "platform/db/DbDatabase.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/FrameHost.h"
#include "ui/ControlNames.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultsStrResearcher = 1826;
constexpr int kDefaultsStrResearcherHint = 1827;
constexpr int kDefaultsStrSuretyLabels = 477;
constexpr int kDefaultsStrDataFolder = 478;
constexpr int kDefaultsStrChooseFolder = 41821;
constexpr int kDefaultsStrAskRebase = 1925;
// The first of three consecutive string ids: Reload adds the combo's index, so 41784 to 41786 must
// stay in the order of the labels.
constexpr int kDefaultsStrFirstSuretyWord = 41784;

} // namespace

CCustomizeDefaults::CCustomizeDefaults(CTamrixDoc* document, QWidget* parent)
    : CMyPage(0, ResString(2834), parent), m_document(document)
{
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_researcher = new CMyEdit(this);
    NameControl(m_researcher, u"researcherEdit", 1873);
    m_researcher->SetDocument(m_document);
    m_researcher->SetLinkType(LinkFlags::kEditingLock | LinkFlags::kOpenBits | LinkFlags::kLinkResearchers);
    m_researcher->setToolTip(ResString(kDefaultsStrResearcherHint));
    form->addRow(ResString(kDefaultsStrResearcher), m_researcher);
    auto* sureties = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_surety[i] = new QComboBox(this);
        m_surety[i]->setEditable(true);
        NameControl(m_surety[i], QStringLiteral("suretyCombo%1").arg(i + 1), 1061 + i);
        sureties->addWidget(m_surety[i]);
        // editTextChanged also fires when code sets the text, so without the m_loading test
        // filling the page would count as an edit.
        connect(m_surety[i], &QComboBox::editTextChanged, this, [this] {
            if (!m_loading)
                NotifyViewChanged();
        });
    }
    form->addRow(ResString(kDefaultsStrSuretyLabels), sureties);
    auto* folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    NameControl(m_folder, u"folderEdit", 2492);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    NameControl(m_browse, u"browseButton", 2239);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    form->addRow(ResString(kDefaultsStrDataFolder), folderRow);
    column->addLayout(form);
    column->addStretch(1);
    connect(m_researcher, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged && !m_loading)
            NotifyViewChanged();
    });
    // textEdited is emitted for typing but not for setText, so Reload needs no guard here and
    // OnBrowseDataFolder has to notify by itself.
    connect(m_folder, &QLineEdit::textEdited, this, [this] { NotifyViewChanged(); });
    connect(m_browse, &QPushButton::clicked, this, &CCustomizeDefaults::OnBrowseDataFolder);
}

bool CCustomizeDefaults::OnSetActive()
{
    CMyPage::OnSetActive();
    // Filled on the first activation only, so coming back to the page keeps what was typed and not
    // yet saved.
    if (!m_built) {
        m_built = true;
        Reload();
    }
    return true;
}

void CCustomizeDefaults::Reload()
{
    // Lowered again after the catch block, so that a failed read does not leave the page deaf to
    // later edits.
    m_loading = true;
    try {
        DbDatabase& db = *m_document->GetDatabase();
        const DatabaseDefaults values = ReadDatabaseDefaults(db);
        m_researcher->SetLinkedRecord(values.researcher > 0 ? values.researcher : 0);
        // Each label offers the word a new database starts with.
        for (int i = 0; i < 3; ++i) {
            // The order matters: adding an item to an empty combo box makes it current and shows
            // its text, which setEditText then replaces with the stored label. A list shorter than
            // three gives an empty label.
            m_surety[i]->clear();
            m_surety[i]->addItem(ResString(kDefaultsStrFirstSuretyWord + i));
            m_surety[i]->setEditText(values.suretyLabels.value(i));
        }
        m_folder->setText(values.dataFolder);
        m_storedFolder = values.dataFolder;
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    m_loading = false;
}

bool CCustomizeDefaults::SaveRecord()
{
    CMyPage::SaveRecord();
    // A page never activated still has blank controls, and writing those would wipe the stored
    // values. Having nothing to write counts as success.
    if (!m_built || GetOptionsDoc().Editing == 1)
        return true;
    DbDatabase& db = *m_document->GetDatabase();
    DatabaseDefaults values;
    values.researcher = std::max(0, m_researcher->GetLinkedRecord());
    for (QComboBox* surety : m_surety)
        values.suretyLabels.append(surety->currentText());
    values.dataFolder = m_folder->text();
    // Read before the write, because afterwards the row would already hold the new researcher and
    // no change could be seen.
    const int researcherBefore = ReadDatabaseDefaults(db).researcher;
    QString error;
    if (!WriteDatabaseDefaults(db, values, &error)) {
        ErrorBox(QStringLiteral("%s"), error);
        return false;
    }
    // A read-only database keeps its researcher, and so does the window.
    if (values.researcher != researcherBefore && !db.IsReadOnly()) {
        m_document->SetCurrentResearcher(values.researcher);
        if (CFrameHost* host = CFrameHost::Main())
            host->RefreshStatusBar();
    }
    // The remembered folder moves on before the question is asked, so a user who declines is not
    // asked again at the next save of the same folder.
    const QString before = m_storedFolder;
    m_storedFolder = values.dataFolder;
    OfferMediaRebase(before, values.dataFolder);
    return true;
}

// Runs after the defaults are written. A refusal or a failed rebase does not undo that write, and
// SaveRecord still returns true.
void CCustomizeDefaults::OfferMediaRebase(const QString& before, const QString& after)
{
    // Asked once the new folder is stored, never for the texts typed on the
    // way to it; a read-only database is not offered it.
    if (after == before || after.isEmpty() || OnlyTrailingSeparatorChanged(before, after) || m_document->GetDatabase()->IsReadOnly())
        return;
    const int count = CountMediaUnderFolder(*m_document->GetDatabase(), after);
    // The count fills the appended placeholder: with 12 files found, the question ends in (12).
    if (count == 0 || !YesNoBox(ResString(kDefaultsStrAskRebase) + QStringLiteral(" (%d)"), count))
        return;
    QString error;
    if (RebaseMediaToDataFolder(*m_document->GetDatabase(), after, &error) < 0)
        ErrorBox(QStringLiteral("%s"), error);
}

void CCustomizeDefaults::OnBrowseDataFolder()
{
    // Starts from the folder in the field, saved or not. Cancelling gives an empty string, and the
    // field stays as it was.
    const QString chosen = QFileDialog::getExistingDirectory(this, ResString(kDefaultsStrChooseFolder), m_folder->text());
    if (chosen.isEmpty())
        return;
    m_folder->setText(chosen);
    NotifyViewChanged();
}
