#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The strings of one language file, keyed by their numeric id. The file
// format is described at the top of StringLoader.h; this class parses it and
// keeps, besides the strings, every problem it met, so that a check of the
// shipped files can fail on what the program itself only tolerates.
class CStringTable
{
public:
    struct Problem
    {
        int line = 0;       // 1-based line of the text parsed
        QString message;
    };

    // Reads a whole language file (its first line must be the version line).
    // False when the file cannot be read or has no version line; the table is
    // then empty.
    bool LoadFile(const QString& path);
    // The same with the file's bytes read already.
    bool LoadText(const QString& path, const QByteArray& utf8);

    // Parses UTF-8 text. With expectVersionLine the first line is the version
    // line ("Tamrix<CODE> <major>.<minor>"); fragments of a file are parsed
    // without it. Strings are added to what the table holds; an id met a
    // second time keeps its first text and is reported. Returns false when
    // any problem was found (the good lines are kept all the same).
    bool Parse(const QByteArray& utf8, bool expectVersionLine);

    void Clear();

    // The text of an id; empty when the table does not hold it.
    QString Lookup(int id) const { return m_strings.value(id); }
    bool Contains(int id) const { return m_strings.contains(id); }
    int Count() const { return int(m_strings.size()); }

    QString Version() const { return m_version; }      // the version line, or empty
    QString LanguageCode() const { return m_code; }    // "ENU" from "TamrixENU 1.0"
    QString Path() const { return m_path; }
    const QList<Problem>& Problems() const { return m_problems; }

    // Decodes the escapes of a text (\n, \t, \s, \\). An unknown escape is
    // kept as written and reported through *bad.
    static QString Unescape(QStringView text, bool* bad = nullptr);
    // The inverse, for writing a text back as one line.
    static QString Escape(QStringView text);

private:
    void addProblem(int line, const QString& message);
    // One line of the text, its end taken off; the first line of a file is
    // its version line.
    void parseLine(int lineNo, QStringView line, bool versionLine);

    QHash<int, QString> m_strings;
    QList<Problem> m_problems;
    QString m_version;
    QString m_code;
    QString m_path;
};
