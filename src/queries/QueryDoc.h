// A query: the definition that selects individuals of one family database
// by criteria in up to four groups and by relations between the groups, the
// query file (.tqy) that stores it, and the SQL the definition runs as.
//
// Guarantees:
//   * No text the user typed becomes SQL text. Text criteria are bound
//     parameters (CSqlParams); typed patterns are Jet patterns matched by
//     JETLIKE; numbers, counts and ages are read by a small grammar (an
//     operator and a whole number, or a reference "#n" to another group)
//     and anything else refuses the build with a message naming the
//     criterion; dates are read by the date parser and enter as sort dates.
//   * A definition with more criteria than one statement takes
//     (kMaxCriteria) is refused as a whole, never cut short.
//   * "At or below a place" is worked out by every run from [Place Names]
//     with a depth-limited recursive query: never stale, and finite on a
//     damaged hierarchy whose parents loop.
//   * Loading a file either replaces the definition or leaves it as it was:
//     a file that fails half-way restores the definition it started from.
//   * Run returns the result group's individuals once each, ordered by
//     surname, name and ID.
#pragma once

#include "model/MemorySet.h"
#include "platform/db/DbDateTime.h"
#include "platform/db/SqlParams.h"
#include "queries/QueryLinkSet.h"
#include "queries/QuerySet.h"

#include <QList>
#include <QString>

#include <array>

class CTamrixDoc;

class CQueryDoc
{
public:
    static constexpr int kGroupCount = 4;
    static constexpr int kMaxCriteria = 40;
    static constexpr int kFileVersion = 3301;
    static constexpr int kOldestFileVersion = 3001;
    // Ancestors and descendants are sought up to this many generations.
    static constexpr int kGenerations = 14;

    // Comparison codes of AddCriterion.
    enum Code : int {
        kText = 1,
        kNumber = 2,
        kLetter = 3,
        kNamePattern = 4,
        kAnyText = 5,
        kDate = 6,
        kMediaLetter = 7,
        kCount = 8,
        kYesNo = 9,
        kAge = 10,
        kRaw = 11,
        kPlace = 14,
    };
    enum Connective : int { kAnd = 0, kOr = 1, kNone = 2 };
    // Note flags (the extra argument for Notes).
    enum NoteFlag : int {
        kNotesGeneral = 1,
        kNotesResearch = 2,
        kNotesOfIndividual = 4,
        kNotesOfEvents = 8,
        kNotesOfNames = 16,
        kNotesOfFamilies = 32,
        kNotesOfChildLinks = 64,
        kNotesOfCitations = 128,
    };

    explicit CQueryDoc(CTamrixDoc* database = nullptr, bool companion = false);

    // The definition.
    int m_bCompanion = 0;
    QString m_strDatabasePath;
    int m_nCurrentGroup = 0;
    std::array<CQuerySet, kGroupCount> m_Groups;
    std::array<int, kGroupCount> m_bGroupUsed{};
    int m_nResultGroup = 0;
    DbDateTime m_dtCreated;
    QString m_strName;
    QString m_strNotes;
    QString m_strDescription;
    QList<CQueryLinkSet> m_Links;
    CTamrixDoc* m_pDatabaseDoc = nullptr;

    // The file version last read or written, the path, the modified mark.
    int m_nVersion = kFileVersion;
    QString m_strPathName;
    bool m_bModified = false;

    // The builder's result: the statement, its bound values, the criteria
    // counted, and why the last build was refused (empty when it was not).
    QString m_strSQL;
    CSqlParams m_Params;
    int m_nJoins = 0;
    QString m_strRefusal;

    void ResetDefinition();
    void SetLink(const CQueryLinkSet& oldLink, const CQueryLinkSet& newLink);
    // Shows the first problem in an information box and returns false.
    bool Validate();

