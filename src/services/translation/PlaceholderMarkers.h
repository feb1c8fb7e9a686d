#pragma once

#include <QString>
#include <QStringList>

// Hides the placeholders, tags, entities and named parameters of a source text
// behind numbered markers (" {0} ", " {1} " ...) before it goes to a
// translation service, and puts them back into what comes back. Services keep
// a marker that looks like a tiny placeholder of their own far more reliably
// than markup they would try to translate. Holds no state besides its two
// fixed texts; build one where needed. Any thread.
class PlaceholderMarkers
{
public:
    // Fills placeholders (cleared first) with the hidden pieces, each with the
    // blank that stood in front of it; a marker's number is the index there.
    QString mask(const QString& text, QStringList& placeholders) const;
    // The received text with every marker replaced by its piece, or a null
    // QString when a marker is missing, repeated or names an unknown number.
    // Without placeholders the text comes back unchanged.
    QString unmask(const QString& received, QStringList placeholders) const;

private:
    // A marker comes back when it matches "\s?\{(\d+)\}\s?": the service may
    // drop or move the blanks around it.
    const QString m_markerFormat = QStringLiteral(" {%1} ");
};

// Services like to answer a "%" with the fullwidth U+FF05. When the masked
// source had a "%" and the answer has none, every U+FF05 becomes "%" again,
// unless the source held a U+FF05 itself.
QString restorePercentSigns(const QString& received, const QString& maskedSource);
