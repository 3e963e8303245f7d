/*
 * Builds the web output page and binds its edits, combo boxes and check boxes to members of the
 * working copy. Typing and clicking reach the members through those bindings. The browse button
 * instead goes through BrowseInto, which stores the page, asks for a folder and loads the page
 * again with the answer.
 */
#include "views/prefs/PrefsWeb.h"

#include "prefs/OptionsDoc.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPrefsWeb::CPrefsWeb(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1700, tr("Web"), 0, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const QList<std::pair<QString, QString*>> edits = {{tr("Home page &text:"), &options.HomePageText},
        {tr("Home page &address:"), &options.HomePageURL}, {tr("&Local folder:"), &options.LocalFolder}};
    for (const auto& [label, member] : edits) {
        auto* edit = new QLineEdit(this);
        BindText(edit, *member);
        // Compared by address, because two members may hold equal text. Only the local folder goes
        // on to get a browse button.
        if (member != &options.LocalFolder) {
            form->addRow(label, edit);
            continue;
        }
        auto* row = new QHBoxLayout;
        auto* browse = new QPushButton(tr("Browse..."), this);
        NameControl(browse, u"localFolderBrowseButton", 2238);
        connect(browse, &QPushButton::clicked, this, &CPrefsWeb::OnBrowseLocalFolder);
        row->addWidget(edit, 1);
        row->addWidget(browse);
        // A layout gets no buddy from the form: without one the label
        // would show its mnemonic as a plain "&".
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        form->addRow(caption, row);
    }
    auto* prefix = new QComboBox(this);
    prefix->setEditable(true);
    // The listed name is only an offer: the box is editable, and whatever text it holds is stored.
    prefix->addItem(QStringLiteral("tmweb"));
    QString* prefixValue = &options.Prefix;
    BindRow({prefix, [prefix, prefixValue] { prefix->setEditText(*prefixValue); }, {},
        [prefix, prefixValue] { *prefixValue = prefix->currentText(); }});
    // Picking and typing arrive by different signals; setEditText raises neither, so loading the
    // page is not taken for a change.
    connect(prefix, &QComboBox::activated, this, [this] { Changed(ChangeShape::Notify); });
    connect(prefix->lineEdit(), &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
    form->addRow(tr("File name &prefix:"), prefix);
    auto* remove = new QComboBox(this);
    // The position in this list is the stored value: 0 keeps, 1 removes, 2 asks. Reordering the
    // entries would change the meaning of preferences already saved.
    remove->addItems({tr("Keep existing files"), tr("Remove existing files"), tr("Ask")});
    BindIndex(remove, options.RemoveExisting);
    form->addRow(tr("&Existing files:"), remove);
    layout->addLayout(form);
    const QList<std::pair<QString, int*>> checks = {{tr("Ask for the &folder"), &options.FolderPrompt},
        {tr("Ask for the p&refix"), &options.PrefixPrompt}, {tr("&Confirm replacing files"), &options.ConfirmReplace}};
    for (const auto& [label, member] : checks) {
        auto* box = new QCheckBox(label, this);
        BindCheck(box, *member);
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void CPrefsWeb::OnBrowseLocalFolder()
{
    // The lambda receives a copy of the current folder. When it returns false, LocalFolder stays
    // as it was, but input stored from the other rows remains in the working copy.
    BrowseInto(options().LocalFolder, [this](QString& folder) { return PromptFolder(folder, tr("Web folder"), this); });
}
