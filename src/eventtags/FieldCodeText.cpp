/*
 * Converts between the text of a field code and the options that describe it. BuildFieldCode wraps
 * a catalogue code in suffixes, prefixes and brackets; ParseFieldCode strips these from the
 * outside in until a catalogue code is left. FieldCodeFragment makes a code text ready for
 * formatted text, and GetFieldCodeControls derives from the chosen entry which options can be set.
 * They share no state but the catalogue passed in, and an entry index means something only for
 * that catalogue.
 */
#include "eventtags/FieldCodeText.h"

namespace {

enum : int {
    kStrPersonMarks = 41816, // 41816-41819, then 41826
    kStrPlaceNone = 41688,
    kStrPlacePlus = 41689,
    kStrPlaceTilde = 41814,
    kStrPlaceEquals = 41815,
    kStrPlaceMinus = 41827,
    kStrNumberNone = 41829,
    kStrNumberPlus = 41830,
    kStrNumberMinus = 41831,
    kStrNumberEquals = 41832,
};

// The order in these strings is the numbering of the options: building reads the letter at value -
// 1, and parsing returns the position + 1. Mark 3 must stay "=", since BuildFieldCode tests for
// that number.
constexpr char kMarks[] = "+~=-";
constexpr char kCases[] = "mfuo";
constexpr char kForms[] = "PDIX";

const FieldCodeEntry* EntryAt(const CFieldCodeCatalogue& catalogue, int entry)
{
    return entry >= 0 && entry < catalogue.entries().size() ? &catalogue.entries()[entry] : nullptr;
}

// A missing entry counts as not layout, so TakesBrackets answers true for null before it would
// read the code.
bool IsLayoutEntry(const FieldCodeEntry* entry)
{
    return entry && entry->category == CFieldCodeCatalogue::kCategoryLayout;
}

// Layout codes other than line breaks and tabs stand without brackets.
bool TakesBrackets(const FieldCodeEntry* entry)
{
    return !IsLayoutEntry(entry) || entry->code == QLatin1String("CR") || entry->code == QLatin1String("TAB");
}

// A leading place number ("0L" to "6L"); -1 for other codes.
int PlaceNumber(const QString& code)
{
    if (code.size() == 2 && code[0].isDigit() && code[1] == QLatin1Char('L'))
        return code[0].digitValue();
    return -1;
}

bool TakeLeading(QString& text, QChar mark)
{
    if (!text.startsWith(mark))
        return false;
    text.remove(0, 1);
    return true;
}

bool TakeTrailing(QString& text, QChar mark)
{
    if (!text.endsWith(mark))
        return false;
    text.chop(1);
    return true;
}

// The position (1-based) in letters of the text's last character, which is
// taken off; 0 when it is none of them.
int TakeTrailingOf(QString& text, const char* letters)
{
    // back() needs at least one character.
    if (text.isEmpty())
        return 0;
    for (int at = 0; letters[at]; ++at) {
        if (text.back() == QLatin1Char(letters[at])) {
            text.chop(1);
            return at + 1;
        }
    }
    return 0;
}

} // namespace

// The digit goes first, then one letter, then "LN" is shortened, so "GLN" becomes "LN" and then
// "L", and "3L" becomes "L". The size test keeps a lone "G", "R" or "A" from being reduced to
// nothing.
QString ReducedFieldCode(const QString& code)
{
    QString reduced = code;
    if (!reduced.isEmpty() && reduced[0].isDigit())
        reduced.remove(0, 1);
    if (reduced.size() > 1
        && (reduced[0] == QLatin1Char('G') || reduced[0] == QLatin1Char('R') || reduced[0] == QLatin1Char('A')))
        reduced.remove(0, 1);
    if (reduced == QLatin1String("LN"))
        reduced = QStringLiteral("L");
    return reduced;
}

// placeForm changes the answer for place codes only: "GLN" gives 'Q' with form 1 and 'L'
// otherwise. An empty code falls through to 'I'.
QChar FieldCodeRecordKind(const QString& code, int placeForm)
{
    const QString reduced = ReducedFieldCode(code);
    if (reduced.startsWith(QLatin1Char('E')))
        return QLatin1Char('E');
    if (reduced.startsWith(QLatin1Char('L')))
        return placeForm == 1 ? QLatin1Char('Q') : QLatin1Char('L');
    if (reduced.startsWith(QLatin1Char('S')))
        return QLatin1Char('S');
    return QLatin1Char('I');
}

