// The base of the chart and report options: the family database they belong
// to, the orientation and circular switches, the stored measurements (see
// Measurement.h), two fonts and the chart scale, and the page metrics derived
// from them that the page-layout document and its objects use.
//
// Guarantees:
//   * CalcPageMetrics derives every derived value from the stored ones and
//     nothing else; calling it twice gives the same values.
//   * CopyOptions copies every stored and derived value but never the person
//     selection or the cached objects.
#pragma once

#include "platform/LogFontEx.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

class CTamrixDoc;

// One item a content check-combo offers: the text shown, the bit it stores,
// its depth in the tree (an item holds the deeper ones after it), the code
// its tick writes into the stored list (";code;"), and 2 for a group item.
struct CContentChoice
{
    QString text;
    int idBit = 0;
    int level = 0;
    QString code;
    int data = 0;
    friend bool operator==(const CContentChoice&, const CContentChoice&) = default;
};
using CContentChoices = QList<CContentChoice>;

class CGenOptionsDoc
{
public:
    // Size values by their role (1-based numbers in file order).
    static constexpr int kSizeCount = 19;
    static constexpr double kCircularScale = double(7.2f);

    CGenOptionsDoc();
    virtual ~CGenOptionsDoc();
    CGenOptionsDoc(const CGenOptionsDoc&) = delete;
    CGenOptionsDoc& operator=(const CGenOptionsDoc&) = delete;

    virtual void CalcPageMetrics();
    virtual void ChangeKind(int kind) { Q_UNUSED(kind); }
    virtual void SetDefaults(int kind) { Q_UNUSED(kind); }
    virtual void CopyOptions(const CGenOptionsDoc& other);
    void DeleteCachedObjects();
    // How many generations of ancestors (descendants) the person has within
    // the options' selection as the database gathers it: 0 when the
    // selection cannot be gathered or the person is not in it.
    int CountAncestorGenerations(int personId);
    int CountDescendantGenerations(int personId);

    // The items of the content check-combos, with the bits the box and
    // report builders read: names; details (with the attribute and flag
    // groups when withGroups); events (mode -4 leaves out the two name
    // options); the pieces of an event line; notes; and the further choice
    // lists. Report options differ from chart options where noted.
    virtual bool IsReportOptions() const { return false; }
    CContentChoices FillTagCombo() const;
    CContentChoices FillTagGroupCombo(bool withGroups) const;
    CContentChoices FillEventCombo(int mode) const;
    CContentChoices FillFixedCombo() const;
    CContentChoices FillFixedComboByKind() const;
    CContentChoices FillSixChoiceCombo() const;
    CContentChoices FillSevenChoiceCombo() const;
    CContentChoices FillFlagCombo() const;
    CContentChoices FillSecondFlagCombo() const;

    // Size value n (1 to 19).
    int& Size(int n) { return m_sizes[size_t(n - 1)]; }
    int Size(int n) const { return m_sizes[size_t(n - 1)]; }

    int m_bHeldByApplication = 0;
    QString m_DatabasePath;
    CTamrixDoc* m_pDatabaseDoc = nullptr;
    QString m_ReportText;
    void* m_pSelection = nullptr; // the subclass's person selection; not copied
    // Stored values, orientation to the last further value, in file order.
    int m_nOrientation = 0;
    std::array<int, 4> m_sectors{};
    int m_nLayoutValue = 0;
    std::array<int, 4> m_selection{};
    std::array<int, 10> m_details{};
    std::array<int, kSizeCount> m_sizes{};
    int m_nHorzOverlap = 0, m_nVertOverlap = 0;
    int m_nFurtherSize = 0;
    std::array<int, 3> m_further3{};
    int m_nChartScale = 10000;
    int m_nFurther = 0;
    int m_nFurther2 = 1;
    std::array<int, 11> m_further11{};
    CLogFontEx m_font1, m_font2;
    // Derived.
    double m_dLayoutScale = 1.0;
    int m_bCircular = 0;
    int m_nSectorBits = 0;
    int m_nOrientationCopy = 0;
    int m_nHorzSpacing = 0, m_nVertSpacing = 0, m_nThirdSpacing = 0;
    std::array<int, 4> m_scaledSizes{}; // size values 1, 2, 5, 6
    int m_nLayoutValueCopy = 0;
    std::array<int, 4> m_margins{};    // left, top, right, bottom
    int m_bHorizontal = 0;
    int m_bOpenedOwnDatabase = 0;
    int m_nFurtherDerived = 0;
    // Two objects the views cache; owned.
    std::unique_ptr<QObject> m_pCached1, m_pCached2;
};
