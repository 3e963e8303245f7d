/*
 * Shows a citation as formatted texts, or in edit mode the texts behind them, and brings what the
 * user typed back to the citation's source in two steps. A save transfer only copies the controls
 * into the pending members; WritePending later puts them into the source's row. Until then a load
 * for the same citation in edit mode prefers the pending values to the stored ones, so a reload
 * does not lose typing. Pending values carry the ID of the citation they were taken under and are
 * ignored for any other.
 */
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

constexpr int kCitFormattingTemplateId = 1595;
enum : int {
    kStrCitFormattingCaption = 42116,
};
constexpr int kCitFormattingEditableFlags = 0x81;
constexpr int kCitFormattingReadOnlyFlags = 0x83;

} // namespace

CCitFormattingPage::CCitFormattingPage(CCitationsView* view)
    : CMyPage(kCitFormattingTemplateId, ResString(kStrCitFormattingCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCitation);
    Build(this, m_view);
    for (int which = 0; which < kTexts; ++which) {
        connect(templateButtons.at(which), &QPushButton::clicked, this, [this, which] { UseTemplateText(which); });
        // textChanged also fires when the page fills the texts itself; TextEdited tells the two
        // cases apart by m_loading.
        connect(texts.at(which), &QTextEdit::textChanged, this, [this, which] { TextEdited(which); });
    }
    connect(editButton, &QPushButton::clicked, this, [this](bool on) { SetEditMode(on); });
}

bool CCitFormattingPage::TransferData(bool save)
{
    CCitationsSet& set = *m_view->citations();
    if (!holdsData())
        return true;
    if (save) {
        // Outside edit mode the controls hold formatted output, which must not be taken for a text
        // of the source. The ID check keeps texts loaded for one citation from being saved under
        // another.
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
            text = own ? SourceOwnText(source, which) : templateFound ? TemplateTextOf(templates, which) : QString();
        else
            text = templates.FormatCitation(kStyles[which], &set, set.m_WhereInSource, nullptr, nullptr,
                own ? SourceOwnText(source, which) : QString());
        shown.append(text);
        ownChoices.at(which)->setChecked(own);
        ownChoices.at(which)->setEnabled(m_editMode);
        templateButtons.at(which)->setEnabled(m_editMode && own);
        texts.at(which)->SetEditFlags(m_editMode ? kCitFormattingEditableFlags : kCitFormattingReadOnlyFlags);
        texts.at(which)->SetReadOnly(!m_editMode);
    }
    // Without this flag, filling the texts would reach TextEdited and turn on the own-text choices
    // just set above.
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
    // If the pending values stayed, the next load of this citation in edit mode would bring the
    // discarded texts back.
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
    // A choice that is off stores an empty text along with the cleared flag, so a source returned
    // to its template keeps no leftover text.
    for (int which = 0; which < kTexts; ++which) {
        source.SetFlag(kOwnFlags[which], m_pendingOwn[which]);
        const QString text = m_pendingOwn[which] ? m_pendingText[which] : QString();
        if (SourceOwnText(source, which) != text)
            SourceOwnText(source, which) = text;
    }
    if (!source.HasChangedFields()) {
        source.CancelUpdate();
        return true;
    }
    source.Update();
    // Success is read from the edit mode: a set still editing after Update counts as a failed
    // write.
    return source.GetEditMode() == dbEditNone;
}

void CCitFormattingPage::SetEditMode(bool on)
{
    // A click has already toggled the button, so it is set back here and below whenever the mode
    // does not change.
    if (on == m_editMode) {
        editButton->setChecked(on);
        return;
    }
    // What was typed in edit mode stays pending: the view's save writes it.
    if (holdsData() && !TransferData(true)) {
        editButton->setChecked(m_editMode);
        return;
    }
    // The mode flips between the two transfers: the save above must still see the old mode, so
    // that leaving edit mode collects the texts and entering it collects nothing, and the load
    // below must see the new one.
    m_editMode = on;
    if (holdsData())
        TransferData(false);
}

bool CCitFormattingPage::UseTemplateText(int which)
{
    if (which < 0 || which >= kTexts || !m_editMode)
        return false;
    // The choice is switched off before the save so that the save collects it as off; ShowRecord
    // then loads the template's text in place of the old one.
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
