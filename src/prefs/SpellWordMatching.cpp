/*
 * Compares words for the spelling engine in several ways and ranks suggestions from the results.
 * SpellPhoneticKey runs a PhoneticKeyBuilder over the upper-cased word, where a letter's rule may
 * add code letters and swallow letters after it. SpellSkeleton reduces a word to its consonants,
 * and SpellEditDistance walks two words side by side, adding up the repairs needed to bring them
 * back in step. SpellRankSuggestions sorts by skeleton before distance, while SpellIsNearMatch
 * uses length and distance only. Looking ahead goes through At, so the rules need no bounds tests
 * of their own.
 */
#include "prefs/SpellWordMatching.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The character at position, or 0 beyond the end: the rules below read a few
// characters ahead and treat the end of the word as a zero character.
inline ushort At(const QString& text, qsizetype position)
{
    return position >= 0 && position < text.size() ? text.at(position).unicode() : 0;
}

inline bool IsVowelCode(ushort code)
{
    switch (code) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
        return true;
    default:
        return false;
    }
}

inline bool IsUpperAscii(ushort code) { return code >= 'A' && code <= 'Z'; }

// Letter case is ignored by the distance: codes 32 apart match.
inline bool Matches(ushort a, ushort b) { return a == b || a - b == 32 || b - a == 32; }

class PhoneticKeyBuilder
{
public:
    // Only the part before the first blank is keyed. Upper-casing it here lets the rules test
    // capitals alone.
    PhoneticKeyBuilder(const QString& word, int maxLetters)
        : m_word(SpellTruncateAtSpace(word).toUpper()), m_max(maxLetters) {}

    // Of two equal neighbours the first is passed over, so "LL" is keyed once, by its second
    // letter, with previous already set to L. Characters outside A to Z add nothing but still
    // become previous.
    QString Build()
    {
        const qsizetype length = m_word.size();
        ushort previous = 0;
        for (qsizetype i = 0; i < length && m_key.size() < m_max;) {
            const ushort c = At(m_word, i);
            qsizetype skip = 0;
            if (c != At(m_word, i + 1) && IsUpperAscii(c))
                skip = ApplyLetterRule(i, c, previous);
            // This is the letter whose rule ran, not the last one swallowed: after "CH" it is C.
            previous = c;
            i += 1 + skip;
        }
        // The rule for "AE" can leave a leading E, which becomes A here: "AERO" gives "ER" and
        // then "AR".
        if (!m_key.isEmpty() && IsVowelCode(m_key.at(0).unicode()))
            m_key[0] = QLatin1Char('A');
        return m_key;
    }

private:
    void Emit(char code)
    {
        // Build tests the length once per letter, but X, "SCH" and "LCH" emit two codes, so the
        // limit has to be tested here as well.
        if (m_key.size() < m_max)
            m_key.append(QLatin1Char(code));
    }
    // Rules that end in the final test emit nothing when the position reached
    // (after the characters they skip) is the last of the word.
    bool IsLast(qsizetype position) const { return position == m_word.size() - 1; }

