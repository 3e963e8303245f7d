// The general page of the citation view: the citation's source and where
// in it the evidence is, the support and credibility the researcher gives
// it, the exclude flag and two text marks, and its three texts (lead text,
// general note, rationale). A scroll bar steps through the citations of
// the same item; a button adds another.
#pragma once

#include "ui/MyPage.h"

#include <QList>
#include <QString>

class CCitationsView;
class CMyComboBox;
class CMyEdit;
class CMyRichEditCtrl;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

class CCitGeneralPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CCitGeneralPage(CCitationsView* view);

    void SetupControls() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;
    bool TransferData(bool save) override;
    // Writes the general note typed (not for a citation not saved yet);
    // PendingWritten: the view's save kept it.
    bool WritePending();
    void PendingWritten() { m_notePending = false; }
    void CancelEdit() override;
    void DoDataExchange(CDataExchange& dx) override;

    // The user's edits that stamp the citation with the researcher and the
    // time: leaving where-in-source changed, leaving a changed text.
    void LeaveWhereInSource();
    void LeaveText(CMyRichEditCtrl* text);
    // The scroll bar: moves to the citation at that 1-based position of
    // the item's citations (clamped); false when the view stays.
    bool StepToSibling(int position);
    int siblingCount() const { return int(m_siblings.size()); }
    int siblingPosition() const { return m_position; }

    QPushButton* addButton = nullptr;
    QScrollBar* siblingScroll = nullptr;
    CMyEdit* researcherEdit = nullptr;
    CMyEdit* sourceEdit = nullptr;
    CMyEdit* whereEdit = nullptr;
    CMyEdit* idEdit = nullptr;
    CMyComboBox* supportCombo = nullptr;
    CMyComboBox* credibilityCombo = nullptr;
    QLabel* changeDate = nullptr;
    QCheckBox* excludeBox = nullptr;
    QCheckBox* noteMarkBox = nullptr;
    QCheckBox* leadMarkBox = nullptr;
    CMyRichEditCtrl* leadText = nullptr;
    CMyRichEditCtrl* generalNote = nullptr;
    CMyRichEditCtrl* rationale = nullptr;

private:
    void Stamp();
    void Reload();

    CCitationsView* m_view;
    QList<int> m_siblings;
    int m_position = 0;
    // What the two choices showed when loaded: a choice left alone keeps
    // the stored value, whatever position it is shown at.
    int m_loadedSupport = -1;
    int m_loadedCredibility = -1;
    QString m_noteText;
    QString m_loadedSourceText;
    bool m_noteLoaded = false;
    bool m_notePending = false;
    int m_noteCitation = 0;
};
