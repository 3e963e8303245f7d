/*
 * Edits a source's text and text kind, and moves the excerpt ranges along with each change to the
 * text. TextChanged adjusts the ranges in memory and marks them changed; WritePending stores them
 * during the view's save, and PendingWritten or CancelEdit clears the mark. While TransferData
 * fills the editor, m_loading keeps that change from being taken for the user's.
 */
#include "views/sources/SrcTextPage.h"

#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "ui/DataExchange.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/SourcesView.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QTextDocument>

namespace {

constexpr int kSrcTextTemplateId = 1635;
enum : int {
    kStrSrcTextCaption = 43215,
    kStrSrcTextKinds = 43232,
};
constexpr int kSrcTextTextEditFlags = 0x409;
constexpr int kFirstKindButton = 1571;

} // namespace

CSrcTextPage::CSrcTextPage(CSourcesView* view)
    : CMyPage(kSrcTextTemplateId, ResString(kStrSrcTextCaption))
    , m_view(view)
{
    auto* grid = new QGridLayout(this);
    m_kinds = new QButtonGroup(this);
    const QStringList kinds = ResString(kStrSrcTextKinds).split(QLatin1Char(';'));
    // The button ids run from 0 to 2 while the stored kinds run from 1 to 3, so TransferData adds
    // 1 when saving and subtracts 1 when loading.
    for (int kind = 0; kind < 3; ++kind) {
        auto* button = new QRadioButton(kinds.value(kind), this);
        NameControl(button, QStringLiteral("kindRadio%1").arg(kind + 1), kFirstKindButton + kind);
        m_kinds->addButton(button, kind);
        kindButtons.append(button);
        grid->addWidget(button, 0, kind);
    }
    sourceText = new CMyRichEditCtrl(this);
    NameControl(sourceText, u"sourceText", 1226);
    sourceText->SetEditFlags(kSrcTextTextEditFlags);
    sourceText->SetReference(kTypeSource, QStringLiteral("S"), QStringLiteral("E"), QStringLiteral("ECGR"));
    grid->addWidget(sourceText, 1, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(1, 1);
    // The document reports changes made by code as well as by typing, which is why TextChanged
    // checks m_loading.
    connect(sourceText->document(), &QTextDocument::contentsChange, this, &CSrcTextPage::TextChanged);
    connect(sourceText, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int code) {
        if (code == kNotifyFocusGained)
            m_view->SetActiveRichEdit(control);
    });
}

void CSrcTextPage::UpdateSheetTab()
{
    SetTabMark(m_view->sources()->m_SourceText.isEmpty() ? 0 : 1);
    CMyPage::UpdateSheetTab();
}

void CSrcTextPage::TextChanged(int position, int removed, int added)
{
    if (m_loading || m_excerpts.isEmpty() || (removed == 0 && added == 0))
        return;
    // The arguments are the start, the old end and the new end of the changed stretch. Replacing 3
    // characters at 10 by 5 passes 10, 13 and 15, and the text behind it moves by 2.
    AdjustExcerptsForEdit(m_excerpts, position, position + removed, position + added);
    m_excerptsChanged = true;
}

bool CSrcTextPage::TransferData(bool save)
{
    CSourcesSet& source = *m_view->sources();
    if (!holdsData())
        return true;
    if (save) {
        if (source.GetEditMode() == dbEditNone)
            return true;
        // With no button checked the id is -1, which gives kind 0.
        const int kind = m_kinds->checkedId() + 1;
        if (source.GetTextKind() != kind)
            source.SetTextKind(kind);
        // An untouched text stays as stored, in its own markup.
        if (sourceText->document()->isModified()) {
            // The modified mark only says that the document was touched; the text is still
            // compared, so an equal one is not assigned.
            QString text;
            CDataExchange dx(true);
            DDX_RichText(dx, sourceText, text);
            if (text != source.m_SourceText)
                source.m_SourceText = text;
        }
        return true;
    }
    m_loading = true;
    const int kind = source.GetTextKind();
    // An exclusive group does not let its checked button be cleared. Lifting the rule for the loop
    // lets a kind outside 1 to 3 leave all three buttons off.
    m_kinds->setExclusive(false);
    for (int index = 0; index < kindButtons.size(); ++index)
        kindButtons.at(index)->setChecked(index == kind - 1);
    m_kinds->setExclusive(true);
    QString text = source.m_SourceText;
    CDataExchange dx(false);
    DDX_RichText(dx, sourceText, text);
    // Filling the editor is not an edit; without this reset the next save would write the text
    // back in the editor's markup.
    sourceText->document()->setModified(false);
    const int id = m_view->GetShownID();
    // When the same source is loaded again with moved excerpts still unwritten, the ranges in
    // memory are kept, as reading the stored ones would lose the moves.
    if (id != m_loadedSource || !m_excerptsChanged) {
        m_excerpts = LoadSourceExcerpts(*source.GetDatabase(), id);
        m_excerptsChanged = false;
    }
    m_loadedSource = id;
    sourceText->SetRecordId(id);
    m_loading = false;
    return true;
}

// Writes only if the moved ranges belong to the source now shown. The mark stays set here, so if
// the save is not kept the ranges are still pending for the next one.
bool CSrcTextPage::WritePending()
{
    if (m_excerptsChanged && m_loadedSource > 0 && m_loadedSource == m_view->GetShownID())
        StoreSourceExcerpts(*m_view->sources()->GetDatabase(), m_loadedSource, m_excerpts);
    return true;
}

void CSrcTextPage::CancelEdit()
{
    // Cleared first, so that a later load of the same source reads the stored ranges again.
    m_excerptsChanged = false;
    CMyPage::CancelEdit();
}