    // Emits the code letters of the letter at position i and returns how many
    // following characters it consumed.
    qsizetype ApplyLetterRule(qsizetype i, ushort c, ushort previous)
    {
        const ushort c1 = At(m_word, i + 1), c2 = At(m_word, i + 2), c3 = At(m_word, i + 3);
        switch (c) {
        case 'A':
            if (i == 0 && c1 == 'E') {
                Emit('E');
                return 1;
            }
            return 0;
        case 'B':
            if (c1 != 'R' && !IsLast(i))
                Emit('B');
            return 0;
        case 'C':
            if (c1 == 'H') {
                Emit('X');
                return 1;
            }
            if (c1 == 'I' && c2 == 'A') {
                Emit('X');
                return 2;
            }
            if (c1 == 'I' || c1 == 'E' || c1 == 'Y')
                Emit('S');
            else if (c1 != 'Q')
                Emit('K');
            return 0;
        case 'D': {
            // In "EDGE" the E after the G makes the D soft: J is emitted and the G swallowed.
            const bool soft = c1 == 'G' && (c2 == 'E' || c2 == 'Y' || c2 == 'I');
            const qsizetype skip = soft ? 1 : 0;
            if (!IsLast(i + skip))
                Emit(soft ? 'J' : 'D');
            return skip;
        }
        case 'E':
            if (c1 == 'A') {
                Emit('A');
                return 1;
            }
            return 0;
        case 'F':
        case 'V':
            Emit('F');
            return 0;
        case 'G':
            return ApplyG(i, c1, c2);
        case 'H':
            // After a vowel, H counts only if another vowel follows: it is keyed in "AHEAD" but
            // not in "OH".
            if (i == 0 || !IsVowelCode(previous) || IsVowelCode(c1))
                Emit('H');
            return 0;
        case 'I':
        case 'U':
            return 0;
        case 'J':
            Emit('J');
            return 0;
        case 'K': {
            // In "CK" the C has already emitted K, so "BACK" gives "BK" with a single K.
            char code = previous == 'C' ? 0 : 'K';
            qsizetype skip = 0;
            if (i == 0 && c1 == 'N') {
                code = 'N';
                skip = 1;
            } else if (code == 'K' && c1 == 'R') {
                skip = 1;
            } else if (c1 == 'C') {
                skip = 1;
            }
            if (code)
                Emit(code);
            return skip;
        }
        case 'L':
            Emit('L');
            if (c1 == 'C' && c2 == 'H') {
                Emit('K');
                return 2;
            }
            return 0;
        case 'M':
            Emit('M');
            return 0;
        case 'N':
            Emit('N');
            return 0;
        case 'O':
            // A word starting with "ONCE" or the exact word "ONE" opens with W: "ONE" gives "WN".
            if (i == 0 && ((c1 == 'N' && c2 == 'C' && c3 == 'E') || m_word == QLatin1String("ONE")))
                Emit('W');
            return 0;
        case 'P': {
            char code = 'P';
            qsizetype skip = 0;
            if (c1 == 'H') {
                code = 'F';
                skip = 1;
            } else if (i == 0 && c1 == 'N') {
                code = 'N';
                skip = 1;
            }
            // The test looks at the end of the pair: in "GRAPH" the swallowed H is last, so no F
            // is emitted and the key is "GR".
            if (!IsLast(i + skip))
                Emit(code);
            return skip;
        }
        case 'Q':
            Emit('K');
            return 0;
        case 'R':
            if (c1 == 'K') {
                Emit('K');
                return 1;
            }
            // c2 is 0 when the T ends the word: "PART" gives "PT", while "PARTY" keeps its R.
            if (c1 == 'T' && c2 == 0) {
                Emit('T');
                return 1;
            }
            Emit('R');
            return 0;
        case 'S':
            return ApplyS(i, c1, c2, previous);
        case 'T':
            return ApplyT(i, c1, c2, c3, previous);
        case 'W':
            if (i == 0 && c1 == 'R') {
                Emit('R');
                return 1;
            }
            if (i == 0 && c1 == 'H') {
                // Nothing is swallowed in "WHO", so the H is keyed next by its own rule and the
                // key is "H"; "WHAT" gives "W".
                if (c2 == 'O')
                    return 0;
                Emit('W');
                return 1;
            }
            if (IsVowelCode(c1))
                Emit('W');
            return 0;
        case 'X':
            Emit('K');
            Emit('S');
            return 0;
        case 'Y':
            if (IsVowelCode(c1))
                Emit('Y');
            return 0;
        case 'Z':
            Emit('S');
            return 0;
        default:
            return 0;
        }
    }

    // A code of 0 means that G is silent. "GHT" becomes a single T, so "NIGHT" gives "NT". "GN"
    // swallows its N and is keyed as N at the start of the word, as G elsewhere.
    qsizetype ApplyG(qsizetype i, ushort c1, ushort c2)
    {
        char code = 'G';
        qsizetype skip = 0;
        if (c1 == 'H') {
            if (c2 == 'T') {
                Emit('T');
                return 2;
            }
            // Only the G falls silent: skip stays 0, so the H is handled next and, coming after a
            // G, is emitted.
            if (c2 != 0 && IsUpperAscii(c2) && !IsVowelCode(c2))
                code = 0;
        } else if (c1 == 'I' || c1 == 'E' || c1 == 'Y') {
            code = 'J';
        }
        if (c1 == 'N') {
            skip = 1;
            if (i == 0)
                code = 'N';
        }
        if (code)
            Emit(code);
        return skip;
    }

