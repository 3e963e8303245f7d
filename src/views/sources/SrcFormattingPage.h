// The formatting page of the source view: the source's footnote, short
// footnote and bibliography, previewed as its template formats them, or, in
// edit mode, as the texts in force (the source's own, else the template's),
// where the user may give the source its own texts or return it to the
// template's.
#pragma once

#include "ui/MyPage.h"
#include "views/sources/FormattingTexts.h"

#include <QList>

class CMyRichEditCtrl;
class CSourcesView;
class QPushButton;
class QRadioButton;

class CSrcFormattingPage : public CMyPage, public FormattingTexts
{
    Q_OBJECT

public:
    explicit CSrcFormattingPage(CSourcesView* view);

    bool TransferData(bool save) override;

    bool editMode() const { return m_editMode; }
    void SetEditMode(bool on);
    // The source follows the template again for that text.
    bool UseTemplateText(int which);
    void TextEdited(int which);

private:
    CSourcesView* m_view;
    bool m_editMode = false;
    bool m_loading = false;
};
