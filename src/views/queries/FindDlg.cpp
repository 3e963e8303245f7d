#include "views/queries/FindDlg.h"

#include "foundation/StringLoader.h"
#include "queries/FindScopeTree.h"
#include "queries/FindSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <tuple>

namespace {

// The roles the replace dialog reads the items' bits from, and the codes.
constexpr int kFindBitRole = Qt::UserRole + 1;
constexpr int kCodeRole = Qt::UserRole + 2;

} // namespace

CFindDlg::CFindDlg(CFindSettings& settings, QWidget* parent)
    : CReplaceDlg(kTemplateId, settings, parent)
{
    setWindowTitle(tr("Find"));
    if (auto* form = findChild<QFormLayout*>())
        form->setRowVisible(replaceEdit(), false);
    button(kReplaceButton)->hide();
    button(kReplaceAllButton)->hide();
    QPushButton* find = button(kFindNextButton);
    disconnect(find, &QPushButton::clicked, this, nullptr);
    connect(find, &QPushButton::clicked, this, &CFindDlg::OnOK);
    BuildFullScopeTree();
}

void CFindDlg::BuildFullScopeTree()
{
    auto* model = qobject_cast<QStandardItemModel*>(scopeCombo()->model());
    if (!model)
        return;
    model->clear();
    for (const FindScopeItem& scope : FindScopeItems()) {
        auto* item = new QStandardItem(QString(scope.level * 4, QLatin1Char(' ')) + ResString(scope.text));
        item->setData(scope.bit, kFindBitRole);
        item->setData(QString::fromLatin1(scope.code), kCodeRole);
        item->setCheckable(true);
        item->setCheckState(Qt::Unchecked);
        item->setEditable(false);
        model->appendRow(item);
    }
}

QStandardItem* CFindDlg::scopeItem(int row) const
{
    auto* model = qobject_cast<QStandardItemModel*>(scopeCombo()->model());
    return model ? model->item(row) : nullptr;
}

int CFindDlg::scopeItemCount() const
{
    return scopeCombo()->model()->rowCount();
}

void CFindDlg::CheckScopeCode(const QString& code, bool checked)
{
    for (int row = 0; row < scopeItemCount(); ++row) {
        if (scopeItem(row)->data(kCodeRole).toString() == code)
            scopeItem(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

QString CFindDlg::ScopeTextOfTree() const
{
    QStringList codes;
    for (int row = 0; row < scopeItemCount(); ++row) {
        const QString code = scopeItem(row)->data(kCodeRole).toString();
        if (!code.isEmpty() && scopeItem(row)->checkState() == Qt::Checked)
            codes << code;
    }
    return FindScopeText(codes);
}

bool CFindDlg::UpdateData(bool save)
{
    CFindSettings& find = settings();
    if (!save) {
        CReplaceDlg::UpdateData(false);
        // An item with a code is checked by its code, the others by bit.
        for (int row = 0; row < scopeItemCount(); ++row) {
            QStandardItem* item = scopeItem(row);
            const QString code = item->data(kCodeRole).toString();
            const bool checked = code.isEmpty()
                ? (find.m_ScopeMask & item->data(kFindBitRole).toUInt()) != 0
                : find.m_ScopeText.contains(QLatin1Char(';') + code + QLatin1Char(';'));
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
        return true;
    }
    const auto before = std::make_tuple(find.m_ScopeMask, find.m_ScopeText, find.m_MatchCase, find.m_WholeWord,
        find.m_Anchored, find.m_SearchText, find.m_bPlainText);
    const bool wasPrepared = find.m_bPrepared;
    CReplaceDlg::UpdateData(true);
    // Nothing checked keeps the scope as it was.
    if (CheckedScopes() != 0)
        find.m_ScopeText = ScopeTextOfTree();
    else
        find.m_ScopeText = std::get<1>(before);
    find.m_bPlainText = true;
    const auto after = std::make_tuple(find.m_ScopeMask, find.m_ScopeText, find.m_MatchCase, find.m_WholeWord,
        find.m_Anchored, find.m_SearchText, find.m_bPlainText);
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
