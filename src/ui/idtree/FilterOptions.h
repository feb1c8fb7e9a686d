#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// Which translation IDs a filtered ID view shows: all six criteria must hold.
// The two substrings have no scope; the state, approval and review conditions
// each take a language scope: 10 every language the ID has, 11 at least one,
// 12 the language named beside it. A plain value; travels as a signal
// argument, hence the meta-type.
class FilterOptions
{
public:
    // The list form of the settings: 14 entries, this version first.
    static constexpr int StoredVersion = 2;

    // No criterion set.
    bool isEmpty() const;
    // Text empty in at least one language, nothing else.
    bool isUntranslatedFilter() const;
    // Unapproved in at least one language, nothing else.
    bool isUnapprovedFilter() const;

    // textScope and textLanguage are not stored.
    QVariant toVariant() const;
    // All or nothing: false, with every field kept, unless the value is a
    // list of 14 entries that starts with the version.
    bool fromVariant(const QVariant& value);

    // The short fixed-English text of the filter menu's previous entries;
    // empty for the empty filter.
    QString description() const;

    // Substring of the translation ID; empty: no ID criterion.
    QString idText;
    // Substring of the translation texts; empty: no text criterion.
    QString translationText;
    // A Qt::CaseSensitivity for both substrings.
    int caseSensitive = 0;
    // 11: texts of every language; otherwise only those of textLanguage.
    int textScope = 11;
    QString textLanguage;
    // 0 set, 1 empty, 2 equals the source text, 3 any.
    int translationState = 3;
    int translationScope = 10;
    QString translationLanguage;
    // 0 approved, 1 unapproved, 2 any.
    int approvalState = 2;
    int approvalScope = 10;
    QString approvalLanguage;
    // 1: marked as needing review; 0 any.
    int needsReview = 0;
    int needsReviewScope = 11;
    QString needsReviewLanguage;
    // 0 used in the source code, 1 not used, 2 any.
    int xrefState = 2;
};

Q_DECLARE_METATYPE(FilterOptions)
