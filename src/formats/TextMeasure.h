#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Display width and line breaking of PO strings, shared by the reader (which
// measures the wrap width of a file) and the writer (which wraps to it).
// Stateless. Masks hold one byte per UTF-16 unit of their text: " " leaves the
// decision to the line-breaking rules, "x" forbids a break before that unit.

// One of the CJK encodings whose ambiguous-width characters take two columns;
// the name is compared exactly, as the header spells it.
bool isCjkEncoding(const QString& encoding);

// Sum of the code points' column widths; control characters count 0.
int displayWidth(QStringView text, bool cjk);

bool canBreak(QStringView text, bool cjk);

// The text cut into lines of at most width columns where the rules allow (a
// piece without a break opportunity stays whole and may be wider). A mask of
// another length than the text is ignored. An empty text gives no segment.
QStringList lineBreakSegments(const QString& text, int width, int startColumn, int atEndColumns,
                              const QByteArray& mask, bool cjk);

// Cuts UTF-8 bytes before every "|" or "!" of result (but never at 0).
QStringList splitAtBreaks(const QByteArray& utf8, const QByteArray& result);

// Sets count mask bytes from position on to "x"; positions outside the mask are skipped.
void markNoBreak(QByteArray& mask, qsizetype position, qsizetype count);