// The order of the steps fixes the order of the characters. Code "L" with mark 1, query, leading
// bang and parentheses grows from "L+" to "?L+", "!?L+", "(!?L+)" and "[(!?L+)]". Without a valid
// entry the result is empty.
QString BuildFieldCode(const CFieldCodeCatalogue& catalogue, const FieldCodeOptions& options)
{
    const FieldCodeEntry* entry = EntryAt(catalogue, options.entry);
    if (!entry)
        return QString();
    QString code = entry->code;
    // Codes such as "GLN" already end in "N" and must not get a second one.
    if (options.placeForm == 1 && !code.endsWith(QLatin1Char('N')))
        code += QLatin1Char('N');
    // Taken after the "N" and before the number, because the mark rules below compare whole codes:
    // with a number added, "LN12" would no longer match "LN".
    const QString bare = code;
    // A code carries one number at most, and the name id wins over the record id.
    if (options.nameId > 0)
        code += QString::number(options.nameId);
    else if (options.recordId > 0)
        code += QString::number(options.recordId);
    if (entry->categoryString == 637) {
        if (options.personForm >= 1 && options.personForm <= 4)
            code += QLatin1Char(kForms[options.personForm - 1]);
        if (options.letterCase >= 1 && options.letterCase <= 4)
            code += QLatin1Char(kCases[options.letterCase - 1]);
    }
    // Codes that print a place in a fixed form, or a date with its place,
    // take no mark; the numbered forms have no "=".
    const bool noMark = bare == QLatin1String("0L") || bare == QLatin1String("LN") || bare == QLatin1String("D+L")
        || bare == QLatin1String("6L");
    const int number = PlaceNumber(bare);
    // Mark 3 on "1L" to "5L" adds nothing: "3L" stays "3L", while mark 4 makes it "3L-".
    const bool equalsIsNone = number >= 1 && number <= 5;
    if (!noMark && options.mark >= 1 && options.mark <= 4 && !(options.mark == 3 && equalsIsNone))
        code += QLatin1Char(kMarks[options.mark - 1]);
    if (options.percent)
        code += QLatin1Char('%');
    // With both quote marks set, neither is written.
    if (options.apostrophe && !options.quote)
        code += QLatin1Char('\'');
    else if (options.quote && !options.apostrophe)
        code += QLatin1Char('"');
    if (options.query)
        code.prepend(QLatin1Char('?'));
    if (options.leadingBang)
        code.prepend(QLatin1Char('!'));
    if (options.trailingBang)
        code += QLatin1Char('!');
    // Layout codes ignore the parentheses option, and only "CR" and "TAB" among them get brackets.
    if (!IsLayoutEntry(entry)) {
        if (options.parentheses)
            code = QLatin1Char('(') + code + QLatin1Char(')');
        code = QLatin1Char('[') + code + QLatin1Char(']');
    } else if (TakesBrackets(entry)) {
        code = QLatin1Char('[') + code + QLatin1Char(']');
    }
    return code;
}

FieldCodeOptions ParseFieldCode(const CFieldCodeCatalogue& catalogue, QString text)
{
    FieldCodeOptions options;
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')) && text.size() >= 2)
        text = text.mid(1, text.size() - 2);
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')) && text.size() >= 2) {
        text = text.mid(1, text.size() - 2);
        options.parentheses = true;
    }
    // Each call sees what the one before it left, so the mark has to go before the case letter it
    // follows: "!?P1m+%" loses "!", "?", "%", "+" and "m" in turn, leaving "P1".
    options.trailingBang = TakeTrailing(text, QLatin1Char('!'));
    options.leadingBang = TakeLeading(text, QLatin1Char('!'));
    options.query = TakeLeading(text, QLatin1Char('?'));
    options.percent = TakeTrailing(text, QLatin1Char('%'));
    options.apostrophe = TakeTrailing(text, QLatin1Char('\''));
    options.quote = TakeTrailing(text, QLatin1Char('"'));
    options.mark = TakeTrailingOf(text, kMarks);
    options.letterCase = TakeTrailingOf(text, kCases);

    int id = 0;
    // The whole text is tried first, so a catalogue code that itself ends in a digit or a form
    // letter, such as "P1", is not split.
    options.entry = catalogue.FindEntry(text);
    if (options.entry < 0) {
        QString rest = text;
        const int form = TakeTrailingOf(rest, kForms);
        // The letter is taken as a person form only when the rest is a code. The test works on a
        // copy, so on failure the next steps still see the full text.
        if (form > 0 && catalogue.FindEntry(rest) >= 0) {
            options.personForm = form;
            text = rest;
            options.entry = catalogue.FindEntry(text);
        }
    }
    if (options.entry < 0) {
        int digits = 0;
        while (digits < text.size() && text[text.size() - 1 - digits].isDigit())
            ++digits;
        // A text of digits only is left whole. A number too large for an int converts to 0, so its
        // digits are cut off but no id is kept.
        if (digits > 0 && digits < text.size()) {
            id = text.right(digits).toInt();
            text.chop(digits);
            options.entry = catalogue.FindEntry(text);
        }
    }
    // Runs after the number is cut, so "LN12" can still be read when only "L" is in the catalogue:
    // id 12, then place form 1 with entry "L".
    if (options.entry < 0 && text.endsWith(QLatin1Char('N')) && text.size() > 1) {
        const int plain = catalogue.FindEntry(text.left(text.size() - 1));
        if (plain >= 0) {
            options.placeForm = 1;
            text.chop(1);
            options.entry = plain;
        }
    }
    // The number is sorted by the code it followed: "GN12" sets the name id, "E12" the record id.
    // After a code whose reduced form starts with none of these letters the number is dropped.
    if (id > 0) {
        const QString reduced = ReducedFieldCode(text);
        if (text == QLatin1String("GN") || text == QLatin1String("RN") || text == QLatin1String("N"))
            options.nameId = id;
        else if (!reduced.isEmpty() && QStringLiteral("LINES").contains(reduced[0]))
            options.recordId = id;
    }
    // These codes carry the "N" themselves, so the option is set here for an entry found whole as
    // well.
    if (options.entry >= 0) {
        const QString& code = catalogue.entries()[options.entry].code;
        if (code == QLatin1String("GLN") || code == QLatin1String("RLN") || code == QLatin1String("LN"))
            options.placeForm = 1;
    }
    return options;
}

