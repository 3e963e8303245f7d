/*
 * Builds the window for a prepared import and turns its buttons into calls of the hooks in
 * Actions. The constructor lays out the tab sheet and the button row but leaves the widgets
 * unfilled; OnInitialUpdate must follow, since it loads the options and decides which buttons are
 * enabled. The pages and both import commands share one options object, held by reference: an
 * import first stores the shown options there, then sets m_bNewDatabase, then runs. The frame
 * reaches all this through the factory that RegisterView installs.
 */
#include "views/gedcom/ImportView.h"

#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "ui/FrameHost.h"
#include "views/gedcom/ImportViewDocument.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kStrContentPage = 43511;
constexpr int kStrDatabaseSourceCaption = 574;

QPlainTextEdit* ShownText()
{
    auto* edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// A GEDCOM file with no active database gives new, show file, but not into. A database source
// gives only into, whatever activeDatabase says.
CImportView::ButtonStates CImportView::ButtonStatesFor(bool gedcomSource, bool activeDatabase, bool analysisCancelled)
{
    ButtonStates states;
    states.importNew = gedcomSource;
    states.showFile = gedcomSource;
    states.importInto = !gedcomSource || activeDatabase;
    // Tested last, so that a cancelled analysis overrides every state set above.
    if (analysisCancelled)
        states = ButtonStates{false, false, false};
    return states;
}

void CImportView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewImportOptions, [](QObject* document, int) -> QWidget* {
        // A document of another class casts to null, and the frame then gets no view.
        auto* prepared = qobject_cast<CImportViewDocument*>(document);
        if (!prepared)
            return nullptr;
        // The view keeps a reference to the document's options, so these must outlive it. The
        // active database is taken now and stays the view's target even if another becomes active
        // later.
        auto* view = new CImportView(prepared->options(), AppServices::activeDatabase(), prepared->actions());
        view->OnInitialUpdate();
        return view;
    });
}

