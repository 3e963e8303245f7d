#include "views/foundation/ReplaceDlg.h"

#include "foundation/StringLoader.h"
#include "queries/FindField.h"
#include "queries/FindSettings.h"
#include "ui/ControlNames.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kReplaceBitRole = Qt::UserRole + 1;

// The scope items: text string, bit, level. Only notes are searched across
// the database; the active field is the other choice.
struct ScopeItem
{
    int text;
    quint32 bit;
    int level;
};
constexpr ScopeItem kScopeItems[] = {
    {41892, CFindSettings::kScopeActiveField, 0},
    {41599, CFindSettings::kScopeDatabase, 0},
    {41893, CFindSettings::kScopeNotes, 1},
    {617, CFindSettings::kScopeGeneralNotes, 2},
    {618, CFindSettings::kScopeResearchNotes, 2},
};

} // namespace

CReplaceDlg::CReplaceDlg(CFindSettings& settings, QWidget* parent)
    : CReplaceDlg(kTemplateId, settings, parent)
{
}

CReplaceDlg::CReplaceDlg(int templateId, CFindSettings& settings, QWidget* parent)
    : CMyDialog(templateId, parent)
    , m_settings(settings)
{
    setWindowTitle(tr("Replace"));
    m_scope = new QComboBox(this);
    NameControl(m_scope, u"scopeCombo", kScopeControl);
    m_scopeModel = new QStandardItemModel(m_scope);
    m_scope->setModel(m_scopeModel);
    m_scope->setEditable(true);
    m_scope->lineEdit()->setReadOnly(true);
    m_search = new QLineEdit(this);
    NameControl(m_search, u"searchEdit", kSearchControl);
    m_replace = new QLineEdit(this);
    NameControl(m_replace, u"replaceEdit", kReplaceControl);
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    NameControl(m_matchCase, u"matchCaseCheck", kMatchCaseControl);
    m_wholeWord = new QCheckBox(tr("&Whole words only"), this);
    NameControl(m_wholeWord, u"wholeWordCheck", kWholeWordControl);
    m_anchored = new QCheckBox(tr("&Anchored pattern (^ start, $ end)"), this);
    NameControl(m_anchored, u"anchoredCheck", kAnchoredControl);

    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    form->addRow(tr("&Look in:"), m_scope);
    form->addRow(tr("&Find what:"), m_search);
    form->addRow(tr("Re&place with:"), m_replace);
    outer->addWidget(m_matchCase);
    outer->addWidget(m_wholeWord);
    outer->addWidget(m_anchored);

    auto* buttons = new QDialogButtonBox(this);
    m_findNext = buttons->addButton(tr("&Find next"), QDialogButtonBox::ActionRole);
    NameControl(m_findNext, u"findNextButton", kFindNextButton);
    m_findNext->setDefault(true);
    m_replaceOne = buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
    NameControl(m_replaceOne, u"replaceButton", kReplaceButton);
    m_replaceAll = buttons->addButton(tr("Replace in &all notes"), QDialogButtonBox::ActionRole);
    NameControl(m_replaceAll, u"replaceAllButton", kReplaceAllButton);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    NameControl(close, u"closeButton", 2);
    outer->addWidget(buttons);

    connect(m_findNext, &QPushButton::clicked, this, &CReplaceDlg::OnFindNext);
    connect(m_replaceOne, &QPushButton::clicked, this, &CReplaceDlg::OnReplace);
    connect(m_replaceAll, &QPushButton::clicked, this, &CReplaceDlg::OnReplaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A click in the list checks or unchecks the item; the list stays open.
    connect(m_scope->view(), &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        QStandardItem* item = m_scopeModel->itemFromIndex(index);
        if (item)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(m_scopeModel, &QStandardItemModel::itemChanged, this, [this] {
        QStringList shown;
        for (int row = 0; row < m_scopeModel->rowCount(); ++row) {
            if (m_scopeModel->item(row)->checkState() == Qt::Checked)
                shown.append(m_scopeModel->item(row)->text().trimmed());
        }
        m_scope->lineEdit()->setText(shown.join(QStringLiteral("; ")));
        UpdateButtons();
    });
    BuildScopeTree();
}

CReplaceDlg::~CReplaceDlg()
{
    m_settings.m_bDialogOpen = false;
    if (CFindField* field = m_settings.currentField())
        field->setKeepSelectionVisible(false);
    if (CFindField* field = m_settings.activeField())
        field->setKeepSelectionVisible(false);
}

void CReplaceDlg::BuildScopeTree()
{
    for (const ScopeItem& scope : kScopeItems) {
        auto* item = new QStandardItem(QString(scope.level * 4, QLatin1Char(' ')) + ResString(scope.text));
        item->setData(scope.bit, kReplaceBitRole);
        item->setCheckable(true);
        item->setCheckState(Qt::Unchecked);
        item->setEditable(false);
        m_scopeModel->appendRow(item);
    }
}

bool CReplaceDlg::OnInitDialog()
{
    m_settings.m_bDialogOpen = true;
    if (CFindField* field = m_settings.activeField())
        field->setKeepSelectionVisible(true);
    return CMyDialog::OnInitDialog();
}

QCheckBox* CReplaceDlg::option(int controlId) const
{
    switch (controlId) {
    case kMatchCaseControl: return m_matchCase;
    case kWholeWordControl: return m_wholeWord;
    case kAnchoredControl: return m_anchored;
    default: return nullptr;
    }
}

QPushButton* CReplaceDlg::button(int id) const
{
    switch (id) {
    case kFindNextButton: return m_findNext;
    case kReplaceButton: return m_replaceOne;
    case kReplaceAllButton: return m_replaceAll;
    default: return nullptr;
    }
}

void CReplaceDlg::SetCheckedScopes(quint32 mask)
{
    for (int row = 0; row < m_scopeModel->rowCount(); ++row) {
        QStandardItem* item = m_scopeModel->item(row);
        const quint32 bit = item->data(kReplaceBitRole).toUInt();
        item->setCheckState((mask & bit) ? Qt::Checked : Qt::Unchecked);
    }
}

quint32 CReplaceDlg::CheckedScopes() const
{
    quint32 mask = 0;
    for (int row = 0; row < m_scopeModel->rowCount(); ++row) {
        const QStandardItem* item = m_scopeModel->item(row);
        if (item->checkState() == Qt::Checked)
            mask |= item->data(kReplaceBitRole).toUInt();
    }
    return mask;
}

QString CReplaceDlg::CheckedScopeText() const
{
    // None of the items offered carries a code of its own.
    return QString();
}

void CReplaceDlg::UpdateButtons()
{
    const quint32 mask = CheckedScopes();
    const bool database = mask != 0 && !(mask & CFindSettings::kScopeActiveField);
    m_replaceAll->setEnabled(database);
    m_replaceOne->setEnabled(!database);
}

bool CReplaceDlg::UpdateData(bool save)
{
    if (!save) {
        SetCheckedScopes(m_settings.m_ScopeMask);
        m_search->setText(m_settings.m_SearchText);
        m_replace->setText(m_settings.m_ReplaceText);
        m_matchCase->setChecked(m_settings.m_MatchCase);
        m_wholeWord->setChecked(m_settings.m_WholeWord);
        m_anchored->setChecked(m_settings.m_Anchored);
        UpdateButtons();
        return true;
    }
    bool restart = false;
    const quint32 mask = CheckedScopes();
    if (mask != 0) {
        const QString text = CheckedScopeText();
        restart |= mask != m_settings.m_ScopeMask || text != m_settings.m_ScopeText;
        m_settings.m_ScopeMask = mask;
        m_settings.m_ScopeText = text;
    }
    restart |= m_matchCase->isChecked() != m_settings.m_MatchCase;
    restart |= m_wholeWord->isChecked() != m_settings.m_WholeWord;
    restart |= m_anchored->isChecked() != m_settings.m_Anchored;
    restart |= m_search->text() != m_settings.m_SearchText;
    m_settings.m_MatchCase = m_matchCase->isChecked();
    m_settings.m_WholeWord = m_wholeWord->isChecked();
    m_settings.m_Anchored = m_anchored->isChecked();
    m_settings.m_SearchText = m_search->text();
    m_settings.m_ReplaceText = m_replace->text();
    if (restart)
        m_settings.m_bPrepared = false;
    return true;
}

void CReplaceDlg::OnFindNext()
{
    UpdateData(true);
    m_settings.FindNext();
}

void CReplaceDlg::OnReplace()
{
    UpdateData(true);
    m_settings.FindInActiveView();
}

void CReplaceDlg::OnReplaceAll()
{
    UpdateData(true);
    m_settings.ReplaceAllInNotes();
}
