#pragma once

#include <QString>
#include <QStringList>

// Hides the placeholders, tags, entities and named parameters of a source text
// behind numbered markers (" {0} ", " {1} " ...) before it goes to a
// translation service, and puts them back into what comes back. Services keep
// a marker that looks like a tiny placeholder of their own far more reliably
// than markup they would try to translate. Holds no state besides its fixed
// marker format; build one where needed. Any thread.
class PlaceholderMarkers
{
public:
    // Fills placeholders (cleared first) with the hidden pieces, each with the
    // blank that stood in front of it; a marker's number is the index there.
    QString mask(const QString& text, QStringList& placeholders) const;
    // The received text with every marker replaced by its piece, or a null
    // QString when a marker is missing, repeated or names an unknown number.
    // Without placeholders the text comes back unchanged. maskedSource is
    // what mask returned for these placeholders.
    //
    // A marker is "{n}" with at most one blank (U+0020, never a line break
    // or tab) on each side, and on each side the translation's spacing wins:
    // - the marker's blank stays, unless masking added it: the piece holds
    //   no whitespace on that side and either the source had it right
    //   against a character there, or the blank stands at the translation's
    //   start or end or next to other whitespace;
    // - where the piece holds whitespace on that side, a blank at the
    //   translation's start or end goes too, unless the source's piece stood
    //   at its start or end as well;
    // - without a blank, next to a character, the source's whitespace of
    //   that side comes back (services drop blanks).
    QString unmask(const QString& received, QStringList placeholders, const QString& maskedSource) const;

private:
    const QString m_markerFormat = QStringLiteral(" {%1} ");
};

// Services like to answer a "%" with the fullwidth U+FF05. When the masked
// source had a "%" and the answer has none, every U+FF05 becomes "%" again,
// unless the source held a U+FF05 itself.
QString restorePercentSigns(const QString& received, const QString& maskedSource);
