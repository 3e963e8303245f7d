// The text page of the source view: the source's text and its kind
// (transcript, extract, abstract), with the excerpts that citations mark in
// it kept in step while the text is edited.
#pragma once

#include "sources/ExcerptRanges.h"
#include "ui/MyPage.h"

#include <QList>

class CMyRichEditCtrl;
class CSourcesView;
class QButtonGroup;
class QRadioButton;

class CSrcTextPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CSrcTextPage(CSourcesView* view);

    void UpdateSheetTab() override;
    bool TransferData(bool save) override;
    void CancelEdit() override;
    // The excerpts moved by edits, written with the source inside the
    // view's save; PendingWritten: that save was kept.
    bool WritePending();
    void PendingWritten() { m_excerptsChanged = false; }

    const QList<TrackedExcerpt>& excerpts() const { return m_excerpts; }

    CMyRichEditCtrl* sourceText = nullptr;
    QList<QRadioButton*> kindButtons;

private:
    // The text changed from position by removed characters to added ones.
    void TextChanged(int position, int removed, int added);

    CSourcesView* m_view;
    QButtonGroup* m_kinds = nullptr;
    QList<TrackedExcerpt> m_excerpts;
    int m_loadedSource = 0;
    bool m_loading = false;
    bool m_excerptsChanged = false;
};
