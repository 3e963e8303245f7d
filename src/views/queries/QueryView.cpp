/*
 * Runs the query window: the pages edit one shared CQueryDoc, and the buttons act on that
 * definition, not on the widgets. SaveRecord carries the pages into the definition and ShowRecord
 * carries it back, so commands that read the definition store first and those that replace it show
 * afterwards. The factory decides which query a window gets, the database's companion or that of a
 * file document, and m_bCompanion then steers saving, the modified mark and closing. Closing comes
 * either from the user, through closeEvent, or from the database's hint, through OnUpdate.
 */
#include "views/queries/QueryView.h"

#include "database/TamrixDoc.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringLoader.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "queries/CompanionQueries.h"
#include "queries/QueryDoc.h"
#include "queries/QueryFileDocument.h"
#include "queries/QueryTexts.h"
#include "ui/SaveFileDialog.h"
#include "ui/FrameHost.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/queries/QueryAttributes.h"
#include "views/queries/QueryContacts.h"
#include "views/queries/QueryEvents.h"
#include "views/queries/QueryIdent.h"
#include "views/queries/QueryMatch.h"
#include "views/queries/QueryMedia.h"
#include "views/queries/QueryNotes.h"
#include "views/queries/QueryProperties.h"
#include "ui/ControlNames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kStrQueryWord = 414;
constexpr int kStrSaved = 440;
constexpr int kHintClosing = 0x4000;
const char kSuggestedName[] = "QueryDefinition.tqy";
const char kQueryExtension[] = "tqy";
// "Display"/"Search": the query window's colour, palette-relative 0x02bbggrr.
constexpr int kDefaultSearchColour = 46581407;

// Empty until SetResultShower fills it; OnRunQuery takes an empty one to mean ShowInBrowser.
CQueryView::ResultShower& InstalledShower()
{
    static CQueryView::ResultShower shower;
    return shower;
}

CQueryView::SavePrompt& InstalledSavePrompt()
{
    static CQueryView::SavePrompt prompt;
    return prompt;
}

// The browser of the database shows the rows as its query results.
bool ShowInBrowser(CTamrixDoc& database, const QList<CMemorySet::Row>& rows)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return false;
    auto* browser = qobject_cast<CDatabaseBrowser*>(
        host->OpenView(kViewDatabaseBrowser, &database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    if (!browser)
        return false;
    browser->tree()->SetQueryResults(kKindIndividual, rows);
    if (QMdiSubWindow* frame = host->ActiveChildFrame())
        frame->raise();
    return true;
}

QString AskSavePath(const QString& suggested)
{
    if (InstalledSavePrompt())
        return InstalledSavePrompt()(suggested);
    return AskSaveFileName(nullptr, QString(), suggested, {SaveFileTypes::Query()});
}

} // namespace

// The swap leaves the previous shower in the parameter, which is returned, so a caller can put it
// back later with a second call.
CQueryView::ResultShower CQueryView::SetResultShower(ResultShower shower)
{
    std::swap(InstalledShower(), shower);
    return shower;
}

CQueryView::SavePrompt CQueryView::SetSavePrompt(SavePrompt prompt)
{
    std::swap(InstalledSavePrompt(), prompt);
    return prompt;
}

void CQueryView::RegisterView()
{
    // The document's type picks the query: a file document brings its own, a database its
    // companion. Either way a database that is not open gives no view, which the null result tells
    // the frame.
    CFrameHost::RegisterViewFactory(kViewQuery, [](QObject* document, int) -> QWidget* {
        if (auto* file = qobject_cast<CQueryFileDocument*>(document)) {
            CTamrixDoc* database = file->query().m_pDatabaseDoc;
            if (!database || !database->GetDatabase())
                return nullptr;
            auto* view = new CQueryView(*database, file->query());
            // The file's query goes with its window.
            connect(view, &QObject::destroyed, file, &QObject::deleteLater);
            return view;
        }
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        return new CQueryView(*database, CompanionQueryOf(*database));
    });
    CFrameHost::RegisterFileOpener(QString::fromLatin1(kQueryExtension), &CQueryView::OpenQueryFile);
}

