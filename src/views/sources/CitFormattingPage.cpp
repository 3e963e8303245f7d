#include "views/sources/CitFormattingPage.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/RecordTypes.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "ui/DataExchange.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/CitationsView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kTemplateId = 1595;
enum : int {
    kStrCaption = 42116,
    kStrFootnote = 42117,
    kStrShortFootnote = 42118,
    kStrBibliography = 42119,
    kStrOwnText = 42120,
    kStrUseTemplate = 42121,
    kStrEditTemplates = 42122,
};
constexpr int kEditableFlags = 0x81;
constexpr int kReadOnlyFlags = 0x83;
constexpr int kStyles[] = {CSourceTemplateSet::kStyleFootnote, CSourceTemplateSet::kStyleShort,
    CSourceTemplateSet::kStyleBibliography};
constexpr int kOwnFlags[] = {CSourcesSet::kOwnFootnote, CSourcesSet::kOwnShortFootnote, CSourcesSet::kOwnBibliography};
const char* const kNoteTypes[] = {"F", "S", "B"};
constexpr int kCaptions[] = {kStrFootnote, kStrShortFootnote, kStrBibliography};
constexpr int kTextIds[] = {1332, 1333, 1325};
constexpr int kOwnIds[] = {2056, 2057, 2058};
constexpr int kTemplateButtonIds[] = {1326, 1328, 1330};

QString& OwnText(CSourcesSet& source, int which)
{
    switch (which) {
    case CCitFormattingPage::kFootnote: return source.m_CitationText;
    case CCitFormattingPage::kShortFootnote: return source.m_SecondaryCitationText;
    default: return source.m_BibliographyText;
    }
}

QString TemplateText(const CSourceTemplateSet& templates, int which)
{
    switch (which) {
    case CCitFormattingPage::kFootnote: return templates.m_Primary;
    case CCitFormattingPage::kShortFootnote: return templates.m_Secondary;
    default: return templates.m_Bibliography;
    }
}

} // namespace

CCitFormattingPage::CCitFormattingPage(CCitationsView* view)
    : CMyPage(kTemplateId, ResString(kStrCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCitation);
    auto* grid = new QGridLayout(this);
    editButton = new QPushButton(ResString(kStrEditTemplates), this);
    editButton->setObjectName(QStringLiteral("1327"));
    editButton->setCheckable(true);
    grid->addWidget(editButton, 0, 2);
    for (int which = 0; which < kTexts; ++which) {
        auto* text = new CMyRichEditCtrl(this);
        text->setObjectName(QString::number(kTextIds[which]));
        text->SetEditFlags(kReadOnlyFlags);
        text->SetReference(kTypeSource, QStringLiteral("S"), QString::fromLatin1(kNoteTypes[which]), QStringLiteral("FSB"));
        auto* own = new QRadioButton(ResString(kStrOwnText), this);
        own->setObjectName(QString::number(kOwnIds[which]));
        own->setAutoExclusive(false);
        auto* useTemplate = new QPushButton(ResString(kStrUseTemplate), this);
        useTemplate->setObjectName(QString::number(kTemplateButtonIds[which]));
        const int row = 1 + 2 * which;
        grid->addWidget(new QLabel(ResString(kCaptions[which]) + QLatin1Char(':'), this), row, 0);
        grid->addWidget(own, row, 1);
        grid->addWidget(useTemplate, row, 2);
        grid->addWidget(text, row + 1, 0, 1, 3);
        grid->setRowStretch(row + 1, 1);
        texts.append(text);
        ownChoices.append(own);
        templateButtons.append(useTemplate);
        connect(useTemplate, &QPushButton::clicked, this, [this, which] { UseTemplateText(which); });
        connect(text, &QTextEdit::textChanged, this, [this, which] { TextEdited(which); });
        connect(text, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int code) {
            if (code == kNotifyFocusGained)
                m_view->SetActiveRichEdit(control);
            else
                m_view->ReleaseActiveRichEdit();
        });
    }
    grid->setColumnStretch(0, 1);
    connect(editButton, &QPushButton::clicked, this, [this](bool on) { SetEditMode(on); });
}

