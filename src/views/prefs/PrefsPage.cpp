/*
 * Carries input between a preference page's widgets and the working copy, and tells the owning
 * options view what changed. A bound widget's signal goes through ChangedWith, which parks the
 * flags in m_notice while the base's Changed runs; NotifyViewChanged picks them up there. Browse
 * and defaults buttons store the page first, alter the working copy directly and then load the
 * page again.
 */
#include "views/prefs/PrefsPage.h"

#include "ui/ApplicationHost.h"
#include "ui/FolderDialog.h"
#include "views/prefs/OptionsView.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// A hook left empty, as both are at the start, makes the prompt functions use the real dialogs.
CPrefsPage::Prompts& InstalledPrompts()
{
    static CPrefsPage::Prompts prompts;
    return prompts;
}

} // namespace

CPrefsPage::Prompts CPrefsPage::SetPrompts(Prompts prompts)
{
    Prompts previous = std::move(InstalledPrompts());
    InstalledPrompts() = std::move(prompts);
    return previous;
}

bool CPrefsPage::PromptFile(QString& path, const QString& title, int fileKind, QWidget* parent)
{
    Q_UNUSED(parent);
    if (const auto& file = InstalledPrompts().file)
        return file(path, title, fileKind);
    CApplicationHost* application = CApplicationHost::Current();
    return application && application->PromptFileName(path, title, true, fileKind);
}

bool CPrefsPage::PromptFolder(QString& folder, const QString& title, QWidget* parent)
{
    if (const auto& ask = InstalledPrompts().folder)
        return ask(folder, title);
    CFolderDialog dialog(folder, title, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    folder = dialog.GetFolderPath();
    return true;
}

void CPrefsPage::BrowseInto(QString& member, const std::function<bool(QString& path)>& ask)
{
    if (!TransferData(true))
        return;
    // The prompt works on a copy, so a cancelled one leaves the member as it was.
    QString path = member;
    if (ask(path)) {
        member = path;
        Notify(0);
    }
    TransferData(false);
}

CPrefsPage::CPrefsPage(COptionsDoc& options, int templateId, const QString& caption, unsigned defaultFlags,
    QWidget* parent)
    : COptionsPage(templateId, caption, parent)
    , m_options(options)
    , m_defaultFlags(defaultFlags)
{
}

void CPrefsPage::NotifyViewChanged()
{
    // The active mark decides, not the flags: a change bound with flags 0 must send 0 even on a
    // page whose default is another value.
    if (m_notice.active)
        Notify(m_notice.flags, m_notice.viewKind);
    else
        Notify(m_defaultFlags);
}

void CPrefsPage::Notify(unsigned flags, int viewKind)
{
    if (auto* view = qobject_cast<COptionsView*>(ownerView()))
        view->NoteChange(flags, viewKind);
}

void CPrefsPage::ChangedWith(ChangeShape shape, unsigned flags, int viewKind,
    const std::function<void()>& between)
{
    // Put back at the end, so a change nested in another does not wipe the outer one's flags.
    const Notice outer = m_notice;
    m_notice = {true, flags, viewKind};
    Changed(shape, between);
    m_notice = outer;
}

void CPrefsPage::BindCheckWith(QAbstractButton* box, int& member, ChangeShape shape, unsigned flags,
    int viewKind, const std::function<void()>& between)
{
    int* value = &member;
    BindRow({box, [box, value] { box->setChecked(*value != 0); }, {}, [box, value] { *value = box->isChecked() ? 1 : 0; }});
    // setChecked does not raise clicked, so loading the page reports no change.
    connect(box, &QAbstractButton::clicked, this,
        [this, shape, flags, viewKind, between] { ChangedWith(shape, flags, viewKind, between); });
}

void CPrefsPage::StoreRunNotifyLoad(const std::function<void()>& change, unsigned flags)
{
    // Storing first keeps what was typed in the other rows, which the load at the end would
    // overwrite. Input that fails its check stops the change here.
    if (!TransferData(true))
        return;
    change();
    Notify(flags);
    TransferData(false);
}

void CPrefsPage::BindWhole(QLineEdit* edit, int& member, ChangeShape shape, unsigned flags)
{
    int* value = &member;
    BindRow({edit, [edit, value] { edit->setText(QString::number(*value)); },
        [edit] {
            // An empty result passes the check: " 640 " is accepted as 640, while "12a" returns
            // the message.
            bool ok = false;
            edit->text().trimmed().toInt(&ok);
            return ok ? QString() : tr("Please enter a whole number.");
        },
        [edit, value] {
            bool ok = false;
            const int number = edit->text().trimmed().toInt(&ok);
            if (ok)
                *value = number;
        }});
    connect(edit, &QLineEdit::textEdited, this, [this, shape, flags] { ChangedWith(shape, flags); });
}