    // The ending test further down needs i >= 4, so "BUS" keeps its S while "WORDS" loses it;
    // "VIRUS" keeps it because of the U before.
    qsizetype ApplyS(qsizetype i, ushort c1, ushort c2, ushort previous)
    {
        if (c1 == 'C' && c2 == 'H') {
            Emit('S');
            Emit('K');
            return 2;
        }
        // The next letter only selects the code and is not swallowed: "SHIP" gives X for the S and
        // then H for the H.
        const char code = (c1 == 'H' || c1 == 'I' || (c1 == 'E' && c2 == 'I')) ? 'X' : 'S';
        // A plural or verb ending on a longer word carries no sound worth keying.
        if (IsLast(i) && i >= 4 && previous != 'I' && previous != 'U')
            return 0;
        Emit(code);
        return 0;
    }

    // T is keyed as D unless a test below changes that. "THEN" swallows the H and gives "DN"; in
    // "THIN" the T is silent and the H is keyed by its own rule, giving "HN".
    qsizetype ApplyT(qsizetype i, ushort c1, ushort c2, ushort c3, ushort previous)
    {
        char code = 'D';
        qsizetype skip = 0;
        if (c1 == 'I' && (c2 == 'A' || c2 == 'O')) {
            code = 'X';
        } else if (c1 == 'H') {
            if ((c2 == 'E' && c3 != 'I') || ((c2 == 'I' || c2 == 'O') && c3 == 'S'))
                skip = 1;
            else
                code = 0;
        } else if (c1 == 'C' && c2 == 'H') {
            // The "CH" that follows adds its X by itself: "CATCH" gives "KX".
            code = 0;
        }
        // T is also silent after F or at the end of the word: "SOFTEN" gives "SFN".
        if (previous == 'F' || IsLast(i + skip))
            code = 0;
        if (code)
            Emit(code);
        return skip;
    }

    QString m_word;
    int m_max;
    QString m_key;
};

// The repair that aligns a[p] with b[q] when the walk gets stuck: p moves
// through 'moving' from its start + 1, each character searched for in 'other'
// from its start. Returns the pair reached.
struct Repair
{
    // Stays 100 while the repair has not been worked out, which keeps SpellEditDistance from
    // choosing it.
    int cost = 100;
    qsizetype movingEnd = 0; // index in 'moving' of the pair
    qsizetype otherEnd = 0;  // index in 'other' of the pair
};

// Tries the positions of moving after its start until one has a partner in other or moving ends.
// With "xyz" and "pqyr" from 0, the y at 1 is found at 2, so the cost is max(1, 2) = 2: the longer
// skipped run counts, as the shorter one is absorbed by replacements.
Repair FindRealignment(const QString& moving, qsizetype movingStart, const QString& other, qsizetype otherStart)
{
    Repair repair;
    qsizetype p = movingStart + 1;
    qsizetype q = otherStart;
    for (;; ++p) {
        const ushort code = At(moving, p);
        q = otherStart;
        while (At(other, q) != 0 && !Matches(At(other, q), code))
            ++q;
        if (code == 0 || Matches(code, At(other, q)))
            break;
    }
    repair.cost = int(std::max(p - movingStart, q - otherStart));
    repair.movingEnd = p;
    repair.otherEnd = q;
    return repair;
}

// Moves an index just past its pair, or leaves it at the end of its word.
inline qsizetype PastPair(const QString& text, qsizetype index)
{
    // The characters of the pair already match, so the walk can resume behind them.
    return At(text, index) == 0 ? index : index + 1;
}

// The sort keys of one suggestion, smaller being better; position leads back to its original text.
struct RankedCandidate
{
    int position;
    int skeletonDiffers;
    int distance;
    int lengthDifference;
};

} // namespace

QString SpellTruncateAtSpace(const QString& word)
{
    // A leading blank gives an empty string.
    const qsizetype blank = word.indexOf(QLatin1Char(' '));
    return blank < 0 ? word : word.left(blank);
}