bool CQueryView::OpenQueryFile(const QString& path)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return false;
    const int flags = CFrameHost::kViewCreate | CFrameHost::kViewActivate;
    // A file that is already open is reached through its existing document, so two windows never
    // edit separate copies of it.
    if (CQueryFileDocument* open = CQueryFileDocument::FindOpen(path))
        return host->OpenView(kViewQuery, open, flags) != nullptr;
    // Owned here until the window exists, so both failure returns below delete it; after that the
    // factory's destroyed connection does.
    auto document = std::make_unique<CQueryFileDocument>();
    if (!document->query().OnOpenDocument(QFileInfo(path).absoluteFilePath()))
        return false;
    if (!host->OpenView(kViewQuery, document.get(), flags))
        return false;
    document.release(); // its window has it now
    return true;
}

CQueryView::CQueryView(CTamrixDoc& database, CQueryDoc& query, QWidget* parent)
    : QWidget(parent)
    , m_database(database)
    , m_query(query)
{
    setObjectName(QStringLiteral("QueryView"));
    if (!m_query.m_pDatabaseDoc)
        m_query.m_pDatabaseDoc = &m_database;
    auto* layout = new QVBoxLayout(this);
    m_sheet = new QTabWidget(this);
    m_ident = new CQueryIdent;
    m_attributes = new CQueryAttributes;
    m_events = new CQueryEvents;
    m_contacts = new CQueryContacts;
    m_media = new CQueryMedia;
    m_notes = new CQueryNotes;
    m_match = new CQueryMatch;
    m_properties = new CQueryProperties;
    // This order is the tab order. Tab indexes are used directly as indexes into this array, so
    // the two must change together, along with kPageCount.
    m_pages = {m_ident, m_attributes, m_events, m_contacts, m_media, m_notes, m_match, m_properties};
    for (CQueryPage* page : m_pages) {
        page->SetQueryDoc(&m_query, &m_database);
        m_sheet->addTab(page, page->caption());
        connect(page, &CQueryPage::pageChanged, this, &CQueryView::OnPageChanged);
    }
    connect(m_sheet, &QTabWidget::currentChanged, this, [this](int index) {
        // The sheet has already switched when this signal arrives, so a refusal means switching
        // back. That emits currentChanged again, and m_switching keeps the handler from treating
        // it as another click.
        if (!m_switching && !SetActivePage(index)) {
            // The page left refused: it stays shown.
            m_switching = true;
            m_sheet->setCurrentIndex(m_activePage);
            m_switching = false;
        }
    });
    layout->addWidget(m_sheet, 1);
    // The buttons stay in one row spread over the view's width.
    auto* row = new QHBoxLayout;
    // The position here is the index in m_buttons: 0 Run, 1 Save, 2 Revert, 3 New, 4 Close. The
    // connections below and button() rely on it.
    const struct
    {
        const char16_t* word;
        int id;
        QString text;
    } buttons[] = {{u"runButton", kRun, tr("&Run")}, {u"saveButton", kSave, tr("&Save")},
        {u"revertButton", kRevert, tr("Re&vert")}, {u"newButton", kNew, tr("&New")}, {u"closeButton", kClose, tr("&Close")}};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        auto* button = new QPushButton(buttons[i].text, this);
        NameControl(button, buttons[i].word, buttons[i].id);
        row->addWidget(button);
        m_buttons[i] = button;
    }
    layout->addLayout(row);
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { OnRunQuery(); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { OnSaveQuery(); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { OnRevertQuery(); });
    connect(m_buttons[3], &QPushButton::clicked, this, &CQueryView::OnNewQuery);
    connect(m_buttons[4], &QPushButton::clicked, this, &CQueryView::OnCloseQuery);
    SetFrameTitle();
    SetBackColor();
    button(kRevert)->setEnabled(false);
    ShowRecord();
    connect(&m_database, &CTamrixDoc::updateHint, this,
        [this](QObject* sender, int hint, QObject* object) { OnUpdate(sender, hint, object); });
}

CQueryView::~CQueryView() = default;

