/*
 * Edits one note in a rich edit and moves it to and from the database. SetNote gives the page its
 * address but reads nothing; LoadRecord then fetches the text into m_text, and DoDataExchange
 * carries it between m_text and the editor. SaveRecord either writes at once in a change of its
 * own or sets m_writeDue, so that WritePendingRows writes within the view's shared change.
 * Joining, clearing and importing alter the editor alone and reach the database with a later save.
 */
#include "views/notes/NotesPage.h"

#include "platform/FileKinds.h"
#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "places/NoteTexts.h"
#include "platform/MessageBoxes.h"
#include "ui/ControlNames.h"
#include "ui/DataExchange.h"
#include "ui/MySheet.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/notes/NotesView.h"

#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextCursor>

namespace {

constexpr int kNotesTemplateId = 1712;
enum : int {
    kStrFileFailed = 2139,
    kStrJoin = 42826,
    kStrNotesClear = 42827,
    kStrImport = 42828,
    kStrExport = 42829,
    kStrNotesClose = 42830,
    kStrSpelling = 34151,
    kStrNotesImportTitle = 687,
    kStrNotesExportTitle = 441,
};

// Goes by the extension, not the content, to choose between RTF and plain text; "NOTE.RTF" counts
// too.
bool IsRtfFile(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
}

} // namespace

CNotesPage::CNotesPage(CNotesView* view)
    : CMyPage(kNotesTemplateId, ResString(472))
    , m_view(view)
{
    noteEdit = new CMyRichEditCtrl(this);
    NameControl(noteEdit, u"noteEdit", 1899);
    joinButton = new QPushButton(ResString(kStrJoin), this);
    NameControl(joinButton, u"joinButton", 2404);
    clearButton = new QPushButton(ResString(kStrNotesClear), this);
    NameControl(clearButton, u"clearButton", 2405);
    importButton = new QPushButton(ResString(kStrImport), this);
    NameControl(importButton, u"importButton", 2402);
    exportButton = new QPushButton(ResString(kStrExport), this);
    NameControl(exportButton, u"exportButton", 2403);
    spellButton = new QPushButton(ResString(kStrSpelling), this);
    NameControl(spellButton, u"spellButton", 174);
    closeButton = new QPushButton(ResString(kStrNotesClose), this);
    NameControl(closeButton, u"closeButton", 2406);
    // Column 5 stays empty and takes the spare width, which pushes the close button to the right
    // edge.
    auto* grid = new QGridLayout(this);
    grid->addWidget(noteEdit, 0, 0, 1, 7);
    grid->addWidget(joinButton, 1, 0);
    grid->addWidget(clearButton, 1, 1);
    grid->addWidget(importButton, 1, 2);
    grid->addWidget(exportButton, 1, 3);
    grid->addWidget(spellButton, 1, 4);
    grid->addWidget(closeButton, 1, 6);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(5, 1);
    connect(joinButton, &QPushButton::clicked, this, &CNotesPage::JoinLines);
    connect(clearButton, &QPushButton::clicked, this, &CNotesPage::ClearText);
    connect(spellButton, &QPushButton::clicked, this, [this] { noteEdit->CheckSpelling(); });
    connect(importButton, &QPushButton::clicked, this, [this] {
        const QString path = m_view->AskFileName(true, ResString(kStrNotesImportTitle));
        if (!path.isEmpty())
            ImportFile(path);
    });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString path = m_view->AskFileName(false, ResString(kStrNotesExportTitle));
        if (!path.isEmpty())
            ExportFile(path);
    });
    connect(closeButton, &QPushButton::clicked, this, [this] { m_view->SaveAndClose(); });
}

// Text typed for the previous note has to be saved before this call, since WriteNote uses the
// address held at the time of writing. An empty type counts as blank, and a longer one is cut to
// its first letter.
void CNotesPage::SetNote(const QString& refType, int ownerId, const QString& noteType)
{
    m_refType = refType;
    m_ownerId = ownerId;
    m_noteType = noteType.isEmpty() ? QStringLiteral(" ") : noteType.left(1);
    m_enabled = m_noteType != QLatin1String(" ");
    CMySheet* host = sheet();
    if (!m_enabled) {
        if (host)
            host->ShowPage(this, false);
        return;
    }
    m_title = NoteTabTitle(refType, m_noteType, ownerId);
    if (host) {
        host->ShowPage(this, true);
        host->SetPageTitle(this, ResString(m_title));
    }
    setEnabled(true);
}

