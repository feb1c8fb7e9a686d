#pragma once

#include "services/xref/Xreference.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <utility>

class IAbortCheck;

// One translation ID found in a usage match.
struct IdMatch
{
    // The captured text, never empty.
    QString id;
    // Of the ID's first character in the whole file text, in UTF-16 code units.
    int offset = 0;
};

// Finds the uses of translation IDs in one source file. Every match of the ID
// expression is one usage; its groups named "id" followed by digits hold IDs,
// and a group whose name has a sub-expression is matched again with it, to any
// depth. Knows nothing of languages or frameworks beyond the two inputs.
//
// One instance serves every worker thread of a scan and is only read while it
// runs; the expressions should be compiled before it is shared. The abort check
// is not owned and may be null.
class XrefExtractor
{
    Q_DECLARE_TR_FUNCTIONS(XrefExtractor)

public:
    // Larger files are skipped on their size alone.
    static constexpr qint64 maxFileSize = 10 * 1024 * 1024;
    // How deep sub-expressions nest before the search stops going down: a
    // definition whose sub-expression captures its whole text again under a
    // name with a sub-expression would otherwise never end.
    static constexpr int maxNesting = 16;

    XrefExtractor(const QRegularExpression& idExpression, const QMap<QString, QRegularExpression>& namedExpressions,
                  IAbortCheck* abortCheck);

    // The map step of the parallel scan.
    QList<Xreference> operator()(const QString& filePath) const { return loadFileAndAddReferences(filePath); }

    // Reads the file as UTF-8 and scans it. A file that is too large, holds
    // binary data (U+0000) or cannot be read gives nothing and a warning; an
    // abort gives nothing, silently.
    QList<Xreference> loadFileAndAddReferences(const QString& filePath) const;
    // The references of a decoded text, in match order.
    QList<Xreference> scanContent(const QString& filePath, const QString& text) const;

    // The IDs of one match, its own groups first, then those of the sub-
    // expressions in name order; base is added to every offset.
    QList<IdMatch> extractIds(const QRegularExpressionMatch& match, int base) const;
    QList<IdMatch> extractGroupIds(const QRegularExpressionMatch& match, int base) const;
    QList<IdMatch> extractSubExpressionIds(const QRegularExpressionMatch& match, int base) const;

    static QList<Xreference> scanContentAndAddReferences(const QList<IdMatch>& ids, const QString& filePath,
                                                         int matchStart, int line, int lineCount,
                                                         const QString& matchedText, const QString& fileText);

private:
    // Which groups of one expression hold IDs and which hold text for a sub-
    // expression, found once per expression: looking them up by name costs a
    // string search per group and match, and the scan makes a million matches.
    struct GroupPlan
    {
        QList<int> idGroups;
        // The group number and the sub-expression's index, in name order.
        QList<std::pair<int, int>> subGroups;
    };
    GroupPlan planFor(const QStringList& groupNames) const;

    // Appends the match's IDs to ids. limitReached is set when a sub-
    // expression stopped at maxNesting levels.
    void collectIds(const QRegularExpressionMatch& match, const GroupPlan& plan, int base, int depth,
                    bool& limitReached, QList<IdMatch>& ids) const;
    static void collectGroupIds(const QRegularExpressionMatch& match, const GroupPlan& plan, int base,
                                QList<IdMatch>& ids);
    void collectSubExpressionIds(const QRegularExpressionMatch& match, const GroupPlan& plan, int base, int depth,
                                 bool& limitReached, QList<IdMatch>& ids) const;

    QRegularExpression m_idExpression;
    QMap<QString, QRegularExpression> m_namedExpressions;
    GroupPlan m_idPlan;
    // The named expressions in name order, each with its plan.
    QList<QRegularExpression> m_subExpressions;
    QList<GroupPlan> m_subPlans;
    IAbortCheck* m_abortCheck = nullptr;
};
