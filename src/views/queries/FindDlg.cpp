/*
 * Turns the replace dialog into a find dialog by hiding its replace controls and sending the find
 * button to OnOK. OnOK stores the controls, looks for the next match and closes the dialog only
 * when FindNext succeeds.
 */
#include "views/queries/FindDlg.h"

#include "foundation/StringLoader.h"
#include "queries/FindScopeTree.h"
#include "queries/FindSettings.h"

#include "ui/controls/CheckComboBox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

CFindDlg::CFindDlg(CFindSettings& settings, QWidget* parent)
    : CReplaceDlg(kTemplateId, settings, parent)
{
    setWindowTitle(tr("Find"));
    if (auto* form = findChild<QFormLayout*>())
        form->setRowVisible(replaceEdit(), false);
    button(kReplaceButton)->hide();
    button(kReplaceAllButton)->hide();
    QPushButton* find = button(kFindNextButton);
    // Drops whatever the base connected from this button to the dialog, so one click runs OnOK
    // alone.
    disconnect(find, &QPushButton::clicked, this, nullptr);
    connect(find, &QPushButton::clicked, this, &CFindDlg::OnOK);
}

bool CFindDlg::UpdateData(bool save)
{
    CFindSettings& find = settings();
    if (!save)
        return CReplaceDlg::UpdateData(false);
    const auto before = std::make_tuple(find.m_ScopeMask, find.m_ScopeText, find.m_MatchCase, find.m_WholeWord,
        find.m_Anchored, find.m_SearchText, find.m_bPlainText);
    const bool wasPrepared = find.m_bPrepared;
    // Nothing checked keeps the scope as it was.
    CReplaceDlg::UpdateData(true);
    find.m_bPlainText = true;
    const auto after = std::make_tuple(find.m_ScopeMask, find.m_ScopeText, find.m_MatchCase, find.m_WholeWord,
        find.m_Anchored, find.m_SearchText, find.m_bPlainText);
    // The prepared state survives only if none of the compared settings changed. m_bPlainText is
    // among them, so turning it from false to true clears the state.
    find.m_bPrepared = wasPrepared && before == after;
    return true;
}

bool CFindDlg::OnOK()
{
    UpdateData(true);
    if (!settings().FindNext())
        return false;
    accept();
    return true;
}
