// The participant sentence dialog: how the event's principal (forward side)
// or spouse (reverse side) is narrated: the event tag's sentence, one of its
// sentence variants, or the event's own sentence, with a live preview. It
// keeps the tag's and the variants' sentences in the data language and can
// add a new variant. The events page stores the variant name it returns in
// the event's [Type] and the sentence in [Sentence] or [Reverse].
#pragma once

#include "individuals/ParticipantSentenceChoices.h"
#include "views/individuals/SentenceChoiceDialog.h"

class CEventTagsSet;
class CEventTemplatesSet;
class CEventsSet;

class CEventRoleDlg : public CSentenceChoiceDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1525;

    explicit CEventRoleDlg(QWidget* parent = nullptr);
    ~CEventRoleDlg() override;

    // ---- Set by the caller
    CEventsSet* m_pEventSet = nullptr;          // the event being edited
    CEventTagsSet* m_pEventTagsSet = nullptr;   // its tag
    CEventTemplatesSet* m_pTemplatesSet = nullptr;
    int m_Individual = 0;                       // the principal of the preview
    int m_DataLanguage = 0;
    bool m_Reverse = false;
    QString m_Sentence;       // in: the page's sentence; out: the chosen one
    QString m_SavedSentence;  // the page's custom sentence of the event

    bool OnInitDialog() override;
    // OK: a typed new variant is confirmed first; the tag's and variants'
    // sentences are stored; stays open when declined or a write failed.
    void accept() override;
    // The combo was left with a typed text and no choice.
    void LeaveCombo();

    // ---- Results after OK
    QString variantName() const { return m_rules.variantName; }
    QString rememberedTagSentence() const { return m_rules.rememberedTagSentence; }
    const CParticipantSentenceChoices& choices() const { return m_rules; }

protected:
    QString ExpandPreview() override;
    void UpdateButtons() override;
    void StoreOnChoiceRule() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CParticipantSentenceChoices m_rules;
};