QString FieldCodeFragment(const CFieldCodeCatalogue& catalogue, int entry, QString code)
{
    if (code.isEmpty())
        return code;
    const FieldCodeEntry* chosen = EntryAt(catalogue, entry);
    if (chosen && !code.startsWith(QLatin1Char('[')) && TakesBrackets(chosen))
        code = QLatin1Char('[') + code + QLatin1Char(']');
    // Backslashes come first; otherwise those added before braces would be doubled. The colour
    // group is put on afterwards, so its own braces and backslash stay unescaped.
    code.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    code.replace(QLatin1Char('{'), QStringLiteral("\\{"));
    code.replace(QLatin1Char('}'), QStringLiteral("\\}"));
    if (!IsLayoutEntry(chosen))
        code = QStringLiteral("{\\cf2 ") + code + QLatin1Char('}');
    return code;
}

FieldCodeControls GetFieldCodeControls(const CFieldCodeCatalogue& catalogue, const FieldCodeOptions& options,
    int category, bool individualExists)
{
    FieldCodeControls controls;
    const FieldCodeEntry* entry = EntryAt(catalogue, options.entry);
    // A chosen entry overrides the category passed in.
    if (entry)
        category = entry->category;
    const QString code = entry ? entry->code : QString();
    if (category == CFieldCodeCatalogue::kCategoryPersons) {
        controls.marksShown = true;
        const int labels[5] = {kStrPersonMarks, kStrPersonMarks + 1, kStrPersonMarks + 2, kStrPersonMarks + 3, 41826};
        for (int at = 0; at < 5; ++at) {
            controls.markLabels[at] = labels[at];
            controls.markEnabled[at] = true;
        }
    } else if (category == CFieldCodeCatalogue::kCategoryPlaces) {
        controls.marksShown = true;
        const int labels[5] = {kStrPlaceNone, kStrPlacePlus, kStrPlaceTilde, kStrPlaceEquals, kStrPlaceMinus};
        for (int at = 0; at < 5; ++at)
            controls.markLabels[at] = labels[at];
        controls.markEnabled[0] = true;
        if (code == QLatin1String("L"))
            controls.markEnabled[1] = controls.markEnabled[2] = true;
        // Numbered places replace four of the labels. "6L" leaves only the first option enabled;
        // lower numbers also enable "+", "=" and "-".
        if (const int number = PlaceNumber(code); number >= 0) {
            controls.markLabels[0] = kStrNumberNone;
            controls.markLabels[1] = kStrNumberPlus;
            controls.markLabels[3] = kStrNumberEquals;
            controls.markLabels[4] = kStrNumberMinus;
            const bool below = number < 6;
            controls.markEnabled[1] = controls.markEnabled[3] = controls.markEnabled[4] = below;
        }
    }
    controls.personFormShown = category == CFieldCodeCatalogue::kCategoryPersons;
    static const QStringList kPercentCodes{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
        QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")};
    controls.percentEnabled = controls.personFormShown && kPercentCodes.contains(code);
    controls.quotesShown = category == CFieldCodeCatalogue::kCategoryWitnesses;
    controls.quotesEnabled = controls.quotesShown && (code == QLatin1String("WW") || code == QLatin1String("WWR"));
    controls.affixesEnabled = category != CFieldCodeCatalogue::kCategoryLayout
        && category != CFieldCodeCatalogue::kCategoryComments && code != QLatin1String("*")
        && code != QLatin1String("COMMENT") && code != QLatin1String("...");
    // Reducing lets one test cover the variants: "GN" and "RN" both read as "N". For "S" the
    // citation flag is needed too, so "GS" without it takes no record.
    const QString reduced = ReducedFieldCode(code);
    controls.nameEnabled = entry && reduced == QLatin1String("N") && individualExists;
    controls.recordEnabled = entry
        && (reduced == QLatin1String("I") || reduced == QLatin1String("N") || reduced == QLatin1String("L")
            || reduced == QLatin1String("E")
            || (reduced == QLatin1String("S") && (entry->flags & kFieldCodeRecordCitation)));
    controls.recordEditEnabled = controls.recordEnabled && reduced != QLatin1String("E");
    return controls;
}
