/*
 * Edits the list of key individuals in the chart options: persons, saved query files and whole
 * categories or lists of the database. The list widget is the working copy: LoadOptions builds its
 * rows from the lineage, and StoreOptions writes the lineage back from the rows. Handlers that add
 * entries change the lineage inside StoreChangeLoad, between the store and the load, while the
 * removing ones take rows away first and let the store carry that over. The preview draws a box
 * for the selected person or, failing that, for another person in the list.
 */
#include "views/charts/KeyPage.h"

#include "charts/Box.h"
#include "charts/BoxChart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartPageRules.h"
#include "charts/GenChartDoc.h"
#include "database/BrowserCategories.h"
#include "database/DocumentTables.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "layout/MyDC.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/ListsSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "model/ViewKind.h"
#include "ui/ApplicationHost.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "views/database/BrowserPicker.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/SplitterFrame.h"
#include "ui/ControlNames.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>

#include <memory>

namespace {

constexpr int kQueryFileKind = 65;

CKeyPage::QueryPrompt& KeyQueryPrompt()
{
    static CKeyPage::QueryPrompt prompt;
    return prompt;
}

// The display name of an individual; empty when there is no such person.
// A failed read also gives an empty name, with the failure in error.
QString PersonName(CTamrixDoc* doc, int id, QString& error)
{
    // A missing document or table set gives an empty name with error left as it was, the same as a
    // person not found; callers tell a failed read by error being filled.
    CIndividualsSet* people = doc ? doc->Tables().m_pIndividualsSet.get() : nullptr;
    try {
        if (people && people->FindByID(id))
            return people->FormatDisplayName(0, 3, QString());
    } catch (const DbException& e) {
        error = e.GetDescription();
    }
    return {};
}

void ShowReadFailure(const QString& error)
{
    ShowErrorText(CKeyPage::tr("The individuals could not be read: %1").arg(error));
}

} // namespace

// --- Preview -------------------------------------------------------------------------------

CKeyPreview::CKeyPreview(CChartOptionsDoc* options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    NameControl(this, u"keyPreview", 1165);
    setMinimumSize(220, 120);
}

void CKeyPreview::SetPerson(int id)
{
    // Zero, which FollowSelection passes when the list holds no person, changes nothing, so the
    // box drawn last stays. Skipping the same ID saves a repaint, as each paint builds the whole
    // box anew.
    if (id <= 0 || id == m_person)
        return;
    m_person = id;
    update();
}

void CKeyPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painted before the checks, so that each early return leaves an empty white area.
    painter.fillRect(rect(), Qt::white);
    CTamrixDoc* doc = m_options ? m_options->m_pDatabaseDoc : nullptr;
    if (m_person <= 0 || !doc || !doc->GetDatabase())
        return;
    try {
        if (!doc->FamilyGraph().BuildFamilyGraph(0, true))
            return;
        CIndividualNode* node = doc->FamilyGraph().FindIndividual(m_person);
        if (!node)
            return;
        // A box of a throw-away chart on a copy of the options, in the style
        // its person would have: the preview changes nothing of the user's.
        CChartOptionsDoc options;
        options.CopyFrom(*m_options);
        // The style goes at the end of the copied list, which leaves the other indexes as they
        // were and makes size() - 1 the index the box needs below.
        options.StyleSets().push_back(ChartPageRules::PreviewStyleOf(m_options->StyleSets(), node->m_SexIndex));
        // The order of declaration matters: locals are destroyed in reverse, so box goes before
        // geometry, chart and options, to which it is given pointers.
        CGenChartDoc chart(doc, &options);
        CBoxChartGeometry geometry;
        CBox box(node, nullptr, 0, &options, &chart);
        box.m_nStyleIndex = int(options.StyleSets().size()) - 1;
        box.m_pGeometry = &geometry;
        box.BuildSections();
        box.FillParts();
        CMyDC measure;
        box.Layout(measure, 0, 0, 0);
        const int w = box.m_nWidth, h = box.m_nHeight;
        // The box is shrunk to fit with a margin of 20 in total each way, but never enlarged. In a
        // widget of 220 by 120, a box of 420 by 80 gives min(1, 220 / 440, 120 / 100) = 0.5. The
        // position is in unzoomed units, so left becomes (440 - 420) / 2 = 10 and top (240 - 80) /
        // 2 = 80.
        const double zoom = std::min(1.0, std::min(width() / double(w + 20), height() / double(h + 20)));
        const int left = int((width() / zoom - w) / 2), top = int((height() / zoom - h) / 2);
        box.m_position = PageRect{left, top, left + w, top + h};
        CMyDC dc;
        dc.Prepare(&painter);
        dc.m_zoom = float(zoom);
        box.Draw(dc, 0, 1);
        box.Draw(dc, 0, 0);
    } catch (const DbException&) {
        // A person that cannot be read is not previewed.
    }
}

