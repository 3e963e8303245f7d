// The excerpts page of the citation view: the text of the cited source,
// in which the user marks the passages the citation quotes (each an
// excerpt, kept as a range of the text in [Excerpts]) and sees them
// highlighted; a choice and two buttons step through the citations of the
// same item.
#pragma once

#include "sources/ExcerptRanges.h"
#include "ui/MyPage.h"

class CCitationsView;
class CCitSiblingChoice;
class CMyRichEditCtrl;
class QCheckBox;
class QPushButton;

class CCitExcerptsPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CCitExcerptsPage(CCitationsView* view);

    void LoadRecord() override;
    void UpdateSheetTab() override;
    bool TransferData(bool save) override;
    // Writes the marked ranges as the citation's excerpt rows.
    bool WritePending();
    void OnUpdateToggleMark(CommandState& state) const override;
    // Ctrl+M: unmarks a selection inside a marked passage, marks any other.
    void ToggleMark() override;

    // Marks or unmarks the selection of the source text.
    void AddExcerpt();
    void RemoveExcerpt();

    const CExcerptRanges& ranges() const { return m_ranges; }

    CCitSiblingChoice* siblings = nullptr;
    QPushButton* markButton = nullptr;
    QPushButton* unmarkButton = nullptr;
    QCheckBox* textMarkBox = nullptr;
    CMyRichEditCtrl* sourceText = nullptr;

private:
    void ShowRanges();

    CCitationsView* m_view;
    CExcerptRanges m_ranges;
    int m_listedSource = 0;
    int m_rangesCitation = -1; // the citation whose rows the ranges hold
};
