// The integer codes of reference types as lists, the browser's tree and
// saved option files store them: 6-18 every record of a type, the ranges of
// lookup groups, browse lists, marked records and lists of lists, the
// special lists, and packed codes above 110 that stand for one list of some
// kind (110 + group * 8 + kind).
//
// Guarantees:
//   * Pure functions of the code; nothing is read from a database.
//   * The special lists -3, -2 and -1 are packed as 44, 45 and 46, so that
//     every packed code is above 110.
//   * A code no table knows has the letter "?" and the name
//     "[Special List %d]".
#pragma once

#include <QString>

// The browser's own packing (database/BrowserCategories.h) predates these
// and keeps 44 to 46 as plain codes; these follow the stored form.
class CRefTypeCodes
{
public:
    // The packed code of a group and a kind (0 to 7).
    static int EncodeRefTypeCode(int group, int kind);
    // The kind of a code, the code being replaced by its group: a packed code
    // gives its group and kind, 44 to 46 give -3 to -1 with kind -1, any other
    // code stays with kind -1.
    static int DecodeRefTypeCode(int* code);
    // The browser's group of a code: 1 records of a type, 6 browse lists, 5
    // marked records, 3 lists of lists, 0 the stored tool results and user
    // lists, 1 objectives, 4 other packed kinds, 2 the rest.
    static int RefTypeGroup(int code);
    // The view kind that shows a member of the code; -1 when none.
    static int ViewKindOfRefType(int code);
    // The name of a code that is not packed.
    static QString GetSpecialListName(int code);
    // The record letter of a code that is not packed (form 2: the lists of
    // lists give their records' letter); "?" when it has none. The report
    // lists 48 and 49 depend on a document and give "?" here.
    static QString RefTypeLetterOfCode(int code, int form);
};
