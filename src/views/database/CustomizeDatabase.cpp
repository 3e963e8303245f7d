#include "views/database/CustomizeDatabase.h"

#include "foundation/CountStrings.h"
#include "database/TamrixDoc.h"
#include "database/VocabularySetup.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "platform/db/DbDatabase.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "views/database/DataSetupView.h"
#include "ui/ControlNames.h"

#include <QCollator>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDbPageStrCopyright = 2836;
constexpr int kDbPageStrDescription = 2837;
constexpr int kDbPageStrLanguageColumn = 730;
constexpr int kDbPageStrRowsColumn = 2885;
constexpr int kDbPageStrEventsColumn = 474;
constexpr int kDbPageStrNamesColumn = 476;
constexpr int kDbPageStrProtectedLanguage = 2886;
constexpr int kDbPageStrLastDefinition = 2838;
constexpr int kDbPageStrDeleteOneLanguage = 2883;
constexpr int kDbPageStrDeleteLanguages = 2884;
constexpr int kDbPageStrDatabaseUpdated = 41659;
constexpr int kDbPageStrRowsDeleted = 41835;

} // namespace

CCustomizeDatabase::CCustomizeDatabase(CTamrixDoc* document, QWidget* parent)
    : CMyPage(0, ResString(2835), parent), m_document(document)
{
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_copyright = new QLineEdit(this);
    NameControl(m_copyright, u"copyrightEdit", 1202);
    form->addRow(ResString(kDbPageStrCopyright), m_copyright);
    column->addLayout(form);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(splitter);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(new QLabel(ResString(kDbPageStrDescription), top));
    m_description = new QPlainTextEdit(top);
    NameControl(m_description, u"descriptionEdit", 1495);
    topColumn->addWidget(m_description);
    m_list = new QTableWidget(splitter);
    NameControl(m_list, u"languageList", 1258);
    m_list->setColumnCount(4);
    m_list->setHorizontalHeaderLabels({ResString(kDbPageStrLanguageColumn), ResString(kDbPageStrRowsColumn),
        ResString(kDbPageStrEventsColumn), ResString(kDbPageStrNamesColumn)});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    column->addWidget(splitter, 1);
    // With widget context the key acts only while the list itself has focus, so Delete in the two
    // text fields still edits text.
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_list, this, &CCustomizeDatabase::DeleteSelectedLanguages);
    deleteKey->setContext(Qt::WidgetShortcut);
    // textEdited fires for typing only, not for setText, so this field needs no m_loading check.
    // The description's textChanged also fires on setPlainText and does need it.
    connect(m_copyright, &QLineEdit::textEdited, this, [this] { NotifyViewChanged(); });
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            NotifyViewChanged();
    });
}

CDataSetupView* CCustomizeDatabase::setupView() const
{
    return qobject_cast<CDataSetupView*>(ownerView());
}

// Filling waits for the first activation. Later activations leave the fields alone, so unsaved
// edits survive switching pages.
bool CCustomizeDatabase::OnSetActive()
{
    CMyPage::OnSetActive();
    if (!m_built) {
        m_built = true;
        Reload();
    }
    return true;
}

