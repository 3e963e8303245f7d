#pragma once

#include <QString>

#include <functional>

// Joins a text read back from GEDCOM: the value of its tag line, then its
// CONT and CONC lines, with expanded fields put back as field codes. Under a
// text at level L, "_VALU" n (L+1) adds n blanks and skips the expanded value
// that follows; "_CODE" n (L+2, continued at L+3) puts the field code back
// and drops the n blanks the writer kept in front of the next line.
//
// Guarantees:
//   - A text written by the long-text writer with field markers reads back
//     with each field code where its value stood.
//   - Lines that are neither continuation nor field lines end a skip and
//     cancel a pending drop; they add nothing.
class CGEDCOMLongTextReader
{
public:
    // Renumbers the record ids of a field code (the import's id maps).
    using CodeRemapper = std::function<QString(const QString& code)>;

    void SetCodeRemapper(CodeRemapper remap) { m_remap = std::move(remap); }
    // Starts a text whose tag line is at level, with its value; the joiners
    // put before CONT and CONC values.
    void Begin(int level, const QString& value, const QString& contJoiner = QStringLiteral("\r\n"),
        const QString& concJoiner = QString());
    // Takes a line below the tag line (tag code and number suffix as the
    // reader gives them); false for a line at or above the text's level,
    // which the text does not take.
    bool AddLine(int level, int tagCode, int numberSuffix, const QString& value);
    // The text with every pending code put back.
    QString Finish();

private:
    void PutCodeBack();

    CodeRemapper m_remap;
    int m_level = 0;
    QString m_text;
    QString m_contJoiner;
    QString m_concJoiner;
    QString m_lastJoiner;
    bool m_skipping = false;
    bool m_collectingCode = false;
    QString m_code;
    int m_codeDrop = 0;
    int m_pendingDrop = 0;
};
