/*
 * Builds the codes by which names are searched by sound. PhoneticKey looks a short name up in a
 * per-thread cache and otherwise asks AsciiKey for the key; a name with a character above 127 goes
 * to ComputePhoneticKey instead. Both apply the same rules in the same order, so a rule changed in
 * one must be changed in the other, or keys would depend on which of them made them. SoundexCode
 * is independent of these rules and shares only the accent folding.
 */
#include "foundation/Phonetic.h"

#include "foundation/TextFolding.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

// The key is computed on at most this many letters of the name.
constexpr qsizetype kMaxKeyLetters = 249;

// Beginnings of names respelled as they sound; the vowels in the patterns
// stand for the vowel classes the key has already reduced to A and E.
void RewriteBeginning(QString& text)
{
    struct Beginning
    {
        QStringView pattern;
        qsizetype from; // 0-based positions from..to get the letter
        qsizetype to;
        char16_t letter;
    };
    // The first pattern that fits ends the search. Letters are overwritten, not removed, so the
    // length stays; the doubles this leaves vanish when the key is collapsed: CHR becomes KKR and
    // later KR.
    static constexpr Beginning kBeginnings[] = {
        {u"ANG", 2, 2, u'J'},  {u"ESTH", 3, 3, u'T'}, {u"CHR", 0, 1, u'K'},
        {u"GEA", 0, 0, u'J'},  {u"GN", 0, 0, u'N'},   {u"HA", 0, 0, u'A'},
        {u"HE", 0, 0, u'E'},   {u"KN", 0, 0, u'N'},   {u"PF", 0, 0, u'F'},
        {u"PN", 0, 0, u'N'},   {u"PS", 0, 0, u'S'},   {u"SCH", 1, 2, u'S'},
        {u"THAM", 1, 1, u'A'}, {u"THER", 1, 1, u'E'}, {u"WR", 0, 0, u'R'},
        {u"X", 0, 0, u'S'},
    };
    for (const Beginning& b : kBeginnings) {
        if (text.startsWith(b.pattern)) {
            for (qsizetype p = b.from; p <= b.to; ++p)
                text[p] = QChar(b.letter);
            return;
        }
    }
}

// Replaces occurrences from the left while the first one found is not at
// the start of the name; a pattern found at the start stops the rewriting.
void ReplaceNotAtStart(QString& text, QStringView pattern, QStringView replacement)
{
    // The loop ends because each replacement used with it destroys a letter its pattern needs and
    // so cannot form the pattern again. A pattern at position 0 also shields later occurrences in
    // the same name.
    for (;;) {
        const qsizetype p = text.indexOf(pattern);
        if (p <= 0)
            return;
        text.replace(p, pattern.size(), replacement.toString());
    }
}

void RewriteSounds(QString& text)
{
    struct Sound
    {
        QStringView pattern;
        QStringView replacement;
        bool notAtStart;
    };
    // The order matters, since each rule sees the result of those before it. DG must come before D
    // turns to T, and TEA too, or a name beginning its syllable with DEA would also end up with S.
    // KS comes after Z has become S, so KZ is caught as well.
    static constexpr Sound kSounds[] = {
        {u"DG", u"JJ", true},   {u"CE", u"SE", false}, {u"TEA", u"SEA", true},
        {u"D", u"T", false},    {u"NST", u"NSS", true}, {u"AV", u"AF", false},
        {u"EV", u"EF", false},  {u"Q", u"G", false},   {u"Z", u"S", false},
        {u"M", u"N", false},    {u"KS", u"XX", true},  {u"PB", u"BB", false},
        {u"PH", u"FF", false},  {u"SCH", u"SSH", true}, {u"AW", u"AA", false},
        {u"EW", u"EA", false},
    };
    for (const Sound& s : kSounds) {
        if (!text.contains(s.pattern))
            continue;
        if (s.notAtStart)
            ReplaceNotAtStart(text, s.pattern, s.replacement);
        else
            text.replace(s.pattern.toString(), s.replacement.toString());
    }
}

void RewriteEnding(QString& text)
{
    const qsizetype n = text.size();
    if (n > 3) {
        if (text.endsWith(u"GENE"))
            text[n - 4] = u'J';
        else if (text.endsWith(u"RGE") || text.endsWith(u"AGE"))
            text[n - 2] = u'J';
    }
    // A final S is dropped only behind a consonant; behind A or E, which stand for the vowels by
    // now, it stays.
    if (n > 2 && text.endsWith(u'S') && text.at(n - 2) != u'A' && text.at(n - 2) != u'E')
        text.chop(1);
}