CQueryPage* CQueryView::page(int index) const
{
    return index >= 0 && index < kPageCount ? m_pages[size_t(index)] : nullptr;
}

QPushButton* CQueryView::button(int id) const
{
    switch (id) {
    case kRun: return m_buttons[0];
    case kSave: return m_buttons[1];
    case kRevert: return m_buttons[2];
    case kNew: return m_buttons[3];
    case kClose: return m_buttons[4];
    default: return nullptr;
    }
}

// Stops at the first page that refuses, without undoing the earlier ones: if the third page
// refuses, the first two are already in the definition and the last five have not been asked.
bool CQueryView::SaveRecord()
{
    for (CQueryPage* page : m_pages) {
        if (!page->TransferData(true))
            return false;
    }
    return true;
}

void CQueryView::ShowRecord()
{
    for (CQueryPage* page : m_pages)
        page->TransferData(false);
}

bool CQueryView::SetActivePage(int index)
{
    if (index < 0 || index >= kPageCount)
        return false;
    if (index == m_activePage)
        return true;
    // The page being left is asked before m_activePage moves, so a refusal leaves the state as it
    // was.
    if (!m_pages[size_t(m_activePage)]->OnKillActive())
        return false;
    m_activePage = index;
    m_pages[size_t(index)]->OnSetActive();
    // After a tab click the sheet already shows the page; only a call from code has to move it,
    // with the handler held off.
    if (m_sheet->currentIndex() != index) {
        m_switching = true;
        m_sheet->setCurrentIndex(index);
        m_switching = false;
    }
    return true;
}

void CQueryView::OnPageChanged()
{
    if (!m_query.m_bCompanion)
        m_query.m_bModified = true;
    // Revert reads the file again, so it needs a path; an unnamed query has nothing to go back to.
    button(kRevert)->setEnabled(!m_query.m_strPathName.isEmpty());
    button(kSave)->setEnabled(true);
    // OnSaveQuery replaces the caption once a save has worked; the first change afterwards brings
    // the normal one back.
    button(kSave)->setText(tr("&Save"));
}

QString CQueryView::FrameTitle() const
{
    // Only the last suffix is dropped: "smith.old.tqy" gives "smith.old". An unnamed query passes
    // an empty title.
    const QString title = m_query.m_strPathName.isEmpty() ? QString() : QFileInfo(m_query.m_strPathName).completeBaseName();
    return QueryFrameTitle(m_database.GetTitle(), ResString(kStrQueryWord), title);
}

void CQueryView::SetFrameTitle()
{
    setWindowTitle(FrameTitle());
}

bool CQueryView::OnRunQuery()
{
    if (!SaveRecord() || !m_query.Validate())
        return false;
    QList<CMemorySet::Row> rows;
    QString error;
    const bool ran = [&] {
        // The engine works with the wait cursor up.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = m_query.RunRows(rows, error);
        // Restored before any of the message boxes below can open, so they do not appear under the
        // wait cursor.
        QGuiApplication::restoreOverrideCursor();
        return ok;
    }();
    // Three outcomes follow: a refusal shows its own text, rows go to the shower, and the rest, a
    // failed run or one without rows, ends in the failure text built from the statement.
    if (!ran && !m_query.m_strRefusal.isEmpty()) {
        InfoBox(EscapeMessageText(m_query.m_strRefusal));
        return false;
    }
    if (ran && !rows.isEmpty()) {
        const ResultShower& shower = InstalledShower();
        return shower ? shower(m_database, rows) : ShowInBrowser(m_database, rows);
    }
    InfoBox(QueryFailureText(m_query.m_strSQL, error.isEmpty() ? QString() : EscapeMessageText(error)));
    return false;
}

