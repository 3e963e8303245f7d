#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

class CSortRecordSource;

// Comparison routines for lists of record numbers: (first record, second
// record, column code) -> negative, 0 or positive. A negative column code
// sorts descending. Both records are read from the active database; text
// compares without case in the database's collation; ties go by record number.
// Without an active database the result is the difference of the record
// numbers. A record that does not exist sorts after those that do.
using CompareRowsFn = int (*)(int first, int second, int column);

// How the comparators reach the active database: the application installs a
// function that returns the sort source of the active database document (or
// none). It is asked at every comparison, so a sort after the active
// database changed reads the new one.
using SortRecordSourceProvider = std::function<CSortRecordSource*()>;
void SetSortRecordSourceProvider(SortRecordSourceProvider provider);

// Column codes used by the comparators.
enum SortColumn {
    kSortPlaceId = 1,
    kSortName = 2,
    kSortType = 3,
    kSortChangeDate = 4,
    kSortFileName = 5,
    kSortFromDate = 6,
    kSortToDate = 7,
    kSortTitle = 8,
    kSortAuthor = 9,
    kSortPublisher = 10,
    kSortAddress = 11,
    kSortSR = 12,
    kSortPerson = 13,
    kSortDate = 14,
    kSortPlace = 15,
    kSortStatus = 16,
    kSortLevel = 17,
    kSortCorrespondent = 18,
    kSortCaption = 19,
    kSortDescription = 20,
    kSortLocation = 21,
    kSortClass = 22,
    kSortTag = 23,
    kSortLanguage = 24,
    kSortGivenName = 25,
};

int CompareIndividualRows(int first, int second, int column);
int CompareIndNameRows(int first, int second, int column);
int CompareEventRows(int first, int second, int column);
int CompareEventTagRows(int first, int second, int column);
int ComparePlaceRows(int first, int second, int column);
int CompareSourceRows(int first, int second, int column);
int CompareSourceTemplateRows(int first, int second, int column);
int CompareCitationRows(int first, int second, int column);
int CompareMediaRows(int first, int second, int column);
int CompareResearcherRows(int first, int second, int column);
int CompareResearchRows(int first, int second, int column);
int CompareProjectRows(int first, int second, int column);
int CompareCorrespondenceRows(int first, int second, int column);
int CompareContactRows(int first, int second, int column);

// Sorts ids in place, ascending by compare with column (heap sort, not stable).
void HeapSortIds(QList<int>& ids, CompareRowsFn compare, int column);

// first - second, or second - first for a negative column code.
int DirectedDifference(int first, int second, int column);

// Lets the active database's source drop what it keeps open for sorting. The
// database document calls it when it closes its recordsets.
void ReleaseSortRecordsets();

// --- Sorting of small records (ascending) ----------------------------------

void SortIntArray(QList<int>& values);

struct SortKeyedRecord
{
    int payload = 0;
    int keys[4] = {0, 0, 0, 0};
};
// By the first key, then the second, third and fourth.
void SortKeyedRecords(QList<SortKeyedRecord>& records);

// A payload, a report number (a type with int Compare(const Number&) const)
// and three integers.
template <class Number>
struct NumberedKeyRecord
{
    int payload = 0;
    Number number{};
    int keys[3] = {0, 0, 0};
};
// By the number, then the three integers in turn.
template <class Number>
void SortNumberedKeyRecords(QList<NumberedKeyRecord<Number>>& records)
{
    std::sort(records.begin(), records.end(),
              [](const NumberedKeyRecord<Number>& a, const NumberedKeyRecord<Number>& b) {
                  if (const int c = a.number.Compare(b.number); c != 0)
                      return c < 0;
                  return std::lexicographical_compare(a.keys, a.keys + 3, b.keys, b.keys + 3);
              });
}

struct PayloadText
{
    int payload = 0;
    QString text;
};
// By text, without case, in the collation of the database.
void SortByTextCollated(QList<PayloadText>& pairs);

struct TextPayload
{
    QString text;
    int payload = 0;
};
// By text, without case, in the collation of the database.
void SortTextFirstPairs(QList<TextPayload>& pairs);

struct RecordValue
{
    int record = 0;
    int value = 0;
};
// By value.
void SortPairsByValue(QList<RecordValue>& pairs);

struct PayloadTextKey
{
    int payload = 0;
    QString text;
    int key = 0;
};
// By text in code-unit order, then key.
void SortByTextThenKey(QList<PayloadTextKey>& triples);

// Code-unit order.
void SortStringArray(QStringList& strings);
