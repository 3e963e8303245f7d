/*
 * Runs the window that edits one chart options document through eleven pages and five buttons.
 * Edits travel from the controls into the document by StorePages and back by LoadPages, so
 * commands that use the options store first, while Revert and Defaults change the document and
 * then reload the pages. Pages report changes to OnDataChanged, which keeps the modified flag and
 * the Revert and Defaults buttons in step. The chart generator is shared by all windows of this
 * kind and is installed from outside.
 */
#include "views/charts/ChartOptionsView.h"

#include "charts/ChartOptionsDoc.h"
#include "database/TamrixDoc.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/ApplicationHost.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartLinksPage.h"
#include "views/charts/ContentPage.h"
#include "views/charts/DetailPage.h"
#include "views/charts/FormatPage.h"
#include "views/charts/FramesPage.h"
#include "views/charts/KeyPage.h"
#include "views/charts/LayoutPage.h"
#include "views/charts/SizesPage.h"
#include "views/charts/StylesPage.h"
#include "views/charts/TitlesPage.h"
#include "ui/ControlNames.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {



// A static inside the function is built on first use, so a generator can be installed even while
// other static objects are still being constructed.
CChartOptionsView::Generator& InstalledGenerator()
{
    static CChartOptionsView::Generator generator;
    return generator;
}

} // namespace

CChartOptionsView::Generator CChartOptionsView::SetGenerator(Generator generator)
{
    // After the swap the parameter holds the former generator, which is returned so that a caller
    // can put it back later.
    std::swap(InstalledGenerator(), generator);
    return generator;
}

CChartOptionsView::SavePrompt CChartOptionsView::SetSavePrompt(SavePrompt prompt)
{
    return InstallSavePrompt(kViewChartOptions, std::move(prompt));
}

// The options are held by reference and not owned, so the document must outlive this window.
CChartOptionsView::CChartOptionsView(CChartOptionsDoc& options, QWidget* parent)
    : COptionsWindow(options.m_pDatabaseDoc, kViewChartOptions, parent)
    , m_options(options)
{
    SetOptionsView(true);
    SetFullSheet(true);
    // The sheet's order of these pages among the chart options.
    const QList<CChartOptionsPage*> pages = {new CKeyPage(&options), new CTitlesPage(&options),
        new CChartLineagePage(&options), new CLayoutPage(&options), new CContentPage(&options), new CStylesPage(&options),
        new CDetailPage(&options), new CChartLinksPage(&options), new CFormatPage(&options), new CSizesPage(&options),
        new CFramesPage(&options)};
    for (CChartOptionsPage* p : pages)
        AddOptionsPage(p);
    m_generate = AddButton(kGenerate, u"generateButton", tr("&Generate"), [this] { OnGenerate(); });
    m_save = AddButton(kSave, u"saveButton", tr("&Save..."), [this] { OnSave(); });
    m_revert = AddButton(kRevert, u"revertButton", tr("&Revert"), [this] { OnRevert(); });
    m_defaults = AddButton(kDefaults, u"defaultsButton", tr("&Defaults"), [this] { OnDefaults(); });
    m_close = AddButton(kClose, u"closeButton", tr("&Close"), [this] { OnClose(); });
    PlaceButtons(ButtonRow::BelowSheet);
}

QList<CChartOptionsPage*> CChartOptionsView::pages() const
{
    return PagesAs<CChartOptionsPage>();
}

CChartOptionsView::~CChartOptionsView() = default;

QString CChartOptionsView::Caption() const
{
    const QString databaseTitle = m_options.m_pDatabaseDoc ? m_options.m_pDatabaseDoc->GetTitle() : QString();
    const QString kindWord = ResString(m_options.CaptionStringId());
    const QString title = QFileInfo(m_options.m_strPathName).completeBaseName();
    // The three texts go into one arg call, which fills all places in a single pass; a "%2" inside
    // a database title is therefore not replaced by the next text. Title "Family", kind word
    // "Tree" and file "a/old.tco" give: Family: Tree "old". Without a file the quoted part is left
    // out.
    return QStringLiteral("%1: %2%3")
        .arg(databaseTitle, kindWord, title.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(title));
}

void CChartOptionsView::UpdateCaption(bool)
{
    RefreshCaption();
}

void CChartOptionsView::RefreshCaption()
{
    const QString caption = Caption();
    SetFrameTitle(caption);
    setWindowTitle(caption);
}

void CChartOptionsView::OnInitialUpdate()
{
    // A repeated call ends here, so the first key is not proposed again and the button states are
    // not reset.
    if (isInitialised())
        return;
    COptionsWindow::OnInitialUpdate();
    SetBackColor(ToQColor(GetOptionsDoc().ChartOptions), 0);
    RefreshCaption();
    if (CKeyPage* key = page<CKeyPage>())
        key->ProposeFirstKey();
    ShowRecord();
    // Revert needs a file to read back as well as a change to undo.
    m_revert->setEnabled(!m_options.m_strPathName.isEmpty() && m_options.m_bModified);
    m_defaults->setEnabled(true);
    QSize largest;
    // Width and height grow separately: hints of 400x500 and 600x300 give 600x500. With a button
    // 25 high, the size kept below is then 624x589.
    for (CMyPage* p : optionPages())
        largest = largest.expandedTo(p->sizeHint());
    m_pagesSize = QSize(largest.width() + 24, largest.height() + 64 + m_generate->sizeHint().height());
    // The layout page alone is taller than a main window of 720 pixels
    // leaves room for: pages scroll rather than push the buttons out of
    // sight.
    sheet()->ScrollPagesWhenCramped();
}

