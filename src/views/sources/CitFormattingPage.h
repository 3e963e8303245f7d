// The formatting page of the citation view: the shown citation as a
// footnote, a short footnote and a bibliography entry, through its source's
// template. In edit mode the page shows the three texts in force for the
// source instead (its own texts, else the template's) and lets the user give
// the source texts of its own or return it to the template's.
#pragma once

#include "ui/MyPage.h"
#include "views/sources/FormattingTexts.h"

#include <QList>

class CCitationsView;
class CMyRichEditCtrl;
class QPushButton;
class QRadioButton;

class CCitFormattingPage : public CMyPage, public FormattingTexts
{
    Q_OBJECT

public:
    explicit CCitFormattingPage(CCitationsView* view);

    bool TransferData(bool save) override;
    void CancelEdit() override;
    // What edit mode changed: the source takes the texts whose own-text
    // choice is on and drops the others (nothing when they are as stored).
    // PendingWritten: the view's save kept them.
    bool WritePending();
    void PendingWritten() { m_pending = false; }

    bool editMode() const { return m_editMode; }
    // The edit-mode switch: saves, switches, loads.
    void SetEditMode(bool on);
    // The "use the template's text" buttons: the source loses its own text.
    bool UseTemplateText(int which);
    // A text changed by the user in edit mode takes its own-text choice.
    void TextEdited(int which);

private:
    CCitationsView* m_view;
    bool m_editMode = false;
    bool m_loading = false;
    int m_loadedCitation = 0; // the citation the texts were loaded for
    // The texts and choices of edit mode not written yet, and whose.
    bool m_pending = false;
    int m_pendingCitation = 0;
    bool m_pendingOwn[kTexts] = {};
    QString m_pendingText[kTexts];
};
