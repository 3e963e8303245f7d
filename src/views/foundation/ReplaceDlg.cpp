/*
 * Lets the user edit the shared find settings and start a search or replacement from them. The
 * constructor builds the controls and the scope tree; UpdateData(false) fills them from
 * CFindSettings and UpdateData(true) writes them back. Each action button saves first and then
 * calls the settings object, which does the actual work. The checked scopes decide whether single
 * replacement or replacement in all notes is enabled. While the dialog is open it marks this in
 * the settings and keeps the field's selection visible, and its destructor undoes both.
 */
#include "views/foundation/ReplaceDlg.h"

#include "foundation/StringLoader.h"
#include "queries/FindField.h"
#include "queries/FindScopeTree.h"
#include "queries/FindSettings.h"
#include "ui/ControlNames.h"
#include "ui/controls/CheckComboBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CReplaceDlg::CReplaceDlg(CFindSettings& settings, QWidget* parent)
    : CReplaceDlg(kTemplateId, settings, parent)
{
}

// Keeps a reference to the settings, which must outlive the dialog because even the destructor
// writes to them.
CReplaceDlg::CReplaceDlg(int templateId, CFindSettings& settings, QWidget* parent)
    : CMyDialog(templateId, parent)
    , m_settings(settings)
{
    setWindowTitle(tr("Replace"));
    m_scope = new CCheckComboBox(this);
    NameControl(m_scope, u"scopeCombo", kScopeControl);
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
    // The action role neither accepts nor rejects the dialog, so it stays open after Find next and
    // both replace buttons; only Close is wired to reject.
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
    // Connected after the buttons are made, because UpdateButtons uses m_replaceOne and
    // m_replaceAll without a null test.
    connect(m_scope, &CCheckComboBox::selectionChanged, this, &CReplaceDlg::UpdateButtons);
    BuildScopeTree();
}

CReplaceDlg::~CReplaceDlg()
{
    // The scope list closing its drop-down while it goes must not reach
    // this dialog, which is gone by then.
    if (m_scope)
        m_scope->disconnect(this);
    m_settings.m_bDialogOpen = false;
    // The current field and the active field need not be the same one, so both are released,
    // although OnInitDialog touched only the active field.
    if (CFindField* field = m_settings.currentField())
        field->setKeepSelectionVisible(false);
    if (CFindField* field = m_settings.activeField())
        field->setKeepSelectionVisible(false);
}

void CReplaceDlg::BuildScopeTree()
{
    // The same tree of records and fields as the find dialog's: the active
    // field, or the database by record kind down to its fields and notes.
    m_scope->RemoveAllItems();
    // The bit is what CheckedScopes reads back as part of the mask, while the code identifies
    // items that share a bit, as SetCheckedScopes needs.
    for (const FindScopeItem& scope : FindScopeItems())
        m_scope->AddItem(ResString(scope.text), int(scope.bit), scope.level, QString::fromLatin1(scope.code), scope.flags);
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

void CReplaceDlg::SetCheckedScopes(quint32 mask, const QString& codes)
{
    // The bits of groups and fields are shared by many items: those are
    // checked by their codes (and their groups follow), never by the bit.
    constexpr quint32 kSharedBits = 0x1000 | 0x2000;
    // Strips the shared bits: a mask of 0x2004 leaves 0x4, and the item behind 0x2000 must then
    // come from its code. A mask of 0x3000 leaves 0, so the codes alone decide.
    const quint32 own = mask & ~kSharedBits;
    if (own == 0 && codes.isEmpty()) {
        m_scope->SetSelection(0, QString());
    } else {
        // A mask of 0 would clear everything: a choice by codes alone passes
        // a bit no item has.
        m_scope->SetSelection(own != 0 ? int(own) : 0x40000000, codes.startsWith(QLatin1Char(';')) ? codes.mid(1) : codes);
    }
    UpdateButtons();
}

quint32 CReplaceDlg::CheckedScopes() const
{
    return quint32(m_scope->GetCheckedMask());
}

QString CReplaceDlg::CheckedScopeText() const
{
    return m_scope->GetAllCheckedText();
}

// A database scope is any non-empty choice without the active-field bit. It enables replacing in
// all notes and disables the single Replace; the active field does the reverse. With nothing
// checked, Replace is the enabled one.
void CReplaceDlg::UpdateButtons()
{
    const quint32 mask = CheckedScopes();
    const bool database = mask != 0 && !(mask & CFindSettings::kScopeActiveField);
    m_replaceAll->setEnabled(database);
    m_replaceOne->setEnabled(!database);
}

// Loads the controls from the settings, or saves them and works out whether the prepared search
// still applies. Each comparison has to run before its setting is overwritten, or the change would
// go unnoticed.
bool CReplaceDlg::UpdateData(bool save)
{
    if (!save) {
        SetCheckedScopes(m_settings.m_ScopeMask, m_settings.m_ScopeText);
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
    // With nothing checked the earlier scope stays in the settings, so saving never stores an
    // empty one.
    if (mask != 0) {
        const QString text = CheckedScopeText();
        restart |= mask != m_settings.m_ScopeMask || text != m_settings.m_ScopeText;
        m_settings.m_ScopeMask = mask;
        m_settings.m_ScopeText = text;
    }
    // Case, whole words, anchoring and search text all affect what matches, so a change in any of
    // them drops the prepared search. The replacement text does not, and is stored without a
    // comparison.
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

// FindNext takes no arguments and is called on the settings, so the controls must be saved first
// for newly typed text to count. The two handlers below follow the same order.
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
