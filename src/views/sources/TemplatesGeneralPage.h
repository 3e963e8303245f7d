// The general page of the template view: the template's name, level,
// higher-source default, author type and the labels and defaults it gives
// its sources; and the list of templates, narrowed by a filter, to move
// between them.
#pragma once

#include "ui/MyPage.h"

#include <QList>

class CMyListCtrl;
class CTemplatesView;
class QComboBox;
class QLabel;
class QLineEdit;
struct ListNotification;

class CTemplatesGeneralPage : public CMyPage
{
    Q_OBJECT

public:
    // The list filters.
    enum : int { kFilterAll, kFilterNotLevel1, kFilterLevel1, kFilterHidden, kFilterEditable };

    explicit CTemplatesGeneralPage(CTemplatesView* view);

    void SetupControls() override;
    void LoadRecord() override;
    bool TransferData(bool save) override;

    // The user's choices: a level, a list filter.
    void LevelChosen();
    bool FilterChosen(int filter);
    // The templates list and the higher-source choice, filled again.
    void RefillList();
    const QList<int>& listedIds() const { return m_listed; }

    QLineEdit* nameEdit = nullptr;
    QComboBox* levelCombo = nullptr;
    QComboBox* higherCombo = nullptr;
    QLabel* higherLabel = nullptr;
    QComboBox* authorTypeCombo = nullptr;
    // Title, qualifier, place, subject, date, locater labels; then the
    // qualifier, title and subject defaults.
    QList<QLineEdit*> labelEdits;
    QList<QLineEdit*> defaultEdits;
    QComboBox* filterCombo = nullptr;
    CMyListCtrl* templateList = nullptr;

private:
    void OnListNotify(const ListNotification& note);
    bool Passes(int filter, int level, int flags, bool global) const;

    CTemplatesView* m_view;
    QList<int> m_listed;
    QList<int> m_higher;
    bool m_loading = false;
};