// Removes every occurrence of the letters after the first character.
void RemoveAfterFirst(QString& text, QStringView letters)
{
    if (text.isEmpty())
        return;
    QString kept(text.front());
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!letters.contains(text.at(i)))
            kept += text.at(i);
    }
    text = kept;
}

// Reduces a name to four characters by successive rewriting. "George" becomes GEARGE with its
// vowels reduced, JEARGE by its beginning and JEARJE by its ending; without the later vowels that
// leaves "JRJ" and one blank.
QString ComputePhoneticKey(QStringView name)
{
    QString folded;
    RemoveCombiningMarks(name, folded);

    QString text;
    for (QChar c : std::as_const(folded)) {
        if (text.size() == kMaxKeyLetters)
            break;
        if (c.isLetter())
            text += c.toUpper();
    }

    // Must run before the rewriting, whose patterns know only A and E as vowels: "Geo" has to
    // become GEA to be found.
    for (QChar& c : text) {
        if (c == u'I' || c == u'Y')
            c = u'E';
        else if (c == u'O' || c == u'U')
            c = u'A';
    }
    RewriteBeginning(text);
    RewriteSounds(text);
    RewriteEnding(text);

    for (qsizetype i = 0; i < text.size(); ++i) {
        // A C before H is kept and so stays distinct from K after the H is removed below.
        if (text.at(i) == u'C' && !(i + 1 < text.size() && text.at(i + 1) == u'H'))
            text[i] = u'K';
    }
    // Has to precede the removal of H, which would reduce TH to a plain T. Each D became T
    // earlier, so a D in the key now comes from TH alone.
    if (text.contains(u"TH"))
        text.replace(QStringLiteral("TH"), QStringLiteral("DD"));
    RemoveAfterFirst(text, u"H");

    QString collapsed;
    for (QChar c : std::as_const(text)) {
        if (collapsed.isEmpty() || collapsed.back() != c)
            collapsed += c;
    }
    text = collapsed;

    // GT is reduced before NT so that an ending NGT shrinks to NT and then to T. "Brandt" and
    // "Brand" both reach BRANT here and end as "BRT" with one blank.
    while (text.size() >= 3 && text.endsWith(u"GT"))
        text.replace(text.size() - 2, 2, QStringLiteral("T"));
    while (text.size() >= 3 && text.endsWith(u"NT"))
        text.replace(text.size() - 2, 2, QStringLiteral("T"));

    // Vowels go after doubles were collapsed, so equal consonants parted by a vowel both count:
    // "Nina" gives "NN" and two blanks. A vowel at the start survives, with E and A made one.
    RemoveAfterFirst(text, u"AE");
    if (text.startsWith(u'E'))
        text[0] = u'A';

    text.truncate(4);
    return text.leftJustified(4, u' ');
}