// --- Page ----------------------------------------------------------------------------------

CKeyPage::QueryPrompt CKeyPage::SetQueryPrompt(QueryPrompt prompt)
{
    std::swap(KeyQueryPrompt(), prompt);
    return prompt;
}

CKeyPage::CKeyPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1513, tr("Key individuals"), parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeLabel(u"headingLabel", 1039, QString()), 0, 0, 1, 2);
    m_list = new QListWidget(this);
    NameControl(m_list, u"keyList", 1163);
    grid->addWidget(m_list, 1, 0, 7, 1);
    // The list's line for a new entry: a name typed here becomes a key
    // individual once it is found.
    m_typedName = new QLineEdit(this);
    m_typedName->setObjectName(QStringLiteral("newKeyEdit"));
    m_typedName->setPlaceholderText(tr("Type a name to add an individual"));
    connect(m_typedName, &QLineEdit::returnPressed, this, [this] { OnNameTyped(m_typedName->text()); });
    const auto button = [this, grid](QStringView word, int id, const QString& text, int row, void (CKeyPage::*handler)()) {
        auto* b = new QPushButton(text, this);
        NameControl(b, word, id);
        connect(b, &QPushButton::clicked, this, handler);
        grid->addWidget(b, row, 1);
        return b;
    };
    button(u"addIndividualButton", 1137, tr("Add an individual..."), 1, &CKeyPage::OnAddByName);
    button(u"addFromBrowserButton", 1135, tr("Add from the browser..."), 2, &CKeyPage::OnAddFromBrowser);
    button(u"addQueryButton", 1224, tr("Add a saved query..."), 3, &CKeyPage::OnAddQueryFile);
    button(u"removeButton", 1225, tr("Remove"), 4, &CKeyPage::OnRemoveSelected);
    button(u"removeAllButton", 1671, tr("Remove all"), 5, &CKeyPage::OnRemoveAll);
    button(u"revertKeysButton", 1223, tr("Revert"), 6, &CKeyPage::OnRevert);
    auto* missing = MakeLabel(u"missingLabel", 1166, QString());
    missing->setWordWrap(true);
    missing->setStyleSheet(QStringLiteral("color: #a00000"));
    grid->addWidget(m_typedName, 8, 0);
    grid->addWidget(missing, 9, 0, 1, 2);
    m_preview = new CKeyPreview(options, this);
    grid->addWidget(m_preview, 10, 0, 1, 2);
    // Row 7 takes the spare height. The list spans rows 1 to 7, so it grows while the six buttons
    // beside it stay together at the top.
    grid->setRowStretch(7, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { FollowSelection(); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OnOpenRow(m_list->row(item)); });
    // The rows are the page's own: no row binds them; the store takes them.
    BindRow({m_list, {}, {}, {}});
}

// The data number is the key entry itself: above 0 a person's ID, -1 a saved query file whose path
// is the row text, and below -1 a category or list as -1 - code. Code 12 becomes -13, and
// LoadOptions gets it back with -(-13 + 1) = 12. The new item is appended to m_list, which owns
// it.
QListWidgetItem* CKeyPage::AddRow(const QString& text, int data)
{
    auto* item = new QListWidgetItem(text, m_list);
    item->setData(Qt::UserRole, data);
    return item;
}

