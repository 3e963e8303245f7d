// The individual picker: the record picker for a father, mother, spouse,
// child, witness or any person of a linked field, and for the individuals
// view's browse list. Besides the name and ID filters of the base it narrows
// by birth and death date, sex, the numbers of parent families, spouse
// families and children, individual flags and, when asked, the partners of
// one person; the name filter is searched through every name of each person
// (by prefix, optionally by sound and without accents); it can add a person
// from the typed name.
//
// Rows: with a name filter they are name rows (list mode 2) and the chosen
// id is always the person; otherwise they are persons (modes 0 and 1).
//
// Guarantees:
// - Each person is listed once, under the principal name when that matched,
//   else under the matching other name followed by "  -  " and the display
//   name.
// - An excluded person is listed disabled and never chosen.
// - Add writes the person and the principal name in one transaction, or
//   nothing; it does nothing on a read-only database or an empty filter.
#pragma once

#include "ui/PickDialog.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CIndividualsSet;
class QCheckBox;
class QLineEdit;
class CPickerFlagList;

// The extra filters a browse-list caller keeps between two runs.
struct IndividualPickFilter
{
    int birthSortDate = 0;
    QString birthText;
    int deathSortDate = 0;
    QString deathText;
    bool male = false, female = false, unknown = false, other = false;
    bool soundsLike = false;
    bool ignoreDiacritics = false;
    QString parentFamilies, children, spouseFamilies;
    QList<int> flagIds;
};

class CIndividualPickDialog : public CPickDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1600;
    static constexpr int kIconId = 426;
    // Sort parameters of the columns: surname first, given names first,
    // birth, death.
    enum : int { kSortLastFirst = 2, kSortBirth = 6, kSortDeath = 7, kSortGivenFirst = 25 };

    explicit CIndividualPickDialog(QWidget* parent = nullptr);
    ~CIndividualPickDialog() override;

    // ---- Inputs (besides the base's)
    QString m_NewSex = QStringLiteral("U"); // sex of a person added
    bool m_PartnersOnly = false;            // partners of m_ExcludedIDs[0]
    IndividualPickFilter* m_SavedExtraFilter = nullptr;

    // ---- The extra filters as read from the controls
    bool m_SoundsLike = false;
    bool m_IgnoreDiacritics = false;
    QString m_BirthText, m_DeathText;
    int m_BirthSortDate = 0, m_DeathSortDate = 0;
    QString m_BirthStored, m_DeathStored;
    bool m_Female = false, m_Male = false, m_Unknown = false, m_Other = false;
    QString m_ChildrenCount, m_ParentFamilyCount, m_SpouseFamilyCount;
    QList<int> m_CheckedFlags;

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    void RestoreFilter() override;
    bool SaveFilter() override;
    void ClearFilter() override;
    QString GetItemText(int row, int column) override;
    bool HasExtraFilter() override;
    void CopySelection() override;
    void OnListNotify(const ListNotification& note) override;
    // Adds a person named by the name filter; ends with kPickOne. False
    // (nothing written) when it cannot.
    bool OnAdd();

    // The person a row shows; 0 for none.
    int RowIndividual(int row) const;

    QCheckBox* SoundsLikeCheck() const { return m_SoundsLikeCheck; }
    QCheckBox* IgnoreDiacriticsCheck() const { return m_DiacriticsCheck; }
    QLineEdit* BirthEdit() const { return m_BirthEdit; }
    QLineEdit* DeathEdit() const { return m_DeathEdit; }
    QCheckBox* SexCheck(QChar letter) const;
    QLineEdit* ParentFamiliesEdit() const { return m_ParentsEdit; }
    QLineEdit* SpouseFamiliesEdit() const { return m_SpousesEdit; }
    QLineEdit* ChildrenEdit() const { return m_ChildrenEdit; }
    CPickerFlagList* FlagList() const { return m_FlagList; }

protected:
    int FindChosenRow() const override;

private:
    void BuildFilterControls();
    void RunQuery();
    // Orders the listed rows by the list's sort column in memory.
    void SortListed();
    // The texts and sort keys of the listed rows, read once per query.
    struct RowInfo
    {
        int individual = 0;
        bool principal = true;
        int nameType = 0;
        QString rowName;    // the name row's own name
        bool named = false; // name holds the column text
        QString name;       // the column text
        QString surname;    // sort keys
        QString given;
        int born = 0;
        int died = 0;
    };
    const RowInfo& Info(int id);
    void LoadInfo(const QList<int>& ids);
    int CompareRows(int left, int right, int parameter);
    void ShowDates();

    QCheckBox* m_SoundsLikeCheck = nullptr;
    QCheckBox* m_DiacriticsCheck = nullptr;
    QLineEdit* m_BirthEdit = nullptr;
    QLineEdit* m_DeathEdit = nullptr;
    QCheckBox* m_FemaleCheck = nullptr;
    QCheckBox* m_MaleCheck = nullptr;
    QCheckBox* m_UnknownCheck = nullptr;
    QCheckBox* m_OtherCheck = nullptr;
    QLineEdit* m_ChildrenEdit = nullptr;
    QLineEdit* m_ParentsEdit = nullptr;
    QLineEdit* m_SpousesEdit = nullptr;
    CPickerFlagList* m_FlagList = nullptr;
    // Name row -> person, in list mode 2.
    QHash<int, int> m_NameRowPerson;
    QHash<int, RowInfo> m_Info;
    bool m_ChosenIsNameRow = false; // a restored choice names a name row
    std::unique_ptr<CIndividualsSet> m_People;
    RowInfo m_NoInfo;
};
