// Feeds arbitrary sentence templates (codes with every modifier, numbers,
// options, nested groups and alternatives, brackets, control words) to the
// sentence formatter, with a narrative of three persons and three witnesses
// and a context with every phrase, and to its code collection. No database:
// codes of records are then unresolved. The first byte chooses the format
// flags and the date-and-place order.
#include "eventtags/SentenceRefs.h"
#include "eventtags/SentenceContext.h"
#include "eventtags/SentenceFormatter.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {

class Options : public SentenceReportOptions
{
public:
    int order = 0;
    int notes = 0;
    int DatePlaceOrder() const override { return order; }
    int CitationNotes() const override { return notes; }
};

class Report : public SentenceReportDocument
{
public:
    int TranslateRecordNumber(SentenceRecordKind, int number) override { return number + 1; }
};

void AddPerson(CSentenceRefs& narrative, CSentenceRefs::Slot slot, const char* name, const char* sex)
{
    SentencePerson person = MakeSentencePerson(int(slot) + 1, QString::fromLatin1(name), QString::fromLatin1(sex));
    person.age = QStringLiteral("40");
    narrative.SetSlot(slot, narrative.AddPerson(person));
}

void AddWitness(CSentenceRefs& narrative, const char* name, const char* role)
{
    SentencePerson person = MakeSentencePerson(10 + narrative.PersonCount(), QString::fromLatin1(name), QStringLiteral("M"));
    person.role = QString::fromLatin1(role);
    person.pluralRole = person.role + u's';
    person.suffix = QStringLiteral(" (x)");
    narrative.Witnesses().append(narrative.AddPerson(person));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t mode = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    CSentenceRefs narrative;
    AddPerson(narrative, CSentenceRefs::kPrincipal, "John /Smith/", "M");
    AddPerson(narrative, CSentenceRefs::kSecond, "Mary /Jones/", "F");
    AddPerson(narrative, CSentenceRefs::kThird, "Anne /Smith/", "F");
    narrative.SetSlot(CSentenceRefs::kEventPerson1, narrative.SlotPerson(CSentenceRefs::kPrincipal));
    narrative.SetSlot(CSentenceRefs::kSubject, narrative.SlotPerson(CSentenceRefs::kPrincipal));
    AddWitness(narrative, "Peter /Brown/", "godparent");
    AddWitness(narrative, "Paul /Green/", "godparent");
    AddWitness(narrative, "Lucy /White/", "witness");
    narrative.SetLanguage(1033);

    Options options;
    options.order = (mode >> 6) & 3;
    options.notes = (mode >> 5) & 1;
    SentenceContext context;
    context.sentenceTemplate = text;
    context.reportOptions = &options;
    context.eventWord = QStringLiteral("Baptism");
    context.witnessRole = QStringLiteral("sponsor");
    context.placePhrase = QStringLiteral(" in Leeds, Yorkshire");
    context.datePhrase = QStringLiteral(" on 14 March 1851");
    context.description = QStringLiteral("farmer");
    context.nameText = QStringLiteral("Jack");
    context.generalNote = QStringLiteral("a note [P]");

    Report report;
    CSentenceFormatter formatter;
    formatter.SetDataLanguage(1033);
    QString out;
    formatter.Format(out, context, &narrative, (mode & 0x10) ? &report : nullptr, mode & 0x3F);
    // Every nested expansion has given its note back.
    if (!CSentenceFormatter::LoopKeysForTesting().isEmpty())
        std::abort();

    SentenceCodeUseList uses;
    formatter.CollectCodes(text, &options, &uses);
    for (const SentenceCodeUse& use : uses) {
        if (use.code < 0 || use.code >= kSentenceCodeCount)
            std::abort();
    }
    return 0;
}
