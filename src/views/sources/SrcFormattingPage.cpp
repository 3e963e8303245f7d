#include "views/sources/SrcFormattingPage.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "ui/DataExchange.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/SourcesView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

namespace {

constexpr int kTemplateId = 1636;
enum : int {
    kStrCaption = 43218,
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
    case CSrcFormattingPage::kFootnote: return source.m_CitationText;
    case CSrcFormattingPage::kShortFootnote: return source.m_SecondaryCitationText;
    default: return source.m_BibliographyText;
    }
}

QString TemplateText(const CSourceTemplateSet& templates, int which)
{
    switch (which) {
    case CSrcFormattingPage::kFootnote: return templates.m_Primary;
    case CSrcFormattingPage::kShortFootnote: return templates.m_Secondary;
    default: return templates.m_Bibliography;
    }
}

} // namespace

CSrcFormattingPage::CSrcFormattingPage(CSourcesView* view)
    : CMyPage(kTemplateId, ResString(kStrCaption))
    , m_view(view)
{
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

bool CSrcFormattingPage::TransferData(bool save)
{
    CSourcesSet& source = *m_view->sources();
    if (!holdsData())
        return true;
    if (save) {
        if (!m_editMode || source.GetEditMode() == dbEditNone)
            return true;
        CDataExchange dx(true);
        for (int which = 0; which < kTexts; ++which) {
            const bool own = ownChoices.at(which)->isChecked();
            const bool wasOwn = source.HasFlag(kOwnFlags[which]);
            if (wasOwn != own)
                source.SetFlag(kOwnFlags[which], own);
            // An own text left untouched stays as stored, in its markup.
            if (own && wasOwn && !texts.at(which)->document()->isModified())
                continue;
            QString text;
            if (own)
                DDX_RichText(dx, texts.at(which), text);
            if (OwnText(source, which) != text)
                OwnText(source, which) = text;
        }
        return true;
    }
    DbDatabase* db = source.GetDatabase();
    CSourceTemplateSet templates(db);
    const bool templateFound = templates.OpenChecked() && templates.FindByID(LongOrZero(source.m_Type));
    // The published source and the document by the source's level: a part
    // is the document of its higher source, an unpublished source a
    // document alone.
    const int level = LongOrZero(source.m_Level);
    CSourcesSet higher(db);
    CSourcesSet* published = &source;
    CSourcesSet* document = nullptr;
    if (level == CSourcesSet::kLevelPart) {
        document = &source;
        published = higher.OpenChecked() && LongOrZero(source.m_SourceRef) > 0 && higher.FindByID(source.m_SourceRef)
            ? &higher
            : nullptr;
    } else if (level == CSourcesSet::kLevelUnpublished) {
        document = &source;
        published = nullptr;
    }
    QList<QString> shown;
    for (int which = 0; which < kTexts; ++which) {
        const bool own = source.HasFlag(kOwnFlags[which]);
        QString text;
        if (m_editMode)
            text = own ? OwnText(source, which) : templateFound ? TemplateText(templates, which) : QString();
        else
            text = templates.FormatCitation(kStyles[which], nullptr, QString(), document, published,
                own ? OwnText(source, which) : QString());
        shown.append(text);
        ownChoices.at(which)->setChecked(own);
        ownChoices.at(which)->setEnabled(m_editMode);
        templateButtons.at(which)->setEnabled(m_editMode && own);
        texts.at(which)->SetEditFlags(m_editMode ? kEditableFlags : kReadOnlyFlags);
        texts.at(which)->SetReadOnly(!m_editMode);
        texts.at(which)->SetRecordId(m_view->GetShownID());
    }
    m_loading = true;
    CDataExchange dx(false);
    for (int which = 0; which < kTexts; ++which) {
        DDX_RichText(dx, texts.at(which), shown[which]);
        texts.at(which)->document()->setModified(false);
    }
    m_loading = false;
    editButton->setChecked(m_editMode);
    return true;
}

void CSrcFormattingPage::SetEditMode(bool on)
{
    if (holdsData() && !TransferData(true)) {
        editButton->setChecked(m_editMode);
        return;
    }
    m_editMode = on;
    if (holdsData())
        TransferData(false);
}

bool CSrcFormattingPage::UseTemplateText(int which)
{
    if (which < 0 || which >= kTexts || !m_editMode || !holdsData())
        return false;
    TransferData(true);
    CSourcesSet& source = *m_view->sources();
    source.SetFlag(kOwnFlags[which], false);
    if (!OwnText(source, which).isEmpty())
        OwnText(source, which).clear();
    return TransferData(false);
}

void CSrcFormattingPage::TextEdited(int which)
{
    if (m_loading || !m_editMode || which < 0 || which >= kTexts)
        return;
    ownChoices.at(which)->setChecked(true);
}
