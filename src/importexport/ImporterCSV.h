#pragma once

#include "importexport/Importer.h"

// Reads a UTF-8 CSV sheet, written by the CSV exporter or saved by a
// spreadsheet program: the separator is taken from the header line, old Mac
// line ends are accepted, and the single-quote fix is undone.
class ImporterCSV : public Importer
{
public:
    ImporterCSV();
    ~ImporterCSV() override;

    VerbaError readFile(const QSharedPointer<Project>& project, const QString& fileName) override;

    // Rejects bytes that are not UTF-8; a byte-order mark is trusted as it is.
    static bool isUtf8(const QByteArray& bytes);
};
