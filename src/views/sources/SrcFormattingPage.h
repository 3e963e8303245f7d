// The formatting page of the source view: the source's footnote, short
// footnote and bibliography, previewed as its template formats them, or, in
// edit mode, as the texts in force (the source's own, else the template's),
// where the user may give the source its own texts or return it to the
// template's.
#pragma once

#include "ui/MyPage.h"

#include <QList>

class CMyRichEditCtrl;
class CSourcesView;
class QPushButton;
class QRadioButton;

class CSrcFormattingPage : public CMyPage
{
    Q_OBJECT

public:
    enum : int { kFootnote, kShortFootnote, kBibliography, kTexts };

    explicit CSrcFormattingPage(CSourcesView* view);

    bool TransferData(bool save) override;

    bool editMode() const { return m_editMode; }
    void SetEditMode(bool on);
    // The source follows the template again for that text.
    bool UseTemplateText(int which);
    void TextEdited(int which);

    QList<CMyRichEditCtrl*> texts;
    QList<QRadioButton*> ownChoices;
    QList<QPushButton*> templateButtons;
    QPushButton* editButton = nullptr;

private:
    CSourcesView* m_view;
    bool m_editMode = false;
    bool m_loading = false;
};