// ComputePhoneticKey for a name in plain ASCII, whose accent folding
// changes nothing and whose letters are A-Z: the same rules on a small
// buffer of bytes, without a string made per rule. Nothing for other names.
class AsciiKey
{
public:
    static std::optional<QString> Of(QStringView name)
    {
        AsciiKey key;
        for (const QChar c : name) {
            const char16_t u = c.unicode();
            if (u >= 0x80)
                return std::nullopt;
            // Goes on past the limit instead of stopping, so that a character above 127 further
            // back still sends the name to ComputePhoneticKey.
            if (key.m_size == kMaxKeyLetters)
                continue;
            if (u >= u'a' && u <= u'z')
                key.m_text[key.m_size++] = char(u - u'a' + 'A');
            else if (u >= u'A' && u <= u'Z')
                key.m_text[key.m_size++] = char(u);
        }
        return key.Made();
    }

private:
    // Works in place on the buffer: replacements keep the length and removals only lower m_size,
    // so the text cannot outgrow the array.
    QString Made()
    {
        for (qsizetype i = 0; i < m_size; ++i) {
            char& c = m_text[size_t(i)];
            if (c == 'I' || c == 'Y')
                c = 'E';
            else if (c == 'O' || c == 'U')
                c = 'A';
        }
        RewriteBeginning();
        RewriteSounds();
        RewriteEnding();
        for (qsizetype i = 0; i < m_size; ++i) {
            if (m_text[size_t(i)] == 'C' && !(i + 1 < m_size && m_text[size_t(i + 1)] == 'H'))
                m_text[size_t(i)] = 'K';
        }
        ReplaceEvery("TH", "DD");
        RemoveAfterFirst("H");
        qsizetype kept = 0;
        for (qsizetype i = 0; i < m_size; ++i) {
            if (kept == 0 || m_text[size_t(kept - 1)] != m_text[size_t(i)])
                m_text[size_t(kept++)] = m_text[size_t(i)];
        }
        m_size = kept;
        // Shortens by one and overwrites the new last letter: ANT has size 3, drops to 2 and gets
        // T at index 1, giving AT.
        while (m_size >= 3 && EndsWith("GT"))
            m_text[size_t(--m_size - 1)] = 'T';
        while (m_size >= 3 && EndsWith("NT"))
            m_text[size_t(--m_size - 1)] = 'T';
        RemoveAfterFirst("AE");
        if (m_size > 0 && m_text[0] == 'E')
            m_text[0] = 'A';
        QString key(4, u' ');
        for (qsizetype i = 0; i < std::min<qsizetype>(m_size, 4); ++i)
            key[i] = QLatin1Char(m_text[size_t(i)]);
        return key;
    }
    // The bounds are part of the test: EndsWith passes a negative position when the pattern is
    // longer than the text, and bytes behind m_size may be left over from before a removal.
    bool At(qsizetype at, std::string_view pattern) const
    {
        return at >= 0 && at + qsizetype(pattern.size()) <= m_size
            && std::string_view(m_text.data() + at, pattern.size()) == pattern;
    }
    bool EndsWith(std::string_view pattern) const { return At(m_size - qsizetype(pattern.size()), pattern); }
    // Returns -1 when nothing is found; the loop in RewriteSounds stops on that as well as on 0, a
    // match at the start.
    qsizetype Find(std::string_view pattern) const
    {
        for (qsizetype at = 0; at + qsizetype(pattern.size()) <= m_size; ++at) {
            if (At(at, pattern))
                return at;
        }
        return -1;
    }
    // Every occurrence, from the left, not overlapping (the patterns and
    // their replacements are of one length).
    void ReplaceEvery(std::string_view pattern, std::string_view replacement)
    {
        for (qsizetype at = 0; at + qsizetype(pattern.size()) <= m_size;) {
            if (At(at, pattern)) {
                std::copy(replacement.begin(), replacement.end(), m_text.begin() + at);
                at += qsizetype(pattern.size());
            } else {
                ++at;
            }
        }
    }
    void RewriteBeginning()
    {
        struct Beginning
        {
            std::string_view pattern;
            qsizetype from;
            qsizetype to;
            char letter;
        };
        // Must hold the same entries in the same order as the table of the QString version; the
        // same goes for the sounds below.
        static constexpr Beginning kBeginnings[] = {
            {"ANG", 2, 2, 'J'},  {"ESTH", 3, 3, 'T'}, {"CHR", 0, 1, 'K'}, {"GEA", 0, 0, 'J'},
            {"GN", 0, 0, 'N'},   {"HA", 0, 0, 'A'},   {"HE", 0, 0, 'E'},  {"KN", 0, 0, 'N'},
            {"PF", 0, 0, 'F'},   {"PN", 0, 0, 'N'},   {"PS", 0, 0, 'S'},  {"SCH", 1, 2, 'S'},
            {"THAM", 1, 1, 'A'}, {"THER", 1, 1, 'E'}, {"WR", 0, 0, 'R'},  {"X", 0, 0, 'S'},
        };
        for (const Beginning& b : kBeginnings) {
            if (At(0, b.pattern)) {
                for (qsizetype p = b.from; p <= b.to; ++p)
                    m_text[size_t(p)] = b.letter;
                return;
            }
        }
    }
    void RewriteSounds()
    {
        struct Sound
        {
            std::string_view pattern;
            std::string_view replacement;
            bool notAtStart;
        };
        static constexpr Sound kSounds[] = {
            {"DG", "JJ", true},  {"CE", "SE", false}, {"TEA", "SEA", true}, {"D", "T", false},
            {"NST", "NSS", true}, {"AV", "AF", false}, {"EV", "EF", false},  {"Q", "G", false},
            {"Z", "S", false},   {"M", "N", false},   {"KS", "XX", true},   {"PB", "BB", false},
            {"PH", "FF", false}, {"SCH", "SSH", true}, {"AW", "AA", false},  {"EW", "EA", false},
        };
        for (const Sound& s : kSounds) {
            // Most names hold few of the letters: a pattern whose first
            // letter is not in the name is passed over.
            if (!Holds(s.pattern.front()))
                continue;
            if (!s.notAtStart) {
                ReplaceEvery(s.pattern, s.replacement);
                continue;
            }
            // From the left while the first one found is not at the start.
            for (qsizetype at = Find(s.pattern); at > 0; at = Find(s.pattern))
                std::copy(s.replacement.begin(), s.replacement.end(), m_text.begin() + at);
        }
    }
    // Asked afresh for each rule, because earlier rules bring in letters: after D has become T,
    // the NST rule may apply to a name written without a T.
    bool Holds(char letter) const
    {
        return std::find(m_text.begin(), m_text.begin() + m_size, letter) != m_text.begin() + m_size;
    }
    void RewriteEnding()
    {
        const qsizetype n = m_size;
        if (n > 3) {
            if (EndsWith("GENE"))
                m_text[size_t(n - 4)] = 'J';
            else if (EndsWith("RGE") || EndsWith("AGE"))
                m_text[size_t(n - 2)] = 'J';
        }
        if (n > 2 && m_text[size_t(n - 1)] == 'S' && m_text[size_t(n - 2)] != 'A' && m_text[size_t(n - 2)] != 'E')
            --m_size;
    }
    void RemoveAfterFirst(std::string_view letters)
    {
        if (m_size == 0)
            return;
        qsizetype kept = 1;
        for (qsizetype i = 1; i < m_size; ++i) {
            if (letters.find(m_text[size_t(i)]) == std::string_view::npos)
                m_text[size_t(kept++)] = m_text[size_t(i)];
        }
        m_size = kept;
    }