void CKeyPage::LoadOptions()
{
    CChartOptionsDoc& o = *chartOptions();
    static const char* const kTitles[] = {QT_TR_NOOP("Chart"), QT_TR_NOOP("Ancestor chart"),
        QT_TR_NOOP("Descendant chart"), QT_TR_NOOP("Related chart"), QT_TR_NOOP("Convergent chart"),
        QT_TR_NOOP("Everyone chart")};
    // The clamp keeps a chart type outside the table from reading past it: 9 would show the last
    // title and -1 the first.
    if (auto* title = control<QLabel>(1039))
        title->setText(tr(kTitles[std::clamp(o.ChartType(), 0, 5)]));
    const CLineageStruct& lineage = o.GetLineage();
    // The rows are rebuilt, so the selection is remembered by its data and not by its row number.
    // OnNameTyped and OnAddByName make use of this: they leave a single row with the new ID for
    // this line to pick up.
    const int selected = m_list->currentItem() ? m_list->currentItem()->data(Qt::UserRole).toInt() : 0;
    QStringList missing;
    QString readError;
    {
        // Without this, clear and setCurrentRow would call FollowSelection on a half-built list;
        // it is called once at the end instead.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        qsizetype nextName = 0;
        // m_MemberNames holds a path for each -1 entry, in the same order, and nextName moves on
        // only at those: with members 5, -1, -13, -1 and two names, the last entry takes the
        // second name. A person no longer found gets no row, so the next store drops that entry
        // from the lineage too.
        for (const int entry : lineage.m_Members) {
            if (entry > 0) {
                QString error;
                const QString name = PersonName(o.m_pDatabaseDoc, entry, error);
                if (!name.isEmpty()) {
                    AddRow(name, entry);
                } else if (!error.isEmpty()) {
                    // Kept by number: the list is what the options store, and
                    // a failed read must not drop a key individual.
                    AddRow(QString::number(entry), entry);
                    if (readError.isEmpty())
                        readError = error;
                }
                // else a person gone is left out
            } else if (entry == -1) {
                const QString path = lineage.m_MemberNames.value(nextName++);
                QListWidgetItem* row = AddRow(path, -1);
                if (!QFileInfo::exists(path)) {
                    row->setForeground(QColor(160, 0, 0));
                    row->setToolTip(tr("This saved query file does not exist."));
                    missing << path;
                }
            } else if (o.m_pDatabaseDoc) {
                AddRow(CListsSet::GetListName(*o.m_pDatabaseDoc, -(entry + 1)), entry);
            }
        }
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->data(Qt::UserRole).toInt() == selected && selected != 0)
                m_list->setCurrentRow(i);
        }
    }
    if (!readError.isEmpty())
        ShowReadFailure(readError);
    if (auto* note = control<QLabel>(1166))
        note->setText(missing.isEmpty() ? QString() : tr("Saved query files not found: %1").arg(missing.join(QStringLiteral(", "))));
    if (auto* revert = control<QWidget>(1223))
        revert->setEnabled(!lineage.m_StoredMembers.isEmpty());
    FollowSelection();
}

void CKeyPage::StoreOptions()
{
    CLineageStruct& lineage = chartOptions()->GetLineage();
    // Both lists are built anew in row order, so the paths stay in step with the -1 entries. The
    // path is read from the row text, which therefore has to remain the full path.
    lineage.m_Members.clear();
    lineage.m_MemberNames.clear();
    for (int i = 0; i < m_list->count(); ++i) {
        const int data = m_list->item(i)->data(Qt::UserRole).toInt();
        if (data == 0)
            continue;
        lineage.m_Members << data;
        if (data == -1)
            lineage.m_MemberNames << m_list->item(i)->text();
    }
}

// std::max turns the negative data of query files and lists into 0, which lets the search go on.
// With rows 7, 9 and -13 and the last one selected, person 9 is shown.
void CKeyPage::FollowSelection()
{
    // The selected person, else the last person of the list; else the one
    // previewed last stays.
    int person = 0;
    if (QListWidgetItem* current = m_list->currentItem())
        person = std::max(0, current->data(Qt::UserRole).toInt());
    for (int i = m_list->count() - 1; i >= 0 && person == 0; --i)
        person = std::max(0, m_list->item(i)->data(Qt::UserRole).toInt());
    m_preview->SetPerson(person);
}

