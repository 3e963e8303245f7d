/*
 * Holds the four pages of the spelling options in tabs and carries values between them, the
 * preferences and the spell checker. Run drives the whole course: Init copies the preferences into
 * the General page and gives the checker to the other pages, the dialog runs, and Apply copies the
 * values back and reloads what depends on them. A language switch goes through Apply as well,
 * while the dialog is still open. Pages are filled as their tabs are first shown, and their
 * caption signals keep the window title current. PromptFile is the shared way to ask for a file,
 * with a replaceable prompt behind it.
 */
#include "views/prefs/PrShtSpellOptions.h"

#include "ui/SaveFileDialog.h"
#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "views/prefs/PrPgeSpellOptions_Common.h"
#include "views/prefs/PrPgeSpellOptions_General.h"
#include "views/prefs/PrPgeSpellOptions_Main.h"
#include "views/prefs/PrPgeSpellOptions_User.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

CPrShtSpellOptions::FilePrompt& InstalledFilePrompt()
{
    // Created empty on first use; an empty function means that PromptFile shows the real dialogs.
    static CPrShtSpellOptions::FilePrompt prompt;
    return prompt;
}

} // namespace

CPrShtSpellOptions::CPrShtSpellOptions(QWidget* parent) : QDialog(parent)
{
    m_tabs = new QTabWidget(this);
    m_general = new CPrPgeSpellOptions_General(this);
    m_main = new CPrPgeSpellOptions_Main(this);
    m_user = new CPrPgeSpellOptions_User(this);
    m_common = new CPrPgeSpellOptions_Common(this);
    // The tabs must be added in the order of the Page enum, because OnPageActivated and
    // UpdateCaption compare the tab index with it.
    m_tabs->addTab(m_general, tr("General"));
    m_tabs->addTab(m_main, tr("Main Dictionary"));
    m_tabs->addTab(m_user, tr("User Dictionary"));
    m_tabs->addTab(m_common, tr("Common Misspellings"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the tabs are added, since adding the first one already changes the current
    // index, before any checker is set. Init activates the starting page itself.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPrShtSpellOptions::OnPageActivated);
    connect(m_general, &CPrPgeSpellOptions_General::languageChanged, this, &CPrShtSpellOptions::OnLanguageChanged);
    for (CSpellWordsPage* page : {static_cast<CSpellWordsPage*>(m_main), static_cast<CSpellWordsPage*>(m_user)})
        connect(page, &CSpellWordsPage::captionChanged, this, &CPrShtSpellOptions::UpdateCaption);
    connect(m_common, &CPrPgeSpellOptions_Common::captionChanged, this, &CPrShtSpellOptions::UpdateCaption);
    // Words moved from the User page alter the main dictionary, so the Main page's list is marked
    // out of date.
    connect(m_user, &CSpellWordsPage::mainDictionaryChanged, m_main, &CSpellWordsPage::SetDirty);
    setWindowTitle(ResString(kStrCaption));
    resize(520, 440);
}

void CPrShtSpellOptions::Init(CSpellChecker* checker)
{
    m_checker = checker;
    const COptionsDoc& options = GetOptionsDoc();
    using General = CPrPgeSpellOptions_General;
    m_general->CheckWhileTyping = options.CheckWhileTyping;
    m_general->m_flags[General::kIgnorePlaces] = options.IgnorePlaces;
    m_general->m_flags[General::kIgnoreIndNames] = options.IgnoreIndNames;
    m_general->m_flags[General::kIgnoreAddresses] = options.IgnoreAddresses;
    m_general->m_flags[General::kIgnoreNumbers] = options.IgnoreNumbers;
    m_general->m_flags[General::kIgnoreUpperCase] = options.IgnoreUpperCase;
    m_general->m_flags[General::kMakeSuggestions] = options.MakeSuggestions;
    m_general->m_flags[General::kIgnoreCaps] = options.IgnoreCaps;
    m_general->m_paths[General::kCommonPath] = options.CommonDic;
    m_general->m_languageName = options.SpellingLanguage;
    m_general->m_paths[General::kMainPath] = options.MainDic;
    m_general->m_paths[General::kUserPath] = options.UserDic;
    // Shows the values only once all of them are copied; the language box is set from
    // m_languageName here without counting as a language change.
    m_general->UpdateData(false);
    m_common->SetChecker(checker);
    m_user->SetChecker(checker);
    m_main->SetChecker(checker);
    // Comes last because activating a page may need the checker: the User page rejects the sheet
    // without one.
    OnPageActivated(m_tabs->currentIndex());
}

int CPrShtSpellOptions::Apply()
{
    COptionsDoc& options = GetOptionsDoc();
    using General = CPrPgeSpellOptions_General;
    options.CheckWhileTyping = m_general->CheckWhileTyping;
    options.IgnorePlaces = m_general->m_flags[General::kIgnorePlaces];
    options.IgnoreIndNames = m_general->m_flags[General::kIgnoreIndNames];
    options.IgnoreAddresses = m_general->m_flags[General::kIgnoreAddresses];
    options.IgnoreNumbers = m_general->m_flags[General::kIgnoreNumbers];
    options.IgnoreUpperCase = m_general->m_flags[General::kIgnoreUpperCase];
    options.IgnoreCaps = m_general->m_flags[General::kIgnoreCaps];
    options.MakeSuggestions = m_general->m_flags[General::kMakeSuggestions];
    options.SpellingLanguage = m_general->m_languageName;
    // Comparing with the stored path limits the reload to a dictionary that really changed. The
    // new path is stored first, as the reload is given none of its own.
    if (m_general->m_paths[General::kMainPath] != options.MainDic) {
        options.MainDic = m_general->m_paths[General::kMainPath];
        if (m_checker)
            m_checker->ReloadMainDictionary();
        m_main->SetDirty();
    }
    if (m_general->m_paths[General::kUserPath] != options.UserDic) {
        options.UserDic = m_general->m_paths[General::kUserPath];
        if (m_checker)
            m_checker->ReloadUserDictionary();
        m_user->SetDirty();
    }
    // Must come before CommonDic changes, because SaveList writes to the path in the preferences.
    // If the path goes from a.tcm to b.tcm, the rows read from a.tcm go back to a.tcm; the other
    // way round they would overwrite b.tcm.
    m_common->SaveList();
    if (m_general->m_paths[General::kCommonPath] != options.CommonDic)
        options.CommonDic = m_general->m_paths[General::kCommonPath];
    // Done last, when the table is written and its path is settled, and also when the path is
    // unchanged, as the rows may have been edited.
    if (m_checker)
        m_checker->ReloadAutoCorrect();
    return 0;
}

void CPrShtSpellOptions::OnLanguageChanged()
{
    m_common->SnapshotRows();
    Apply();
    // Apply has moved CommonDic to the new language's file, so the rows are read again from there.
    // A page not yet shown stays empty until it is activated.
    m_common->LoadList();
}

void CPrShtSpellOptions::OnPageActivated(int page)
{
    switch (page) {
    case kMainPage: m_main->Activate(); break;
    case kUserPage:
        // Without a user dictionary there is nothing this sheet can do.
        if (!m_checker || !m_checker->GetUserDictionary()) {
            reject();
            // Leaves without UpdateCaption, as the sheet is closing; Run then returns false and
            // does not call Apply.
            return;
        }
        m_user->Activate();
        break;
    case kCommonPage: m_common->Activate(); break;
    default: break;
    }
    UpdateCaption();
}

void CPrShtSpellOptions::UpdateCaption()
{
    // Goes by the current tab, whichever page sent the signal, so a change on a hidden page cannot
    // put its caption in the title.
    switch (m_tabs->currentIndex()) {
    case kMainPage: setWindowTitle(m_main->Caption()); break;
    case kUserPage: setWindowTitle(m_user->Caption()); break;
    case kCommonPage: setWindowTitle(m_common->Caption()); break;
    default: setWindowTitle(m_general->Caption()); break;
    }
}

bool CPrShtSpellOptions::Run(CSpellChecker& checker)
{
    CPrShtSpellOptions sheet;
    sheet.Init(&checker);
    // Cancelling skips Apply, but does not undo one already made by a language switch.
    if (sheet.exec() != QDialog::Accepted)
        return false;
    sheet.Apply();
    return true;
}

CPrShtSpellOptions::FilePrompt CPrShtSpellOptions::SetFilePrompt(FilePrompt prompt)
{
    // The former prompt is returned so that the caller can put it back later; passing an empty
    // function brings back the dialogs.
    FilePrompt previous = std::move(InstalledFilePrompt());
    InstalledFilePrompt() = std::move(prompt);
    return previous;
}

QString CPrShtSpellOptions::PromptFile(const QString& title, const QString& start, const QString& filter,
                                       const QString& suffix, bool save)
{
    if (InstalledFilePrompt())
        return InstalledFilePrompt()(title, start, filter, suffix, save);
    // A save offers its own type alone: the filter's first entry.
    if (save) {
        // Filter entries are separated by ";;": "Text (*.txt);;All (*)" gives "Text (*.txt)". The
        // suffix decides the file kind, with "TXT" counting as text too.
        const QString own = filter.section(QStringLiteral(";;"), 0, 0);
        return AskSaveFileName(nullptr, title, start,
            {{own, suffix, suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0 ? FileKind::Text : FileKind::Binary}});
    }
    QFileDialog dialog(nullptr, title, start, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    // A cancelled dialog gives an empty string, which OnBrowse takes as leaving the path alone.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString CPrShtSpellOptions::CountedCaption(const QString& path, int count, const QString& what)
{
    // All four values go into one arg call, which fills the places in a single pass. In chained
    // calls a "%2" within a file name would itself be replaced.
    return QStringLiteral("%1:  %2  (%3 %4)")
        .arg(ResString(kStrCaption), QFileInfo(path).fileName(), QString::number(count), what);
}
