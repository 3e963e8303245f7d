// The templates page of the template view: the footnote, short footnote
// and bibliography texts, written with citation field codes.
#pragma once

#include "ui/MyPage.h"

#include <QList>

class CMyRichEditCtrl;
class CTemplatesView;

class CTemplatesTemplatesPage : public CMyPage
{
    Q_OBJECT

public:
    enum : int { kPrimary, kSecondary, kBibliography, kTexts };

    explicit CTemplatesTemplatesPage(CTemplatesView* view);

    bool TransferData(bool save) override;

    QList<CMyRichEditCtrl*> texts;

private:
    CTemplatesView* m_view;
};