// Puts at most one entry into the lineage: what the active database browser shows, else the person
// of an open individual window. It writes straight to the options and does not touch the list, so
// a proposal becomes visible with the next LoadOptions.
void CKeyPage::ProposeFirstKey()
{
    CFrameHost* frame = CFrameHost::Main();
    CChartOptionsDoc* options = chartOptions();
    if (!frame || !options || !options->m_pDatabaseDoc)
        return;
    // The individuals category or list the active database browser shows.
    if (QMdiSubWindow* active = frame->ActiveChildFrame()) {
        auto* browser = qobject_cast<CDatabaseBrowser*>(active->widget());
        if (browser && &browser->document() == options->m_pDatabaseDoc) {
            if (const int entry = KeyEntryOfBrowserCode(*options->m_pDatabaseDoc, browser->tree()->GetSelectedData())) {
                options->GetLineage().SetMember(entry, true);
                return;
            }
        }
    }
    // The active window's person first, else any open individual window's.
    QList<QWidget*> views = frame->ViewsOf(options->m_pDatabaseDoc);
    if (QMdiSubWindow* active = frame->ActiveChildFrame()) {
        // removeOne succeeds only for a view of this document, so an active window of another one
        // is not put first.
        if (views.removeOne(active->widget()))
            views.prepend(active->widget());
    }
    for (QWidget* view : std::as_const(views)) {
        auto* record = qobject_cast<CMyDaoRecordView*>(view);
        if (!record || CFrameHost::ViewKindOf(view) != kViewIndividuals)
            continue;
        const int id = record->GetShownID();
        if (id > 0) {
            options->GetLineage().SetMember(id, true);
            return;
        }
    }
}

// Returns the entry in the form LoadOptions reads, or 0 when the code does not stand for
// individuals. Codes of 0 and below are turned away first; 0 would give -1, the mark of a query
// file.
int CKeyPage::KeyEntryOfBrowserCode(CTamrixDoc& doc, int code)
{
    if (code <= 0)
        return 0;
    if (!IsPackedCode(code))
        return CListsSet::GetRefTypeLetter(doc, code) == QLatin1String("I") ? -1 - code : 0;
    // Individual flags, and user lists of individuals.
    int id = 0, subtype = -1;
    DecodeRefTypeCode(code, &id, &subtype);
    if (subtype == kSubtypeIndividualFlag || (subtype == kSubtypeUserList && RecordTypeOfCode(doc, code) == 6))
        return -1 - code;
    return 0;
}

void CKeyPage::OnNameTyped(const QString& text)
{
    CTamrixDoc* doc = chartOptions()->m_pDatabaseDoc;
    if (text.trimmed().isEmpty() || !doc || !doc->GetDatabase())
        return;
    int id = 0;
    try {
        CIndNamesSet names(doc->GetDatabase());
        id = names.FindIndividual(text, -1, -1, -1, tr("Choose a key individual"), nullptr, QString(),
            CIndNamesSet::kFindNeverAdd);
    } catch (const DbException& e) {
        ShowReadFailure(QString::fromUtf8(e.what()));
        return;
    }
    // A name that is not found stays typed, and is not stored.
    QString error;
    // The name is read as well as the ID, since LoadOptions would leave out a person without one.
    if (id <= 0 || PersonName(doc, id, error).isEmpty()) {
        if (!error.isEmpty())
            ShowReadFailure(error);
        return;
    }
    m_typedName->clear();
    // The change runs after the rows are stored and before they are loaded. That order is vital:
    // the list is cut down here to one nameless row with the new ID, which tells LoadOptions what
    // to select, and a store after it would lose the other entries.
    StoreChangeLoad([this, id] {
        chartOptions()->GetLineage().SetMember(id, true);
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        AddRow(QString(), id);
        m_list->setCurrentRow(0);
    });
}

void CKeyPage::OnAddByName()
{
    CTamrixDoc* doc = chartOptions()->m_pDatabaseDoc;
    if (!doc || !doc->GetDatabase())
        return;
    int id = 0;
    try {
        CIndNamesSet names(doc->GetDatabase());
        id = names.FindIndividual(QString(), -1, -1, -1, tr("Choose a key individual"), nullptr, QString(),
            CIndNamesSet::kFindAlwaysPick | CIndNamesSet::kFindNeverAdd);
    } catch (const DbException& e) {
        ShowReadFailure(QString::fromUtf8(e.what()));
        return;
    }
    if (id <= 0)
        return; // cancelled
    StoreChangeLoad([this, id] {
        CLineageStruct& lineage = chartOptions()->GetLineage();
        // A person already in the list is not added twice, but is still selected through the row
        // below.
        if (!lineage.m_Members.contains(id))
            lineage.m_Members << id;
        // The new person is the one shown selected.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        AddRow(QString(), id);
        m_list->setCurrentRow(0);
    });
}

