// Saves of a note with a field code, per second, in a file whose
// [Field Codes Link] holds 100,000 rows (50,000 notes naming two of 1,000
// people each): each save moves the note's code to another person, so the
// save reads the note's links, deletes one row and adds one. Arg 1: the
// table as the program makes it; arg 0: without its index by text (a file
// another tool rebuilt before its first writable open), which makes every
// save read the whole table.
#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "model/NotesSet.h"
#include "platform/ScopedAppServices.h"
#include "platform/db/DbDatabase.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kPeople = 1000;
constexpr int kNotes = 50000;

struct LinkData
{
    QTemporaryDir dir;
    ScopedAppServices services;
    std::unique_ptr<CTamrixDoc> document = std::make_unique<CTamrixDoc>();
    DbDatabase* db = nullptr;

    LinkData()
    {
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("Bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        document->SetDatabase(std::move(database));
        db = document->GetDatabase();
        db->BeginTrans();
        for (int i = 1; i <= kPeople; ++i)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (?, ?)"),
                {i, QStringLiteral("Person %1").arg(i)});
        for (int i = 1; i <= kNotes; ++i) {
            const int a = 1 + i % kPeople;
            const int b = 1 + (i * 7 + 3) % kPeople;
            db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) "
                                       "VALUES (?, 'I', ?, 'G', ?)"),
                {i, a, QStringLiteral("Met [I%1] and [I%2]").arg(a).arg(b)});
            db->Execute(QStringLiteral("INSERT OR IGNORE INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], "
                                       "[Note Ref]) VALUES ('I', ?, 'N', ?), ('I', ?, 'N', ?)"),
                {a, i, b, i});
        }
        db->CommitTrans();
    }
};

LinkData& Data()
{
    static LinkData data;
    return data;
}

void BM_SaveNoteWithFieldCode(benchmark::State& state)
{
    LinkData& data = Data();
    const bool indexed = state.range(0) != 0;
    data.db->Execute(QStringLiteral("DROP INDEX IF EXISTS [Field Codes Link.NoteKey]"));
    if (indexed)
        CFamilySchema::EnsureLookupIndexes(*data.db);
    state.counters["link rows"] =
        data.db->QueryValue(QStringLiteral("SELECT count(*) FROM [Field Codes Link]")).toDouble();
    CNotesSet notes(data.db);
    notes.Open();
    int saves = 0;
    for (auto _ : state) {
        const int note = 1 + (saves * 37) % kNotes;
        notes.FindByID(note);
        notes.Edit();
        notes.m_Note = QStringLiteral("Met [I%1] and [I%2]").arg(1 + saves % kPeople).arg(1 + (saves + 500) % kPeople);
        notes.Update();
        ++saves;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveNoteWithFieldCode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