void CNotesPage::SetupPage()
{
    CMyPage::SetupPage();
    noteEdit->SetSelection(0, 0);
}

void CNotesPage::UpdateSheetTab()
{
    // The text is fetched just to learn whether the note exists: a non-zero result marks the tab.
    // A page without an address stays unmarked.
    QString text;
    CNotesSet notes(m_view->notes()->GetDatabase());
    SetTabMark(m_enabled && notes.GetNoteText(m_refType, m_ownerId, m_noteType, text) != 0 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CNotesPage::LoadRecord()
{
    UpdateSheetTab();
    // Cleared first, so a page without a note gets an empty text instead of the last one.
    m_text.clear();
    if (m_enabled) {
        CNotesSet notes(m_view->notes()->GetDatabase());
        notes.GetNoteText(m_refType, m_ownerId, m_noteType, m_text);
    }
    CMyPage::LoadRecord();
}

void CNotesPage::DoDataExchange(CDataExchange& dx)
{
    DDX_RichText(dx, noteEdit, m_text);
}

bool CNotesPage::SaveRecord()
{
    if (!holdsData())
        return true;
    if (!CMyPage::SaveRecord())
        return false;
    if (!m_enabled)
        return true;
    // Writing is left to WritePendingRows, so that a failure on one tab can still undo the others.
    if (SavesWithRecord()) {
        m_writeDue = true;
        return true;
    }
    // WriteNote returns nothing, so the lambda reports success and a failure shows in the result
    // of RunAllOrNothing itself.
    if (!RunAllOrNothing(m_view->notes()->GetDatabase(), [this] {
            WriteNote();
            return true;
        })) {
        // Nothing was written: the page keeps what was typed.
        HoldDataAgain();
        return false;
    }
    return true;
}

bool CNotesPage::WritePendingRows()
{
    // The mark is not cleared here: PendingRowsWritten or PendingRowsLost does that once the
    // outcome of the shared change is known.
    if (m_writeDue)
        WriteNote();
    return true;
}

void CNotesPage::WriteNote()
{
    CNotesSet notes(m_view->notes()->GetDatabase());
    notes.SetNoteText(m_refType, m_ownerId, m_noteType, m_text, QString(), 0);
}

void CNotesPage::CancelEdit()
{
    if (holdsData())
        CMyPage::CancelEdit();
}

void CNotesPage::SelectAllWhenNothingIs()
{
    if (!noteEdit->textCursor().hasSelection())
        noteEdit->selectAll();
}

void CNotesPage::JoinLines()
{
    SelectAllWhenNothingIs();
    // The markup must be read before the selection is removed; the joined text then goes in where
    // the old one stood.
    QString markup;
    noteEdit->GetRichText(markup, 0);
    noteEdit->ReplaceSelection(QString(), true);
    noteEdit->SetRichText(JoinNoteLines(markup), 0);
}

void CNotesPage::ClearText()
{
    SelectAllWhenNothingIs();
    noteEdit->ReplaceSelection(QString(), true);
    noteEdit->setFocus();
}

bool CNotesPage::ImportFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ErrorBox(ResString(kStrFileFailed), path);
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder.decode(file.readAll());
    // Text mode has already turned "\r\n" into "\n". A final line break yields an empty last
    // entry, which is dropped: "a\nb\n" gives the lines a and b.
    QStringList lines = content.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (IsRtfFile(path)) {
        noteEdit->SetRichText(JoinRtfFileLines(lines), 1);
    } else {
        noteEdit->ReplaceSelection(JoinPlainFileLines(lines), true);
    }
    return true;
}

bool CNotesPage::ExportFile(const QString& path)
{
    // Only a text of the kind is replaced, and only by a whole one.
    if (!CheckSaveTarget(path, IsRtfFile(path) ? FileKind::Rtf : FileKind::Text))
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit(), so an early return
    // below leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ErrorBox(ResString(kStrFileFailed), path);
        return false;
    }
    QString out;
    if (IsRtfFile(path)) {
        noteEdit->GetAllRichText(out, 1);
    } else {
        QString plain = noteEdit->toPlainText();
        // The file is opened without text mode, so the line ends are spelled out here as "\r\n".
        plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        for (const QString& line : WrapNoteLines(plain))
            out += line + QStringLiteral("\r\n");
    }
    const QByteArray bytes = out.toUtf8();
    // A short write counts as a failure, and the order of the tests then skips commit().
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        ErrorBox(ResString(kStrFileFailed), path);
        return false;
    }
    return true;
}