bool SpellIsVowel(QChar ch) { return IsVowelCode(ch.unicode()); }

int SpellCountVowels(const QString& word)
{
    return int(std::count_if(word.begin(), word.end(), [](QChar ch) { return IsVowelCode(ch.unicode()); }));
}

bool SpellHasUpperAscii(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar ch) { return IsUpperAscii(ch.unicode()); });
}

bool IsSpellSeparator(QChar ch)
{
    // Built once, on first use. Codes from 128 up, such as the no-break space, do not separate
    // words.
    static const std::array<bool, 128> separators = [] {
        std::array<bool, 128> table{};
        for (const char* s = " `!@#$%^&*()-=_+[]{}\\|;:\"<>,.?/\n\r\t"; *s; ++s)
            table[uchar(*s)] = true;
        // The loop stops at the string's closing zero and so cannot mark it.
        table[0] = true;
        return table;
    }();
    const ushort code = ch.unicode();
    return code < 128 && separators[code];
}

QString SpellPhoneticKey(const QString& word, int maxLetters)
{
    if (maxLetters <= 0)
        return QString();
    return PhoneticKeyBuilder(word, maxLetters).Build();
}

// Doubling is judged between neighbours in the word, not in the result: "mama" gives "mm".
// Consonants keep their case, so the skeletons of "Bat" and "bat" differ.
QString SpellSkeleton(const QString& word, bool markFirstVowel)
{
    QString skeleton;
    skeleton.reserve(word.size());
    for (qsizetype i = 0; i < word.size(); ++i) {
        const ushort code = word.at(i).unicode();
        if (IsVowelCode(code)) {
            // One mark for every leading vowel lets "affect" and "effect" share the skeleton
            // "afct".
            if (i == 0 && markFirstVowel)
                skeleton.append(QLatin1Char('a'));
            continue;
        }
        if (code == '.' || (i > 0 && word.at(i - 1).unicode() == code))
            continue;
        skeleton.append(word.at(i));
    }
    return skeleton;
}

// At a mismatch, repairs costing 1 are tried first: swapped neighbours, an extra character in a,
// one missing from a, one replaced. "form" and "from" match at f, swap o and r, and match at m,
// giving 1. If none of these fits, longer repairs compete by cost. A repair once chosen is never
// taken back.
int SpellEditDistance(const QString& a, const QString& b, int limit)
{
    qsizetype j = 0, i = 0;
    int distance = 0;
    while (At(a, j) != 0 || At(b, i) != 0) {
        const ushort aj = At(a, j), bi = At(b, i);
        // Matches accepts codes 32 apart, so a blank (32) would pair with the end mark (0) without
        // the two tests for 0.
        if (Matches(aj, bi) && aj != 0 && bi != 0) {
            ++j;
            ++i;
            continue;
        }
        ++distance;
        // Once one word has ended, each character left in the other costs 1.
        if (aj == 0) {
            ++i;
        } else if (bi == 0) {
            ++j;
        } else if (Matches(At(a, j + 1), bi)) {
            if (Matches(aj, At(b, i + 1))) {
                j += 2;
                i += 2;
            } else {
                j += 1;
            }
        } else if (Matches(aj, At(b, i + 1))) {
            i += 1;
        } else if (Matches(At(a, j + 1), At(b, i + 1))) {
            // Also reached when both words have one character left, because the two end marks
            // match: "cat" and "car" cost 1.
            j += 1;
            i += 1;
        } else {
            --distance; // the look-ahead repair below adds its own cost
            // k1 counts the characters of b to drop until one matches aj or b ends. The further
            // searches run only while the costs found so far are at least 2, since no repair is
            // cheaper than 1.
            int k1 = 0;
            while (At(b, i + k1) != 0 && !Matches(At(b, i + k1), aj))
                ++k1;
            int k2 = 100, k3 = 100;
            Repair k4, k5;
            if (k1 >= 2) {
                k2 = 0;
                while (At(a, j + k2) != 0 && !Matches(At(a, j + k2), bi))
                    ++k2;
            }
            if (k1 >= 2 && k2 >= 2) {
                // k3 replaces characters pairwise until the words agree at the same offset or one
                // of them ends.
                k3 = 0;
                while (At(a, j + k3) != 0 && At(b, i + k3) != 0 && !Matches(At(a, j + k3), At(b, i + k3)))
                    ++k3;
            }
            // The last two repairs may drop runs of unequal length from both words; k4 moves
            // through a, k5 through b.
            if (k1 >= 2 && k2 >= 2 && k3 >= 2)
                k4 = FindRealignment(a, j, b, i);
            if (k1 >= 2 && k2 >= 2 && k3 >= 2 && k4.cost >= 2)
                k5 = FindRealignment(b, i, a, j);
            const auto applyK4 = [&] {
                distance += k4.cost;
                j = PastPair(a, k4.movingEnd);
                i = PastPair(b, k4.otherEnd);
            };
            const auto applyK5 = [&] {
                distance += k5.cost;
                i = PastPair(b, k5.movingEnd);
                j = PastPair(a, k5.otherEnd);
            };
            // On equal costs dropping from b wins, then dropping from a. The index stops on the
            // matching character, if there is one, and the next round pairs it for free.
            if (k2 >= k1 && k3 >= k1 && k4.cost >= k1 && k5.cost >= k1) {
                distance += k1;
                i += k1;
            } else if (k3 >= k2 && k4.cost >= k2 && k5.cost >= k2) {
                distance += k2;
                j += k2;
            } else if (k4.cost < k3) {
                if (k5.cost < k4.cost)
                    applyK5();
                else
                    applyK4();
            } else if (k5.cost < k4.cost) {
                applyK5();
            } else {
                distance += k3;
                j += k3;
                i += k3;
            }
        }
        // A repair can add several at once, so a value above limit says only that the limit was
        // passed.
        if (distance > limit)
            return distance;
    }
    return distance;
}