QSize CChartOptionsView::sizeHint() const
{
    // Until OnInitialUpdate has measured the pages, the default QSize is invalid and the base
    // class's hint is used.
    return m_pagesSize.isValid() ? m_pagesSize : COptionsWindow::sizeHint();
}

bool CChartOptionsView::SaveRecord()
{
    return StorePages();
}

void CChartOptionsView::LoadPages()
{
    COptionsWindow::LoadPages();
    ShowRecord();
}

void CChartOptionsView::OnDataChanged()
{
    m_revert->setEnabled(!m_options.m_strPathName.isEmpty());
    // Options held by the application are not marked modified here. OnSave clears that mark, so
    // edits made after a successful save count.
    if (!m_options.m_bHeldByApplication)
        m_options.m_bModified = true;
    m_defaults->setEnabled(true);
}

// The switch is passed to the format page only; the styles page is asked to work out its enabling
// by itself.
void CChartOptionsView::EnableColors(bool on)
{
    if (CStylesPage* styles = page<CStylesPage>())
        styles->RefreshEnabling();
    if (CFormatPage* format = page<CFormatPage>())
        format->EnableColorControls(on);
}

void CChartOptionsView::OnUpdate(QObject* sender, int hint, QObject* object)
{
    // Negative hints are kept out before the bit test, because a value such as -1 has every bit
    // set and would match 0x40. The pages are stored before they load, or values still in the
    // controls would be overwritten.
    if (hint > 0 && (hint & kHintReloadPages)) {
        StorePages();
        LoadPages();
    }
    COptionsWindow::OnUpdate(sender, hint, object);
}

bool CChartOptionsView::OnGenerate()
{
    if (!StorePages())
        return false;
    CTamrixDoc* database = m_options.m_pDatabaseDoc;
    if (!database || !database->GetDatabase()) {
        ErrorBox(tr("Open the family database of these chart options before generating the chart."));
        return false;
    }
    // The pages are already stored at this point, so the edits are kept even when no generator is
    // installed and the result is false.
    const Generator& generator = InstalledGenerator();
    if (!generator)
        return false;
    auto copy = std::make_unique<CChartOptionsDoc>();
    copy->CopyFrom(m_options);
    return generator(std::move(copy), database, this);
}

bool CChartOptionsView::OnSave()
{
    if (!StorePages())
        return false;
    // The proposal is the bare name of the current file, "my.tree" for "a/my.tree.tco", or the
    // word for the chart kind when there is no file yet.
    QString path = QFileInfo(m_options.m_strPathName).completeBaseName();
    if (path.isEmpty())
        path = ResString(m_options.CaptionStringId());
    if (!AskSavePath(path, tr("Save the chart options"), CApplicationHost::kFileChartOptions) || path.isEmpty())
        return false;
    // Only a name without any suffix is completed: "tree" becomes "tree.tco", while "tree.txt"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".tco");
    // The prompt leaves an existing file to this question, asked once the
    // name is whole: nothing (a family database least of all) is replaced
    // unasked.
    if (!ConfirmFileReplaced(path, FileKind::ChartOptions))
        return false;
    if (!m_options.OnSaveDocument(path))
        return false;
    m_options.m_bHeldByApplication = 0;
    GetOptionsDoc().BuildTemplateMenus();
    m_revert->setEnabled(false);
    RefreshCaption();
    return true;
}

bool CChartOptionsView::OnRevert()
{
    if (m_options.m_strPathName.isEmpty())
        return false;
    // Taken before the file is read, because reading can bring in another kind; ChangeKind sets it
    // again afterwards.
    const int kind = m_options.ChartType();
    if (!m_options.OnOpenDocument(m_options.m_strPathName))
        return false;
    m_options.ChangeKind(kind);
    // Cleared after the kind is set again, so that neither step leaves the options marked as
    // modified.
    m_options.m_bModified = false;
    ReloadAfterReset();
    // Set after the reload, so that a change reported while the pages load cannot leave Revert
    // enabled.
    m_revert->setEnabled(false);
    m_defaults->setEnabled(true);
    return true;
}

void CChartOptionsView::OnDefaults()
{
    m_options.SetDefaults(m_options.ChartType());
    ReloadAfterReset();
    // Disabled until the next change, when OnDataChanged enables it again.
    m_defaults->setEnabled(false);
    if (!m_options.m_strPathName.isEmpty())
        m_revert->setEnabled(true);
    if (!m_options.m_bHeldByApplication)
        m_options.m_bModified = true;
}

// Both lists are reset before the pages load, so that loading works on lists that match the new
// options.
void CChartOptionsView::ReloadAfterReset()
{
    // The style-set list is rebuilt from the new sets.
    if (CContentPage* content = page<CContentPage>())
        content->ResetList();
    if (CStylesPage* styles = page<CStylesPage>())
        styles->ResetList();
    LoadPages();
}

void CChartOptionsView::OnClose()
{
    if (!StorePages())
        return;
    // The frame closes the view only when it knows it as a chart options view; otherwise the
    // window closes itself as a plain widget.
    if (CFrameHost* host = CFrameHost::Main(); host && CFrameHost::ViewKindOf(this) == kViewChartOptions)
        host->CloseView(this);
    else
        QWidget::close();
}