bool CCitFormattingPage::TransferData(bool save)
{
    CCitationsSet& set = *m_view->citations();
    if (!holdsData())
        return true;
    if (save) {
        if (!m_editMode || m_loadedCitation <= 0 || m_loadedCitation != m_view->GetShownID())
            return true;
        CDataExchange dx(true);
        for (int which = 0; which < kTexts; ++which) {
            m_pendingOwn[which] = ownChoices.at(which)->isChecked();
            DDX_RichText(dx, texts.at(which), m_pendingText[which]);
        }
        m_pending = true;
        m_pendingCitation = m_loadedCitation;
        return true;
    }
    const bool pending = m_pending && m_pendingCitation == set.m_ID;
    DbDatabase* db = set.GetDatabase();
    CSourcesSet source(db);
    CSourceTemplateSet templates(db);
    const bool sourceFound = source.OpenChecked() && source.FindByID(LongOrZero(set.m_SourceRef));
    const bool templateFound = sourceFound && templates.OpenChecked() && templates.FindByID(LongOrZero(source.m_Type));
    QList<QString> shown;
    for (int which = 0; which < kTexts; ++which) {
        const bool own = pending ? m_pendingOwn[which] : sourceFound && source.HasFlag(kOwnFlags[which]);
        QString text;
        if (m_editMode && pending)
            text = m_pendingText[which];
        else if (m_editMode)
            text = own ? OwnText(source, which) : templateFound ? TemplateText(templates, which) : QString();
        else
            text = templates.FormatCitation(kStyles[which], &set, set.m_WhereInSource, nullptr, nullptr,
                own ? OwnText(source, which) : QString());
        shown.append(text);
        ownChoices.at(which)->setChecked(own);
        ownChoices.at(which)->setEnabled(m_editMode);
        templateButtons.at(which)->setEnabled(m_editMode && own);
        texts.at(which)->SetEditFlags(m_editMode ? kEditableFlags : kReadOnlyFlags);
        texts.at(which)->SetReadOnly(!m_editMode);
    }
    m_loading = true;
    m_loadedCitation = set.m_ID;
    CDataExchange dx(false);
    for (int which = 0; which < kTexts; ++which)
        DDX_RichText(dx, texts.at(which), shown[which]);
    m_loading = false;
    editButton->setChecked(m_editMode);
    return true;
}

void CCitFormattingPage::CancelEdit()
{
    m_pending = false;
    CMyPage::CancelEdit();
}

bool CCitFormattingPage::WritePending()
{
    CCitationsSet& set = *m_view->citations();
    if (!m_pending || m_pendingCitation != set.m_ID || LongOrZero(set.m_SourceRef) <= 0)
        return true;
    CSourcesSet source(set.GetDatabase());
    if (!source.OpenChecked() || !source.FindByID(set.m_SourceRef))
        return true; // the source is gone: nothing to keep
    source.Edit();
    for (int which = 0; which < kTexts; ++which) {
        source.SetFlag(kOwnFlags[which], m_pendingOwn[which]);
        const QString text = m_pendingOwn[which] ? m_pendingText[which] : QString();
        if (OwnText(source, which) != text)
            OwnText(source, which) = text;
    }
    if (!source.HasChangedFields()) {
        source.CancelUpdate();
        return true;
    }
    source.Update();
    return source.GetEditMode() == dbEditNone;
}

void CCitFormattingPage::SetEditMode(bool on)
{
    if (on == m_editMode) {
        editButton->setChecked(on);
        return;
    }
    // What was typed in edit mode stays pending: the view's save writes it.
    if (holdsData() && !TransferData(true)) {
        editButton->setChecked(m_editMode);
        return;
    }
    m_editMode = on;
    if (holdsData())
        TransferData(false);
}

bool CCitFormattingPage::UseTemplateText(int which)
{
    if (which < 0 || which >= kTexts || !m_editMode)
        return false;
    ownChoices.at(which)->setChecked(false);
    if (!m_view->SaveRecord())
        return false;
    m_view->ShowRecord();
    return true;
}

void CCitFormattingPage::TextEdited(int which)
{
    if (m_loading || !m_editMode || which < 0 || which >= kTexts)
        return;
    ownChoices.at(which)->setChecked(true);
}
