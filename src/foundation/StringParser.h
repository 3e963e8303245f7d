#pragma once

#include <QString>

// One text taken apart from the front: cut at a marker, a keyword or a
// user-interface word stripped from its start, surrounding quotes removed,
// characters found, and a wildcard match. Importers and the spelling check
// walk sentences with it.
//
// Guarantees: every operation works on the whole text, whatever its length;
// positions are QString indexes; -1 means "not found".
class CStringParser
{
public:
    CStringParser() = default;
    explicit CStringParser(const QString& text) : m_text(text) {}
    virtual ~CStringParser() = default;

    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

    // When the marker occurs: rest = the text after its first occurrence with
    // leading blanks removed, and the text is cut before the marker. Else the
    // rest is emptied and the text kept. An empty marker is never found.
    void SplitAt(const QString& marker, QString& rest);

    // Text = the user-interface string, then a blank (LoadWord) or ": "
    // (LoadLabel); each returns the new length.
    int LoadWord(int stringId);
    int LoadLabel(int stringId);
    void Load(int stringId);

    // When the text begins with word (without regard to case): removes it and
    // the blanks after it and returns true. An empty word never matches.
    bool SkipWord(const QString& word);
    bool SkipResourceWord(int stringId);
    // True when the string loads (not empty) and equals the whole text,
    // without regard to case.
    bool IsResourceWord(int stringId) const;

    // Removes one leading and one trailing '"'; returns how many went (0-2).
    int StripQuotes();

    // The first position at or after start holding one of the characters.
    qsizetype FindOneOf(const QString& characters, qsizetype start = 0) const;
    // The last position holding one of the characters.
    qsizetype FindLastOf(const QString& characters) const;

    // Wildcard match, case-sensitive: "?" is any one character, "*" any run
    // of characters (also none); both pattern and text must be used up.
    virtual bool Match(const QString& pattern, const QString& text) const;

protected:
    // The step after a run of stars: tries the rest of the pattern at each
    // later text position.
    virtual bool MatchStar(QStringView pattern, QStringView text) const;

private:
    bool MatchFrom(QStringView pattern, QStringView text) const;

    QString m_text;
};