void CKeyPage::OnAddFromBrowser()
{
    const BrowserPick pick = PickRecordsInBrowser(chartOptions()->m_pDatabaseDoc, QStringLiteral("I"));
    if (!pick.taken)
        return;
    // A tree code joins the picked records as -1 - code. Code 0 is kept out, as it would become
    // -1, a query file without a path.
    QList<int> entries = pick.records;
    // The category or list the browser's tree shows.
    if (pick.wholeTree && pick.treeCode != 0)
        entries << -1 - pick.treeCode;
    StoreChangeLoad([this, entries] {
        CLineageStruct& lineage = chartOptions()->GetLineage();
        for (const int entry : entries)
            lineage.SetMember(entry, true);
    });
}

void CKeyPage::OnAddQueryFile()
{
    QString path;
    bool chosen = false;
    if (const QueryPrompt& prompt = KeyQueryPrompt())
        chosen = prompt(path);
    else if (CApplicationHost* application = CApplicationHost::Current())
        chosen = application->PromptFileName(path, tr("Choose a saved query"), true, kQueryFileKind);
    if (!chosen || path.isEmpty())
        return;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* row = m_list->item(i);
        if (row->data(Qt::UserRole).toInt() == -1 && row->text().compare(path, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentRow(i);
            return;
        }
    }
    // Checked only when a file is added; one that vanishes later keeps its row, which LoadOptions
    // marks in red.
    if (!QFileInfo::exists(path)) {
        ShowErrorText(tr("The saved query file \"%1\" does not exist.").arg(path));
        return;
    }
    StoreChangeLoad([this, path] {
        CLineageStruct& lineage = chartOptions()->GetLineage();
        // The -1 and its path must be added together, or the pairing of the two lists breaks.
        lineage.m_Members << -1;
        lineage.m_MemberNames << path;
    });
    // LoadOptions selects by data, and query files share the value -1, so the new row has to be
    // found by its path.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toInt() == -1 && m_list->item(i)->text() == path)
            m_list->setCurrentRow(i);
    }
}

void CKeyPage::OnRemoveSelected()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, hence the delete. The row has to go before
    // StoreChangeLoad, whose store reads the rows; no further change step is needed.
    delete m_list->takeItem(row);
    StoreChangeLoad({});
}

void CKeyPage::OnRemoveAll()
{
    // The preview keeps its last person, since an empty list gives SetPerson a 0.
    m_list->clear();
    StoreChangeLoad({});
}

void CKeyPage::OnOpenRow(int row)
{
    QListWidgetItem* item = m_list->item(row);
    CFrameHost* frame = CFrameHost::Main();
    CTamrixDoc* doc = chartOptions()->m_pDatabaseDoc;
    const int id = item ? item->data(Qt::UserRole).toInt() : 0;
    QString error;
    // Rows for query files and lists have negative data and open nothing. The name is read first
    // so that no window is opened for a person who is gone.
    if (id <= 0 || !frame || !doc || PersonName(doc, id, error).isEmpty()) {
        if (!error.isEmpty())
            ShowReadFailure(error);
        return;
    }
    auto* individual = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewIndividuals, doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    if (individual)
        individual->GoToRecord(id, true);
}

void CKeyPage::OnRevert()
{
    CLineageStruct& lineage = chartOptions()->GetLineage();
    if (lineage.m_StoredMembers.isEmpty())
        return;
    // Both lists go back together because of their pairing. The rows are then loaded without a
    // store before it, which would write the present rows over the restored entries. The stored
    // lists are copied, so a later revert still finds them.
    lineage.m_Members = lineage.m_StoredMembers;
    lineage.m_MemberNames = lineage.m_StoredMemberNames;
    NotifyViewChanged();
    TransferData(false);
}
