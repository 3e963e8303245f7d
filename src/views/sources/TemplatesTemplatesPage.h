// The templates page of the template view: the footnote, short footnote
// and bibliography texts, written with citation field codes.
#pragma once

#include "ui/MyPage.h"

#include <QList>

class CMyRichEditCtrl;
class CRatioSplitter;
class CTemplatesView;

class CTemplatesTemplatesPage : public CMyPage
{
    Q_OBJECT

public:
    enum : int { kPrimary, kSecondary, kBibliography, kTexts };

    explicit CTemplatesTemplatesPage(CTemplatesView* view);

    bool TransferData(bool save) override;
    // The reset-layout command: the stored ratios of both bars are
    // forgotten and the texts share the height evenly.
    void ApplyColumnWidths() override;

    QList<CMyRichEditCtrl*> texts;
    // The footnote, the short footnote and the bibliography, one above the
    // other between two bars.
    CRatioSplitter* splitter = nullptr;

private:
    CTemplatesView* m_view;
};