CImportView::CImportView(CGEDCOMImportOptionsDoc& options, CTamrixDoc* activeDatabase, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_database(activeDatabase)
    , m_actions(std::move(actions))
{
    setWindowTitle(ResString(m_options.m_bSourceIsGEDCOM ? kMsgGedcomSourceCaption : kStrDatabaseSourceCaption));
    // The tabs are added before currentChanged is connected. Adding the first tab already changes
    // the current index, and a save at that moment would use m_content before it exists.
    m_sheet = new QTabWidget;
    m_sheet->addTab(MakeHeaderPage(), ResString(kMsgHeaderPage));
    m_content = new CImportContentPage(m_options);
    m_optionsPage = new CImportOptionsPage(m_options);
    m_sheet->addTab(m_content, ResString(kStrContentPage));
    m_sheet->addTab(m_optionsPage, ResString(kMsgOptionsPage));
    // A page that is left keeps what it shows.
    connect(m_sheet, &QTabWidget::currentChanged, this, [this](int) { TransferData(true); });
    m_importNew = new QPushButton(ResString(kMsgImportNewButton));
    m_importInto = new QPushButton(ResString(kMsgImportIntoButton));
    m_showFile = new QPushButton(ResString(kMsgShowFileButton));
    m_close = new QPushButton(ResString(kMsgCloseButton));
    connect(m_importNew, &QPushButton::clicked, this, [this] { OnImportNew(); });
    connect(m_importInto, &QPushButton::clicked, this, [this] { OnImportInto(); });
    connect(m_showFile, &QPushButton::clicked, this, [this] { OnShowFile(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_importNew, m_importInto, m_showFile, m_close})
        buttons->addWidget(b, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sheet, 1);
    layout->addLayout(buttons);
}

QWidget* CImportView::MakeHeaderPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_program = ShownText();
    m_submitter = ShownText();
    m_file = ShownText();
    m_statistics = ShownText();
    m_destination = ShownText();
    m_date = ShownText();
    // Room for two lines of text and a margin: a font 16 pixels high gives 44.
    m_destination->setMaximumHeight(m_destination->fontMetrics().height() * 2 + 12);
    m_date->setMaximumHeight(m_destination->maximumHeight());
    // Each label takes the given row and its widget the row below, so a pair uses two rows.
    const auto labelled = [grid](int row, int column, int label, QWidget* widget) {
        grid->addWidget(new QLabel(ResString(label)), row, column);
        grid->addWidget(widget, row + 1, column);
    };
    labelled(0, 0, kMsgProgramLabel, m_program);
    labelled(0, 1, kMsgSubmitterLabel, m_submitter);
    labelled(2, 0, kMsgDestinationLabel, m_destination);
    labelled(2, 1, kMsgDateLabel, m_date);
    labelled(4, 0, kMsgFileTextLabel, m_file);
    labelled(4, 1, kMsgStatisticsLabel, m_statistics);
    // Rows 1 and 5 hold the long texts and share the spare height; row 3 holds the two low boxes.
    grid->setRowStretch(1, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QCheckBox* CImportView::keepNumbersBox() const
{
    // The box is found by the address of the option it stands for, so this must be the same
    // options object the page was built on.
    return m_optionsPage->box(&m_options.m_bKeepRecordNumbers);
}

void CImportView::OnInitialUpdate()
{
    TransferData(false);
    const ButtonStates states =
        ButtonStatesFor(m_options.m_bSourceIsGEDCOM != 0, m_database != nullptr, m_options.AnalysisCancelled());
    m_importNew->setEnabled(states.importNew);
    m_importInto->setEnabled(states.importInto);
    m_showFile->setEnabled(states.showFile);
    if (states.importNew)
        m_importNew->setFocus();
}

void CImportView::TransferData(bool save)
{
    m_content->TransferData(save);
    m_optionsPage->TransferData(save);
    // The header texts are read-only, so there is nothing of them to store.
    if (save)
        return;
    m_program->setPlainText(m_options.m_strProgramText);
    m_submitter->setPlainText(m_options.m_strSubmitterText);
    m_file->setPlainText(m_options.m_strFileText);
    m_statistics->setPlainText(m_options.m_strStatistics);
    m_destination->setPlainText(m_options.m_strDestination);
    m_date->setPlainText(m_options.m_strDate);
}

bool CImportView::OnImportNew()
{
    // Repeats the button's rule for callers that come here without a click.
    if (!m_importNew->isEnabled())
        return false;
    TransferData(true);
    m_options.m_bNewDatabase = 1;
    // The hook is tested first because calling an empty std::function throws.
    return m_actions.importNew && m_actions.importNew(m_options);
}

bool CImportView::OnImportInto()
{
    if (!m_importInto->isEnabled() || !m_database)
        return false;
    TransferData(true);
    m_options.m_bNewDatabase = 0;
    if (!m_options.m_bSourceIsGEDCOM) {
        // The records go into the database that was active when the source
        // was opened; the application's hook then shows the result.
        const bool merged = m_options.ImportFromSourceDatabase(false);
        // The active database is asked for again after the merge, and the hook is skipped when
        // there is none. The hook's own result is not used; the caller gets that of the merge.
        CTamrixDoc* target = AppServices::activeDatabase();
        if (m_actions.importInto && target)
            m_actions.importInto(m_options, *target);
        return merged;
    }
    return m_actions.importInto && m_actions.importInto(m_options, *m_database);
}

void CImportView::OnShowFile()
{
    if (m_actions.showFile)
        m_actions.showFile(m_options.m_strSourcePath);
}

void CImportView::OnClose()
{
    // The view does not close itself; without a hook the button does nothing.
    if (m_actions.close)
        m_actions.close();
}

QPushButton* CImportView::button(int id) const
{
    switch (id) {
    case kImportNew: return m_importNew;
    case kImportInto: return m_importInto;
    case kShowFile: return m_showFile;
    case kClose: return m_close;
    default: return nullptr;
    }
}
