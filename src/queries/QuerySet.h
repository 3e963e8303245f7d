// One criteria group of a query definition. A criterion is the text the
// user typed for one column (its syntax is read by the SQL builder); an
// empty text is no criterion.
#pragma once

#include <QList>
#include <QString>

class CArchiveReader;
class CArchiveWriter;

class CQuerySet
{
public:
    CQuerySet() { Reset(); }

    // The builder's working state while the group is evaluated in a NOT IN
    // sub-query; never stored.
    QString m_strSubFrom;
    QString m_strSubOpen;
    int m_bSubQuery = 0;

    QString m_strName;
    QString m_strName2;
    int m_nNameType = 0; // -1: the individual's own Name column; else a name type, 0 any
    int m_nName2Type = 0;
    QString m_strMotherCount;
    QString m_strChildCount;
    QString m_strFatherCount;
    QString m_strSpouseCount;
    QString m_strID;
    int m_nChildGroup = 0; // identity-page shortcuts: 0 none, n a group
    int m_nFatherGroup = 0;
    int m_nMotherGroup = 0;
    int m_nSpouseGroup = 0;
    QString m_strNameCount;
    QString m_strAnyText;
    QString m_strSex;
    QString m_strAttributeTag;
    QString m_strAttributeText;
    QString m_strAge;
    QString m_strSpare1;
    QString m_strFlagCount;
    QList<int> m_arrFlagIDs;
    QList<int> m_arrFlagStates; // per flag ID: 1 the flag is required
    QString m_strFromDate;
    QString m_strToDate;
    QString m_strEventAge;
    QString m_strSpare2;
    QString m_strEventDate;
    QString m_strEventText;
    QString m_strEventPlace;
    int m_nEventPlaceID = 0;
    int m_nSpare3 = 0;
    QString m_strEventTag;
    QString m_strEventCount;
    QString m_strWitnessedCount;
    QString m_strWitnessCount;
    int m_nEventSpare = -1;
    QString m_strEventSpare;
    int m_nEventRole = 0; // 0 any, 1 principal or spouse, 2 principal, 3 spouse, 4 other
    QString m_strContactSpare;
    QString m_strContactSpare2;
    QString m_strContactEmail;
    QString m_strContactName;
    QString m_strContactPlace;
    int m_nContactPlaceID = 0;
    int m_nContactSpare = 0;
    QString m_strContactAddress1;
    QString m_strContactAddress2;
    QString m_strContactTelephone;
    QString m_strContactFax;
    QString m_strContactCount;
    QString m_strContactWebLink;
    QString m_strContactPostalCode;
    int m_nContactCurrent = 0; // 0 no criterion, 1 yes, 2 no
    int m_nContactHistorical = 0;
    QString m_strMediaSpare;
    QString m_strMediaFileName;
    int m_nMediaSpare = 0;
    QString m_strMediaFormat;
    QString m_strMediaName;
    QString m_strMediaCondition;
    QString m_strMediaType;
    QString m_strMediaCount;
    QString m_strSourceName;
    int m_nSourceID = 0;
    QString m_strCitationLeadText;
    QString m_strCitationNote;
    QString m_strCitationWhere;
    int m_nNoteOwner = 0; // 0 individual, 1 name, 2 child link, 3 family, 4 event
    int m_nNoteType = 0;  // 0 any, 1 general, 2 research
    QString m_strNoteText;
    QString m_strCitationCount;
    QString m_strCitationRationale;
    QString m_strNoteSpare;

    // version: the file's version (d1d2d3d4 as a number); fields a version
    // did not have keep the defaults the reader gives.
    void Serialize(CArchiveReader& archive, int version);
    void Serialize(CArchiveWriter& archive) const;

    void Reset();
    void ClearAttributes();
    void ClearEvents();
    void ClearContacts();
    void ClearMedia();
    void ClearNotes();
    void ClearSources();
    bool IsEmpty() const;
};
