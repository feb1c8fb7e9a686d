#pragma once

#include <QString>
#include <QStringList>

// The name orders of the data model. Mode 1 is locale collation (numeric,
// case-sensitive, punctuation counted) for what the user sees; any other mode
// is naturalCompare, the order of sorted lists and their searches, which only
// calls identical strings equal. Callers pass 1 or 0.
int stringCompare(const QString& left, const QString& right, int mode);
bool stringLessThan(const QString& left, const QString& right, int mode);
// Element by element; when one list is a prefix of the other, the shorter
// comes first.
bool stringListLessThan(const QStringList& left, const QStringList& right, int mode);
bool stringListNaturalLessThan(const QStringList& left, const QStringList& right);
