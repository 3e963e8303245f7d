#pragma once

#include "platform/db/DbRecordset.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

// The recordset on [Tamrix]: the one settings row of a family database (its
// format stamp, the current researcher, the surety labels, the last record
// shown by each kind of view, the data folder and the marked records).
// Nobody keeps one open: each use opens one, acts on the first row and
// closes it.
//
// It binds the columns in the table's order. An older table may lack some of
// them: RestrictToColumns, called before Open, binds only the columns the
// table has, so such a database still opens. [Marks] holds any number of
// marks; its size is not limited.
class CTamrixSet : public DbRecordset
{
public:
    // The format stamp of the databases this program writes.
    static constexpr const char* kCurrentDataVersion = "20060601";
    static constexpr int kCurrentDataVersionNumber = 20060601;
    // The columns the set binds when nothing restricts it.
    static constexpr int kBoundColumns = 28;

    explicit CTamrixSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Adds the settings row: every column null, then the defaults of a new
    // database (current stamp, product and maker, creation time, the three
    // surety labels, 9 as the last event-template language).
    void AddNew() override;
    // Stores null for the empty texts, then saves.
    void Update() override;

    // Binds only the named columns (compared without brackets and case);
    // an empty list binds all of them again.
    void RestrictToColumns(const QStringList& columns);
    // The number of columns Open will bind.
    int BoundColumnCount() const;

    // [Surety1], [Surety2], [Surety3] in that order.
    void GetSuretyLabels(QStringList& labels) const;

    // The four lines of [Source Corp] of a new row.
    static QString MakerText();

    DbDateTime m_CreationDate; // [Creation Date]
    qint32 m_ResearcherID = 0; // [Researcher ID]
    QString m_SourceVersion; // [Source Version]
    QString m_SourceName; // [Source Name]
    QString m_SourceCorp; // [Source Corp]
    QString m_DataVersion; // [Data Version]
    QString m_Copyright; // [Copyright]
    QString m_Description; // [Description]
    QString m_Surety1; // [Surety1]
    QString m_Surety2; // [Surety2]
    QString m_Surety3; // [Surety3]
    qint32 m_HomeIndividual = 0; // [Home Individual]
    qint32 m_LastIndividual = 0; // [Last Individual]
    qint32 m_LastPlace = 0; // [Last Place]
    qint32 m_LastCitation = 0; // [Last Citation]
    qint32 m_LastSource = 0; // [Last Source]
    qint32 m_LastMedia = 0; // [Last Media]
    qint32 m_LastResearcher = 0; // [Last Researcher]
    qint32 m_LastCorrespondence = 0; // [Last Correspondence]
    qint32 m_LastResearchTarget = 0; // [Last Research Target]
    qint32 m_LastProject = 0; // [Last Project]
    qint32 m_LastList = 0; // [Last List]
    qint32 m_LastEventTemplate = 0; // [Last Event Template]
    qint32 m_LastSourceTemplate = 0; // [Last Source Template]
    QString m_DataFolder; // [Data Folder]
    QByteArray m_Marks; // [Marks]
    qint32 m_LastEventTemplateGroup = 0; // [Last Event Template Group]
    qint32 m_LastEventTemplateLanguage = 9; // [Last Event Template Language]

private:
    bool Binds(const QString& column) const;

    QSet<QString> m_onlyColumns; // lower-case names without brackets; empty: all
};
