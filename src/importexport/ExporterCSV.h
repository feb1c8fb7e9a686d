#pragma once

#include "importexport/Exporter.h"

// The sheet as a UTF-8 CSV file with a byte-order mark, every cell quoted.
// Desktop spreadsheet programs expect ";" between cells; online ones take ","
// and evaluate a cell that begins with "=" or "'", which the single-quote fix
// protects with one more apostrophe (the importer takes it off again).
class ExporterCSV : public Exporter
{
public:
    ExporterCSV();
    ~ExporterCSV() override;

    // Builds the whole file first and replaces the target only when every
    // byte was written, so a failed export leaves an existing file as it was.
    VerbaError exportFile(const QStringList& languages, const QString& fileName) override;

    void setSemicolonSeparator(bool semicolon) { m_separator = semicolon ? QChar(u';') : QChar(u','); }
    void setSingleQuoteFix(bool fix) { m_singleQuoteFix = fix; }
    QChar separator() const { return m_separator; }

    // Appends one row per ID, the fix applied to the text cells.
    void dataRows(const QStringList& languages, QList<QStringList>& table) const;

private:
    QChar m_separator = u';';
    bool m_singleQuoteFix = false;
};
