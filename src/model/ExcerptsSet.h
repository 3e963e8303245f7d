#pragma once

#include "platform/db/DbRecordset.h"

#include <QHash>
#include <QString>

#include <memory>

class CSourcesSet;

// The recordset on [Excerpts]: where a citation's excerpt lies inside the
// full text of its source, as a range of rendered character positions (what
// an editor shows once the rich-text markup is rendered).
class CExcerptsSet : public DbRecordset
{
public:
    explicit CExcerptsSet(DbDatabase* database);
    ~CExcerptsSet() override;

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Positions the current excerpt on the text inside its source's text,
    // searched from the character position start; a text the source does not
    // hold is appended to it after a line break. Nothing happens when the
    // source is missing.
    void SetExcerptText(const QString& text, int start);
    // The rich text of the current excerpt's range; empty when the source is
    // missing.
    QString GetExcerptText();
    // Adds a copy of the source's current row with the citation and source
    // translated; false when either has no translation or the save fails.
    bool AddCopyOf(DbRecordset& source, const QHash<int, int>& citationMap, const QHash<int, int>& sourceMap);

    qint32 m_CitationRef = 0; // [Citation Ref]
    qint32 m_Start = 0; // [Start]
    qint32 m_Stop = 0; // [Stop]
    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]

private:
    CSourcesSet* Sources();

    std::unique_ptr<CSourcesSet> m_pSources;
};