bool CQueryView::OnSaveQuery()
{
    SaveRecord();
    if (m_query.m_bCompanion) {
        // A copy where the user says; the companion stays unnamed.
        const QString path = AskSavePath(QString::fromLatin1(kSuggestedName));
        if (path.isEmpty())
            return false;
        // The earlier path is put back whether or not the write worked, so the copy's path does
        // not become the companion's own.
        const QString kept = m_query.m_strPathName;
        const bool saved = m_query.OnSaveDocument(path);
        m_query.m_strPathName = kept;
        m_query.m_bModified = false;
        return saved;
    }
    QString path = m_query.m_strPathName;
    if (path.isEmpty())
        path = AskSavePath(QString::fromLatin1(kSuggestedName));
    // A cancelled prompt and a failed write both leave before the buttons change, so Save can be
    // tried again.
    if (path.isEmpty() || !m_query.OnSaveDocument(path))
        return false;
    button(kSave)->setEnabled(false);
    button(kSave)->setText(ResString(kStrSaved));
    button(kRevert)->setEnabled(false);
    SetFrameTitle();
    return true;
}

bool CQueryView::OnRevertQuery()
{
    if (m_query.m_strPathName.isEmpty() || !m_query.OnOpenDocument(m_query.m_strPathName))
        return false;
    ShowRecord();
    button(kRevert)->setEnabled(false);
    button(kSave)->setEnabled(false);
    return true;
}

void CQueryView::OnNewQuery()
{
    m_query.ResetDefinition();
    ShowRecord();
    // With a path the definition can still be read back from the file, so Revert is offered after
    // the reset.
    if (!m_query.m_strPathName.isEmpty()) {
        button(kRevert)->setEnabled(true);
        if (!m_query.m_bCompanion)
            m_query.m_bModified = true;
    }
    button(kSave)->setEnabled(true);
    m_ident->OnClear();
}

void CQueryView::OnCloseQuery()
{
    SaveRecord();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void CQueryView::OnUpdate(QObject*, int hint, QObject*)
{
    // The hint is a set of bits: 0x4002 passes this test, 0x0002 does not.
    if (!(hint & kHintClosing))
        return;
    // The database is closing: the pages keep their copy of the query. A
    // query file's window cannot run on without its database: it offers to
    // keep the changes and closes.
    SaveRecord();
    if (m_query.m_bCompanion || m_databaseClosing)
        return;
    // Set before SaveModified, so that a repeated hint returns above and closeEvent does not ask a
    // second time. The answer does not stop the window from going.
    m_databaseClosing = true;
    m_query.SaveModified();
    CloseFrame();
}

void CQueryView::closeEvent(QCloseEvent* event)
{
    // The frame passes one close on to its view more than once: a close the
    // user refused is refused again without asking until the event passed.
    if (m_closeRefused) {
        event->ignore();
        return;
    }
    SaveRecord();
    // The order matters: a companion query or a closing database ends the test before SaveModified
    // can ask.
    if (!m_query.m_bCompanion && !m_databaseClosing && !m_query.SaveModified()) {
        m_closeRefused = true;
        // A zero timer fires once control is back in the event loop, after the repeated closes of
        // this event; the next close by the user asks again.
        QTimer::singleShot(0, this, [this] { m_closeRefused = false; });
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void CQueryView::CloseFrame()
{
    // The window goes once the current event has passed; until then it is
    // out of sight and asks nothing.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame)
        frame = this;
    frame->hide();
    frame->deleteLater();
}

void CQueryView::SetBackColor()
{
    // As the record views: the button face with colours off; else the view
    // darkened by the shading amount and the pages in the colour itself.
    const COptionsDoc& options = GetOptionsDoc();
    const ColorRef colour = ColorRef(Profile::GetProfileInt(QStringLiteral("Display"), QStringLiteral("Search"),
        kDefaultSearchColour));
    // NoColors gives view and pages the button colour, NoShade alone gives both the search colour;
    // otherwise only the view is darkened.
    m_pageColor = options.NoColors ? QApplication::palette().color(QPalette::Button) : ToQColor(colour);
    m_backColor = options.NoColors || options.NoShade ? m_pageColor
                                                      : ToQColor(DarkenColor(colour, options.ShadeAmount));
    const auto paint = [](QWidget* widget, const QColor& fill) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, fill);
        widget->setPalette(palette);
        // Without this a child widget does not fill its background with the Window colour just
        // set.
        widget->setAutoFillBackground(true);
    };
    paint(this, m_backColor);
    for (CQueryPage* page : m_pages)
        paint(page, m_pageColor);
}
