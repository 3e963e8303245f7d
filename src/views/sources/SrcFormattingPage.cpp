/*
 * Fills the page's citation texts from the shown source and writes the user's own versions back.
 * TransferData works in both directions: loading shows formatted previews, or the texts in force
 * while m_editMode is on; saving acts only in edit mode with an edit open on the record. Typing in
 * a text ticks its own-text choice, and that choice decides at the next save whether the text is
 * stored or dropped. SetEditMode and UseTemplateText save before they change anything, because the
 * reload that follows refills the texts from the record.
 */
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

constexpr int kSrcFormattingTemplateId = 1636;
enum : int {
    kStrSrcFormattingCaption = 43218,
};
constexpr int kSrcFormattingEditableFlags = 0x81;
constexpr int kSrcFormattingReadOnlyFlags = 0x83;

} // namespace

CSrcFormattingPage::CSrcFormattingPage(CSourcesView* view)
    : CMyPage(kSrcFormattingTemplateId, ResString(kStrSrcFormattingCaption))
    , m_view(view)
{
    Build(this, m_view);
    for (int which = 0; which < kTexts; ++which) {
        connect(templateButtons.at(which), &QPushButton::clicked, this, [this, which] { UseTemplateText(which); });
        connect(texts.at(which), &QTextEdit::textChanged, this, [this, which] { TextEdited(which); });
    }
    // clicked, unlike toggled, is not emitted by setChecked, so putting the button back from code
    // does not run SetEditMode again.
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
            // Stays empty when the choice is unticked, so going back to the template also clears
            // the stored text.
            QString text;
            if (own)
                DDX_RichText(dx, texts.at(which), text);
            if (SourceOwnText(source, which) != text)
                SourceOwnText(source, which) = text;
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
    // Declared outside the branch because published may point at it until the loop below is done.
    CSourcesSet higher(db);
    CSourcesSet* published = &source;
    CSourcesSet* document = nullptr;
    if (level == CSourcesSet::kLevelPart) {
        document = &source;
        // A part whose higher source is unset or not found is still previewed, with no published
        // source.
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
            text = own ? SourceOwnText(source, which) : templateFound ? TemplateTextOf(templates, which) : QString();
        else
            text = templates.FormatCitation(kStyles[which], nullptr, QString(), document, published,
                own ? SourceOwnText(source, which) : QString());
        shown.append(text);
        ownChoices.at(which)->setChecked(own);
        ownChoices.at(which)->setEnabled(m_editMode);
        templateButtons.at(which)->setEnabled(m_editMode && own);
        texts.at(which)->SetEditFlags(m_editMode ? kSrcFormattingEditableFlags : kSrcFormattingReadOnlyFlags);
        texts.at(which)->SetReadOnly(!m_editMode);
        texts.at(which)->SetRecordId(m_view->GetShownID());
    }
    // Filling a text emits textChanged as typing does; without this flag TextEdited would tick the
    // own-text choice of a text the user never touched.
    m_loading = true;
    CDataExchange dx(false);
    for (int which = 0; which < kTexts; ++which) {
        DDX_RichText(dx, texts.at(which), shown[which]);
        // The save relies on the modified flag to recognise an own text left untouched, so it is
        // cleared after the fill.
        texts.at(which)->document()->setModified(false);
    }
    m_loading = false;
    editButton->setChecked(m_editMode);
    return true;
}

void CSrcFormattingPage::SetEditMode(bool on)
{
    // Must run while m_editMode has its old value: on leaving edit mode, a save made after the
    // change would return early and lose the typed texts.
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
    // Stores the other texts first, as the reload at the end would otherwise drop what was typed
    // in them.
    TransferData(true);
    CSourcesSet& source = *m_view->sources();
    source.SetFlag(kOwnFlags[which], false);
    if (!SourceOwnText(source, which).isEmpty())
        SourceOwnText(source, which).clear();
    return TransferData(false);
}

void CSrcFormattingPage::TextEdited(int which)
{
    if (m_loading || !m_editMode || which < 0 || which >= kTexts)
        return;
    ownChoices.at(which)->setChecked(true);
}
