/*
 * Steps the citation view through the citations that share one data item. Fill reads the shown
 * citation's item from the view's set and lists its siblings; combo rows and m_siblings keep the
 * same order, so Choose can use a combo index directly as a list index. Choose and Step leave the
 * list as the last Fill made it and hand the move to the view.
 */
#include "views/sources/CitSiblingChoice.h"

#include "foundation/NullValues.h"
#include "model/CitationsSet.h"
#include "ui/controls/MyComboBox.h"
#include "views/sources/CitationsView.h"
#include "ui/ControlNames.h"

#include <QHBoxLayout>
#include <QPushButton>

CCitSiblingChoice::CCitSiblingChoice(CCitationsView* view, const QString& word, int comboId, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    combo = new CMyComboBox(this);
    NameControl(combo, word + QStringLiteral("SiblingCombo"), comboId);
    previousButton = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("<"), this);
    NameControl(previousButton, word + QStringLiteral("PreviousButton"), 1925);
    nextButton = new QPushButton(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral(">"), this);
    NameControl(nextButton, word + QStringLiteral("NextButton"), 1364);
    row->addWidget(combo, 1);
    row->addWidget(previousButton);
    row->addWidget(nextButton);
    connect(combo, &QComboBox::activated, this, [this](int index) { Choose(index); });
    connect(previousButton, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { Step(1); });
}

void CCitSiblingChoice::Fill()
{
    CCitationsSet& set = *m_view->citations();
    m_siblings = ListCitationSiblings(*set.GetDatabase(), set.m_DataItemCode, LongOrZero(set.m_DataItemRef));
    // The combo's signals stay off until Fill returns, so refilling it does not look like a choice
    // to a listener.
    const QSignalBlocker quiet(combo);
    combo->ResetContent();
    for (const CitationSibling& sibling : m_siblings)
        combo->SetItemData(combo->AddString(sibling.label), sibling.id);
    combo->SetCurSel(IndexOfSibling(m_siblings, m_view->GetShownID()));
    previousButton->setEnabled(m_siblings.size() >= 2);
    nextButton->setEnabled(m_siblings.size() >= 2);
}

bool CCitSiblingChoice::Choose(int index)
{
    if (index < 0 || index >= m_siblings.size() || !m_view->SaveRecord())
        return false;
    const int id = m_siblings.at(index).id;
    // Choosing the shown citation again moves nowhere: the view is drawn afresh and the answer is
    // false.
    if (id == m_view->GetShownID()) {
        m_view->ShowRecord();
        return false;
    }
    return m_view->GoToRecord(id, false);
}

bool CCitSiblingChoice::Step(int step)
{
    // With fewer than two siblings a wrapping step could end only where it began.
    if (m_siblings.size() < 2)
        return false;
    const int id = StepSibling(m_siblings, m_view->GetShownID(), step);
    return id != m_view->GetShownID() && m_view->GoToRecord(id, false);
}