    std::array<char, kMaxKeyLetters> m_text{};
    qsizetype m_size = 0;
};

} // namespace

bool RemoveCombiningMarks(QStringView input, QString& output)
{
    bool removed = false;
    output = FoldAccents(input, &removed);
    return removed;
}

const QString& PhoneticKey(QStringView name)
{
    thread_local QString key;
    // Names repeat (surnames, common given names): the keys of short names
    // already made are kept, a bounded number of them, per thread.
    constexpr qsizetype kKeptKeys = 4096;
    constexpr qsizetype kKeptLength = 64;
    thread_local QHash<QString, QString> made;
    // Long names bypass the cache, which bounds the memory of its entries along with their number.
    if (name.size() > kKeptLength) {
        std::optional<QString> ascii = AsciiKey::Of(name);
        key = ascii ? std::move(*ascii) : ComputePhoneticKey(name);
        return key;
    }
    const QString text = name.toString();
    const auto found = made.constFind(text);
    if (found != made.cend()) {
        // The key is copied out of the hash, so the returned reference does not point into a table
        // that a later insert or clear may rearrange.
        key = *found;
        return key;
    }
    std::optional<QString> ascii = AsciiKey::Of(name);
    key = ascii ? std::move(*ascii) : ComputePhoneticKey(name);
    // A full cache is emptied as a whole before the insert, so it never holds more than 4096 names
    // and needs no record of their use.
    if (made.size() >= kKeptKeys)
        made.clear();
    made.insert(text, key);
    return key;
}

QString& SoundexCode(QString& out, QStringView name)
{
    // One digit for each letter from A to Z, indexed by the distance from A; a letter with '0'
    // adds nothing to the code.
    static constexpr char kDigits[] = "01230120022455012623010202";
    out.clear();
    QString folded;
    RemoveCombiningMarks(name, folded);
    const QString text = folded.toUpper();

    qsizetype i = 0;
    while (i < text.size() && !text.at(i).isLetter())
        ++i;
    if (i == text.size())
        return out;
    // Starts as four zeros, so a name that runs out of coded letters is already padded.
    out = QStringLiteral("0000");
    out[0] = text.at(i);

    int digits = 0;
    for (++i; i < text.size() && digits < 3; ++i) {
        const QChar c = text.at(i);
        // Neighbours are compared as letters, not by their digits: a doubled letter counts once,
        // while C, K and S in "Jackson" each add a 2. The index i - 1 is valid because the loop
        // starts behind the first letter.
        if (!c.isLetter() || c == text.at(i - 1))
            continue;
        // Letters outside A-Z (other scripts) count like vowels.
        const char digit = (c >= u'A' && c <= u'Z') ? kDigits[c.unicode() - u'A'] : '0';
        // Counted up before the write, since position 0 holds the letter; the digits fill
        // positions 1 to 3.
        if (digit != '0')
            out[++digits] = QChar(digit);
    }
    return out;
}
