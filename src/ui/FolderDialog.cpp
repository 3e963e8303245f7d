/*
 * Runs Qt's own file dialog as a folder picker with its own completion and its own check on
 * closing. A key press passes through eventFilter, which notes whether it deletes; the edit that
 * follows reaches OnPathEdited, which may complete the text. Accepting sends the text through
 * SelectPath, which stores the folder in m_folderPath, and only then does the dialog end.
 */
#include "ui/FolderDialog.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "ui/FileDialogRules.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kStrCreateFolder = 2289;
constexpr int kStrCannotCreate = 2293;
constexpr int kStrIsAFile = 2294;
constexpr int kStrFolderTitle = 2556;
constexpr int kStrPathLabel = 2295;
constexpr int kStrSelect = 41684;

} // namespace

CFolderDialog::CFolderDialog(const QString& initialFolder, const QString& title, QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("folderDialog"));
    // PathEdit looks for a child widget of Qt's own dialog; a native dialog would not offer it,
    // and completion could not be connected.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(title.isEmpty() ? ResString(kStrFolderTitle) : title);
    SetLabelText(ResString(kStrPathLabel));
    SetSelectText(ResString(kStrSelect));
    if (!initialFolder.isEmpty())
        setDirectory(initialFolder);
    m_folderPath = directory().absolutePath();
    if (QLineEdit* edit = PathEdit()) {
        edit->installEventFilter(this);
        // textEdited reports the user's edits only, so the setText in OnPathEdited does not call
        // it again.
        connect(edit, &QLineEdit::textEdited, this, [this] { OnPathEdited(m_lastKeyDeleted); });
    }
}

void CFolderDialog::SetLabelText(const QString& text)
{
    setLabelText(QFileDialog::FileName, text);
}

void CFolderDialog::SetSelectText(const QString& text)
{
    setLabelText(QFileDialog::Accept, text);
}

QLineEdit* CFolderDialog::PathEdit() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

bool CFolderDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key before the field does, so the flag is already set when textEdited
    // arrives. The event is still passed on.
    if (watched == PathEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_lastKeyDeleted = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    }
    return QFileDialog::eventFilter(watched, event);
}

void CFolderDialog::OnPathEdited(bool deleting)
{
    QLineEdit* edit = PathEdit();
    // After a deletion a completion would put back what was just removed, and with the cursor
    // inside the text it would be added in the wrong place.
    if (!edit || deleting || edit->cursorPosition() != edit->text().size())
        return;
    const QString typed = edit->text();
    const QString completed = CompleteFolderPath(typed, directory().absolutePath());
    if (completed.isEmpty())
        return;
    edit->setText(completed);
    // If "/home/pa" completes to "/home/pat", the selection starts at 8 and is 1 long, so the next
    // key replaces the "t".
    edit->setSelection(int(typed.size()), int(completed.size() - typed.size()));
}

bool CFolderDialog::SelectPath(const QString& typed)
{
    // A blank field stands for the folder the dialog is showing.
    const QString text = typed.trimmed().isEmpty() ? directory().absolutePath() : typed;
    const FolderDecision decision = JudgeFolderPath(text, directory().absolutePath());
    const auto tell = [this](const QString& message) {
        if (m_tell)
            m_tell(message);
        else
            ShowErrorText(message);
    };
    switch (decision.result) {
    case FolderDecision::Empty: return false;
    case FolderDecision::IsAFile: tell(decision.path + QLatin1Char('\n') + ResString(kStrIsAFile)); return false;
    case FolderDecision::Missing: {
        const QString question = decision.path + QLatin1Char('\n') + ResString(kStrCreateFolder);
        if (!(m_ask ? m_ask(question) : AskYesNoText(question)))
            return false;
        // mkpath also creates missing parent folders.
        if (!QDir().mkpath(decision.path)) {
            tell(decision.path + QLatin1Char('\n') + ResString(kStrCannotCreate));
            return false;
        }
        m_folderPath = decision.path.endsWith(QLatin1Char('/')) ? decision.path : decision.path + QLatin1Char('/');
        return true;
    }
    case FolderDecision::Accepted: m_folderPath = decision.path; return true;
    }
    return false;
}

// done is called directly, so QFileDialog's own accept does not judge the text again. When
// SelectPath refuses, the dialog stays open.
void CFolderDialog::accept()
{
    const QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (SelectPath(edit ? edit->text() : QString())) {
        setDirectory(m_folderPath);
        done(QDialog::Accepted);
    }
}