// The shorter length sets the tolerance: lengths 3 and 5 allow 1, so their difference of 2 rejects
// the pair before any distance is worked out. The lengths are taken as given, not checked against
// the strings.
bool SpellIsNearMatch(const QString& word, int wordLength, const QString& candidate, int candidateLength)
{
    const int difference = std::abs(wordLength - candidateLength);
    const int tolerance = std::min(wordLength, candidateLength) / 4 + 1;
    return difference <= tolerance && SpellEditDistance(word, candidate, tolerance) <= tolerance;
}

void SpellRankSuggestions(const QString& word, QStringList& suggestions, bool periodFollows)
{
    if (suggestions.isEmpty())
        return;
    const int length = int(word.size());
    // A word of 5 letters keeps candidates up to distance 4, one of 9 letters up to 5.
    const int maxDistance = (length - 1) / 4 + 3;
    const QString wordSkeleton = SpellSkeleton(word, true);

    std::vector<RankedCandidate> ranked;
    ranked.reserve(size_t(suggestions.size()));
    for (int index = 0; index < suggestions.size(); ++index) {
        QString candidate = suggestions.at(index);
        bool hadPeriod = false;
        // Periods are removed for the comparison only; the kept text is taken from suggestions
        // again.
        while (candidate.endsWith(QLatin1Char('.'))) {
            candidate.chop(1);
            hadPeriod = true;
        }
        RankedCandidate entry;
        entry.position = index;
        entry.distance = SpellEditDistance(word, candidate, 8);
        entry.skeletonDiffers = SpellSkeleton(candidate, true) != wordSkeleton ? 1 : 0;
        entry.lengthDifference = std::abs(length - int(candidate.size()));
        // "Mr" before a period in the text is the abbreviation "Mr.".
        if (hadPeriod && periodFollows && entry.distance < 2)
            entry.skeletonDiffers = 0;
        ranked.push_back(entry);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedCandidate& x, const RankedCandidate& y) {
        if (x.skeletonDiffers != y.skeletonDiffers)
            return x.skeletonDiffers < y.skeletonDiffers;
        if (x.distance != y.distance)
            return x.distance < y.distance;
        return x.lengthDifference < y.lengthDifference;
    });
    // The list can end up empty when no candidate is near enough.
    QStringList kept;
    for (const RankedCandidate& entry : ranked)
        if (entry.distance <= maxDistance)
            kept.append(suggestions.at(entry.position));
    suggestions = kept;
}