    // The query file. OnOpenDocument shows what went wrong and returns false;
    // the definition is then as it was before.
    bool OnOpenDocument(const QString& path);
    // The same without a message: false with it in error.
    bool ReadFile(const QString& path, QString& error);
    bool OnSaveDocument(const QString& path);
    // Before the document closes: a changed definition asks whether to save
    // it (Yes, No, Cancel). False when it stays open: cancelled, or the save
    // failed.
    bool SaveModified();
    QByteArray SaveBytes();
    // Reads a whole file's bytes; false with the message id (and its
    // argument) of the refusal. An empty file reads as nothing.
    bool LoadBytes(const QByteArray& bytes, int& refusalId, int& argument);

    // Builds m_strSQL and m_Params; false (m_strRefusal says why, m_strSQL
    // empty) when a criterion cannot be read or there are too many.
    bool BuildSQL();
    // Builds and runs on m_pDatabaseDoc: the result group's IDs in order.
    // False with the reason in error (a refusal or the engine's message).
    bool Run(QList<int>& ids, QString& error);
    // The same rows with their names, as the browser's query-result list
    // shows them.
    bool RunRows(QList<CMemorySet::Row>& rows, QString& error);

    // The criterion interpreter: appends the condition for value to target
    // and joins what it needs. Returns the group number (1-4) a reference
    // named for the tables whose joins the builder makes itself (Events,
    // Multimedia, Places, Contacts), else 0.
    int AddCriterion(QString& target, const QString& value, int group, const QString& table, const QString& prefix,
        const QString& column, int code, int connective = kAnd, int anyText = 0, int extra = 0);
    void AddNumberCriterion(QString& target, int value, int group, const QString& table, const QString& prefix,
        const QString& column, int code, int connective = kAnd);
    static bool IsWildcardValue(const QString& text);
    // The letters of the media kinds, a kind's position its [Media Type].
    static QString MediaTypeLetters();

private:
    struct Link;
    bool BuildStatement(int level, bool& generationJoin);
    void BuildGroup(int group);
    void ApplyLinks(int pass, int level, bool& generationJoin);
    void ApplyLink(const CQueryLinkSet& link, bool mustHold, int generations);
    QString RelationChain(const CQueryLinkSet& link, int generations, QString& from);
    QString Relatives(const QString& anchor, bool up, int first, int last);
    // The generations argument for "1 to kGenerations at once".
    static constexpr int kAllGenerations = -1;
    void JoinContemporary(const CQueryLinkSet& link);
    void AddListCriterion(int group, int listId, bool mustNotHold);
    void AddIndividualsToFrom(int group);
    void JoinOnce(const QString& kind, const QString& table, const QString& alias, const QString& on);
    bool HasAlias(const QString& alias) const;
    bool CountCriterion();
    void Refuse(int stringId, const QString& value);
    // Whether a criterion of group may compare with group other ("#n", both
    // from 0) whose alias has prefix: a group on the inner side of a link
    // that must not hold lives in a sub-query of its own, which holds the
    // individuals of its link but none of the other group's tables.
    bool CanReferToGroup(int group, int other, const QString& prefix) const;
    QString PlaceAndBelow(int placeId);
    QString Alias(const QString& prefix, int group) const;
    QString NumberComparison(QString value, const QString& column, bool operatorGiven, const QString& op);
    QString DateComparison(const QString& value, const QString& columnExpr, const QString& op);
    void JoinCriterionTable(int group, const QString& table, const QString& prefix, int extra, QString& target,
        int reference);

    // Builder state.
    QString m_strFrom;      // FROM of the statement, or of the group being built as a sub-query
    QString m_strWhere;     // conditions of the group being built
    QString m_strLinkWhere; // conditions of the relations that hold
    std::array<QString, kGroupCount> m_strGroupWhere;
    std::array<QString, kGroupCount> m_strGroupFrom; // own FROM of a sub-query group
    QString m_strAnyTextValue;
    QString m_strAnyTextWhere;
    bool m_bCriterionAdded = false;
    bool m_bAnyTextAdded = false; // an any-text condition named the section's table
    int m_nChildLinkAlias = 0;
    int m_nFamilyAlias = 0;
};