void CCustomizeDatabase::Reload()
{
    m_loading = true;
    try {
        const DatabaseDescription values = ReadDatabaseDescription(*m_document->GetDatabase());
        m_copyright->setText(values.copyright);
        m_description->setPlainText(values.description);
        // If this throws, the two texts are already set while the table keeps its former rows,
        // because the usage is read before the table is cleared.
        FillLanguageUsage();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    // Runs after the catch as well, so a failed database read does not leave change notices
    // switched off.
    m_loading = false;
}

void CCustomizeDatabase::FillLanguageUsage()
{
    QList<LanguageUsage> usage = VocabularyLanguageUsage(*m_document->GetDatabase());
    const auto text = [](int language) {
        QString abbrev;
        QString name;
        GetLanguageAbbrev(abbrev, language);
        GetLanguageName(name, language);
        return abbrev + QLatin1Char(' ') + name;
    };
    QCollator collator(GetLanguageLocale(GetOptionsDoc().Language));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts by the text shown, abbreviation first, without regard to case and by the rules of the
    // language set in the options.
    std::sort(usage.begin(), usage.end(), [&](const LanguageUsage& a, const LanguageUsage& b) {
        return collator.compare(text(a.language), text(b.language)) < 0;
    });
    m_list->clearContents();
    m_list->setRowCount(int(usage.size()));
    for (int row = 0; row < usage.size(); ++row) {
        const LanguageUsage& u = usage.at(row);
        auto* first = new QTableWidgetItem(text(u.language));
        // The language number travels with the row's first cell. DeleteSelectedLanguages reads it
        // from there, so row order carries no meaning.
        first->setData(Qt::UserRole, u.language);
        m_list->setItem(row, 0, first);
        m_list->setItem(row, 1, new QTableWidgetItem(QString::number(u.total)));
        m_list->setItem(row, 2, new QTableWidgetItem(QString::number(u.events)));
        m_list->setItem(row, 3, new QTableWidgetItem(QString::number(u.namesAndFlags)));
    }
}

bool CCustomizeDatabase::SaveRecord()
{
    CMyPage::SaveRecord();
    // A page that was never activated has empty fields, and writing them would wipe the stored
    // texts. It therefore reports success without writing.
    if (!m_built || GetOptionsDoc().Editing == 1)
        return true;
    QString error;
    if (!WriteDatabaseDescription(*m_document->GetDatabase(), {m_copyright->text(), m_description->toPlainText()}, &error)) {
        ErrorBox(QStringLiteral("%s"), error);
        return false;
    }
    return true;
}

void CCustomizeDatabase::DeleteSelectedLanguages()
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty() || GetOptionsDoc().Editing == 1)
        return;
    std::sort(rows.begin(), rows.end());
    QList<int> languages;
    int total = 0;
    for (int row : std::as_const(rows)) {
        const int language = m_list->item(row, 0)->data(Qt::UserRole).toInt();
        // One protected language refuses the whole selection, before anything is saved or deleted.
        if (IsProtectedLanguage(language, ResolveUiLanguage(), ResolveOutputLanguage())) {
            InfoBox(ResString(kDbPageStrProtectedLanguage));
            return;
        }
        languages.append(language);
        // Adds up the row counts as displayed: two languages showing 12 and 30 give 42 in the
        // question.
        total += m_list->item(row, 1)->text().toInt();
    }
    CDataSetupView* view = setupView();
    // The save comes before the question, so answering no does not take it back. A failed save
    // ends the deletion here.
    if (view && !view->SaveRecord())
        return;
    const bool agreed = languages.size() == 1
        ? ConfirmBox(ResCountString(kDbPageStrDeleteOneLanguage, {total}), total, m_list->item(rows.first(), 0)->text())
        : ConfirmBox(ResCountString(kDbPageStrDeleteLanguages, {total}), total);
    if (!agreed)
        return;
    QString blocker;
    QString error;
    const int deleted = DeleteVocabularyLanguages(*m_document->GetDatabase(), languages, &blocker, &error);
    // -1 means a definition blocks the deletion, and blocker names it. This test must precede the
    // general one for negative results, which would otherwise report it as a database error.
    if (deleted == -1) {
        InfoBox(ResString(kDbPageStrLastDefinition), blocker);
        return;
    }
    if (deleted < 0) {
        ErrorBox(QStringLiteral("%s"), error);
        return;
    }
    // The tables are reloaded before the hint goes out, so directly connected receivers find the
    // new contents. The window closes last, after the message.
    m_document->ReloadLookupTables();
    emit m_document->updateHint(view, 0x40002, m_document);
    MessageBoxRes(1, kDbPageStrDatabaseUpdated, FormatText(ResCountString(kDbPageStrRowsDeleted, {deleted}), deleted));
    if (view)
        view->CloseWindow();
}
