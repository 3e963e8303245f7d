// The choice of the citations of the shown item (by source) with its
// previous and next buttons, as the excerpts and names pages have it:
// choosing or stepping saves the shown citation and goes to another.
#pragma once

#include "sources/CitationSiblings.h"

#include <QList>
#include <QWidget>

class CCitationsView;
class CMyComboBox;
class QPushButton;

class CCitSiblingChoice : public QWidget
{
    Q_OBJECT

public:
    // The controls are named after the page's word: "excerptSiblingCombo" ...
    CCitSiblingChoice(CCitationsView* view, const QString& word, int comboId, QWidget* parent);

    // Lists the citations of the shown citation's item, the shown one chosen.
    void Fill();
    // The choice and the buttons: false when the view stays.
    bool Choose(int index);
    // +1 next (after the last: the first), -1 previous (before the first:
    // the last).
    bool Step(int step);
    const QList<CitationSibling>& siblings() const { return m_siblings; }

    CMyComboBox* combo = nullptr;
    QPushButton* previousButton = nullptr;
    QPushButton* nextButton = nullptr;

private:
    CCitationsView* m_view;
    QList<CitationSibling> m_siblings;
};
