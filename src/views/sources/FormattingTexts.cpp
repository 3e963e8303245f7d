/*
 * Lays out the three formatted texts of a source (footnote, short footnote, bibliography) on a
 * page and maps a text's index to its field in the source or the template. Build creates the
 * controls and appends them to lists in index order, so one index serves the controls, the
 * constant tables and the two lookup functions. The texts are created with read-only flags, and
 * their focus changes are passed on to the record view.
 */
#include "views/sources/FormattingTexts.h"

#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "ui/MyDaoRecordView.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/ControlNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

enum : int {
    kStrFormattingTextsFootnote = 42117,
    kStrFormattingTextsShortFootnote = 42118,
    kStrFormattingTextsBibliography = 42119,
    kStrOwnText = 42120,
    kStrUseTemplate = 42121,
    kStrEditTemplates = 42122,
};
constexpr int kFormattingTextsReadOnlyFlags = 0x83;
// This table and those below are read with the same index, so their entries must stay in the order
// footnote, short footnote, bibliography.
const char* const kNoteTypes[] = {"F", "S", "B"};
constexpr int kFormattingTextsCaptions[] = {kStrFormattingTextsFootnote, kStrFormattingTextsShortFootnote, kStrFormattingTextsBibliography};
constexpr int kFormattingTextsTextIds[] = {1332, 1333, 1325};
constexpr int kOwnIds[] = {2056, 2057, 2058};
constexpr int kTemplateButtonIds[] = {1326, 1328, 1330};
const char16_t* const kFormattingTextWords[] = {u"footnoteText", u"shortFootnoteText", u"bibliographyText"};
const char16_t* const kOwnWords[] = {u"ownFootnoteRadio", u"ownShortFootnoteRadio", u"ownBibliographyRadio"};
const char16_t* const kTemplateButtonWords[] = {
    u"footnoteTemplateButton", u"shortFootnoteTemplateButton", u"bibliographyTemplateButton"};

} // namespace

const int FormattingTexts::kStyles[kTexts] = {CSourceTemplateSet::kStyleFootnote, CSourceTemplateSet::kStyleShort,
    CSourceTemplateSet::kStyleBibliography};
const int FormattingTexts::kOwnFlags[kTexts] = {CSourcesSet::kOwnFootnote, CSourcesSet::kOwnShortFootnote,
    CSourcesSet::kOwnBibliography};

// Meant to run once per page: another call would append three more controls to each list. The view
// must outlive the page's focus signals, since the handler keeps a plain pointer to it.
void FormattingTexts::Build(QWidget* page, CMyDaoRecordView* view)
{
    auto* grid = new QGridLayout(page);
    editButton = new QPushButton(ResString(kStrEditTemplates), page);
    NameControl(editButton, u"editButton", 1327);
    editButton->setCheckable(true);
    grid->addWidget(editButton, 0, 2);
    for (int which = 0; which < kTexts; ++which) {
        auto* text = new CMyRichEditCtrl(page);
        NameControl(text, kFormattingTextWords[which], kFormattingTextsTextIds[which]);
        text->SetEditFlags(kFormattingTextsReadOnlyFlags);
        text->SetReference(kTypeSource, QStringLiteral("S"), QString::fromLatin1(kNoteTypes[which]), QStringLiteral("FSB"));
        auto* own = new QRadioButton(ResString(kStrOwnText), page);
        NameControl(own, kOwnWords[which], kOwnIds[which]);
        // Radio buttons with the same parent exclude each other by default. Here each belongs to a
        // different text, so all three can be checked at once.
        own->setAutoExclusive(false);
        auto* useTemplate = new QPushButton(ResString(kStrUseTemplate), page);
        NameControl(useTemplate, kTemplateButtonWords[which], kTemplateButtonIds[which]);
        // Row 0 holds the edit button and each text takes two rows: index 0 uses 1 and 2, index 2
        // uses 5 and 6. The second row stretches with the page.
        const int row = 1 + 2 * which;
        grid->addWidget(new QLabel(ResString(kFormattingTextsCaptions[which]) + QLatin1Char(':'), page), row, 0);
        grid->addWidget(own, row, 1);
        grid->addWidget(useTemplate, row, 2);
        grid->addWidget(text, row + 1, 0, 1, 3);
        grid->setRowStretch(row + 1, 1);
        texts.append(text);
        ownChoices.append(own);
        templateButtons.append(useTemplate);
        QObject::connect(text, &CMyRichEditCtrl::focusNotify, page, [view](CMyRichEditCtrl* control, int code) {
            if (code == kNotifyFocusGained)
                view->SetActiveRichEdit(control);
            else
                view->ReleaseActiveRichEdit();
        });
    }
    grid->setColumnStretch(0, 1);
}

// Returns the set's own field, so assigning to the result changes the record's value. Any index
// other than the first two gives the bibliography.
QString& SourceOwnText(CSourcesSet& source, int which)
{
    switch (which) {
    case FormattingTexts::kFootnote: return source.m_CitationText;
    case FormattingTexts::kShortFootnote: return source.m_SecondaryCitationText;
    default: return source.m_BibliographyText;
    }
}

// Returns a copy, unlike SourceOwnText, so changing the result does not touch the template.
QString TemplateTextOf(const CSourceTemplateSet& templates, int which)
{
    switch (which) {
    case FormattingTexts::kFootnote: return templates.m_Primary;
    case FormattingTexts::kShortFootnote: return templates.m_Secondary;
    default: return templates.m_Bibliography;
    }
}
