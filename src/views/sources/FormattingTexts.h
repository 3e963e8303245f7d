// What the citation view's and the source view's formatting pages share:
// the footnote, short footnote and bibliography editors with their own-text
// choices and template buttons, and where each text lives in a source and
// in its template.
#pragma once

#include <QList>
#include <QString>

class CMyDaoRecordView;
class CMyRichEditCtrl;
class CSourceTemplateSet;
class CSourcesSet;
class QPushButton;
class QRadioButton;
class QWidget;

struct FormattingTexts
{
    // The three texts, in the order of their styles.
    enum : int { kFootnote, kShortFootnote, kBibliography, kTexts };
    static const int kStyles[kTexts];
    static const int kOwnFlags[kTexts];

    QList<CMyRichEditCtrl*> texts;
    QList<QRadioButton*> ownChoices;
    QList<QPushButton*> templateButtons;
    QPushButton* editButton = nullptr;

    // Lays the controls out on the page; the editors take their focus to the
    // view as its active rich edit.
    void Build(QWidget* page, CMyDaoRecordView* view);
};

// The source's own text of a style, and the template's.
QString& SourceOwnText(CSourcesSet& source, int which);
QString TemplateTextOf(const CSourceTemplateSet& templates, int which);
