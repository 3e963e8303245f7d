// The export into a new family database: the export options as the
// database transfer reads them, and one run from the chosen database file
// to the closed copy.
//
// Guarantees:
//   - The source database stays the active one, whatever happens.
//   - A new database that cannot be made, a cancelled or failed transfer
//     answer false; the transfer leaves no half-filled file behind.
//   - The recent-database list is not touched.
#pragma once

#include <QString>

class CExportOptionsDoc;
class CGEDCOMExportOptionsDoc;
class CTamrixDoc;

// The transfer's options for the export options: the selection, the
// content switches, the event, address and living choices, the language.
void FillTransferOptions(const CGEDCOMExportOptionsDoc& options, CExportOptionsDoc& transfer);

// Creates the database at path (from the initial database file beside the
// program when the options ask for it, else the built-in empty one) and
// copies the chosen records of source into it; true when the copy is
// complete.
bool ExportToNewDatabase(CGEDCOMExportOptionsDoc& options, CTamrixDoc& source, const QString& path);
