// The person selection's record inside report option and report files.
//
// Guarantees:
//   * Writing stores the current members and names and makes them the saved
//     ones; reading fills only the saved lists and leaves the current ones
//     as they were.
//   * The two lists are read only when their counts fit in the bytes left.
#pragma once

class CLayoutArchive;
class CLineageStruct;

// version: the file being read (the list choice is stored from 3600).
void SerializeLineage(CLayoutArchive& archive, CLineageStruct& lineage, int version);
