// The person selection's record inside chart option, chart, report option
// and report files, read and written through the page-layout archive: the
// key entries, the names of the named entries, the twelve walk settings
// (the last one the combined-relatives switch), the option choice (only
// from version 3600) and the option bits.
//
// Guarantees:
//   * Writing takes the current lists and keeps them as the stored lists
//     too.
//   * Reading fills the stored lists and the current ones alike, so that
//     options read and saved again without their selection page ever being
//     shown keep their key persons.
//   * The lists are read only when their counts fit in the bytes left; a
//     short or damaged record leaves the archive failed and the lists as
//     they were.
#pragma once

class CLayoutArchive;
class CLineageStruct;

void WriteLineageRecord(CLayoutArchive& archive, CLineageStruct& lineage);
bool ReadLineageRecord(CLayoutArchive& archive, CLineageStruct& lineage, int fileVersion);
