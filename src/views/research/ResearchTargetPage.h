// The target page of the research view: what a research target is about
// (a main record of a kind and a sub part of it, or a subject of its own),
// its description, and the list of its searches. Choosing a main kind or a
// main record clears what no longer fits; a new target is written as soon
// as it has a main record or a main text.
#pragma once

#include "ui/MyPage.h"

class CMyEdit;
class CMyListCtrl;
class CMyRichEditCtrl;
class CResearchView;
class QComboBox;
class QLineEdit;
struct ListNotification;

class CResearchTargetPage : public CMyPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1652;

    explicit CResearchTargetPage(CResearchView* view);

    void SetupControls() override;
    void ApplyColumnWidths() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool TransferData(bool save) override;

    // What the controls do.
    void ChooseMainKind(int kind);
    void ChooseSubKind(int kind);
    void MainIdLeft();
    void SubIdLeft();
    // The main record box reports a record chosen (or a text typed for a
    // subject of its own).
    void MainRecordChosen();
    void MainTextTyped(const QString& text);
    void FillSearches();
    void FocusDescription();

    QComboBox* mainKindCombo = nullptr;
    QComboBox* subKindCombo = nullptr;
    QLineEdit* mainIdEdit = nullptr;
    QLineEdit* subIdEdit = nullptr;
    CMyEdit* mainRecordEdit = nullptr;
    QLineEdit* subTextEdit = nullptr;
    CMyRichEditCtrl* descriptionEdit = nullptr;
    CMyListCtrl* searchList = nullptr;

private:
    void Reload();
    void EnableByKind(int mainKind, int subKind, int mainId);
    void OnListNotify(const ListNotification& note);

    CResearchView* m_view;
    bool m_loading = false;
};
