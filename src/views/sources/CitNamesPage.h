// The names page of the citation view: the up to three individuals a
// citation belongs to, and for each the name under which the source
// records them; a name typed here becomes a new name of the individual,
// cited from the same source. A choice and two buttons step through the
// citations of the same item.
#pragma once

#include "ui/MyPage.h"

#include <QList>

class CCitationsView;
class CMyComboBox;
class QLabel;
class CCitSiblingChoice;

class CCitNamesPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CCitNamesPage(CCitationsView* view);

    void LoadRecord() override;
    bool TransferData(bool save) override;
    // Adds the names typed for the individuals (each cited from the
    // citation's source) and stores the three name references.
    // PendingWritten: the view's save kept them; the choices are read again.
    bool WritePending();
    void PendingWritten() { m_loadedCitation = 0; }

    QList<CMyComboBox*> nameCombos;  // for [Ind Ref], [Ind Ref2], [Ind Ref3]
    QList<QLabel*> individuals;
    CCitSiblingChoice* siblings = nullptr;

private:
    // The name id a choice stands for, adding a typed name; 0 for none.
    int NameOfChoice(int slot, int individual, int source);

    CCitationsView* m_view;
    int m_loadedCitation = 0; // the citation the choices were filled for
};
