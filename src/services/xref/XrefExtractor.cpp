/*
 * Turns one source file into a list of translation ID references. The constructor works out which
 * group numbers of each expression matter; loadFileAndAddReferences then turns away unsuitable
 * files and hands the decoded text to scanContent, which runs the ID expression over it. For each
 * match, collectIds and collectSubExpressionIds call each other to descend through nested
 * expressions. They append to one list and pass a base offset down, so positions found in a
 * fragment still refer to the whole text. Scanning changes no member.
 */
#include "services/xref/XrefExtractor.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/GLogStream.h"
#include "core/IAbortCheck.h"

#include <QFileInfo>

namespace {

const char* const logCategory = "XrefExtractor::loadFileAndAddReferences";

// Group names that hold IDs: the framework's placeholders become id1, id2...
bool isIdGroupName(const QString& name)
{
    // A function-local static is initialised once, thread-safely; matching a
    // shared const expression from several threads is allowed.
    static const QRegularExpression idGroupName(QStringLiteral("^id\\d+$"));
    // The anchors demand the whole name: "id12" passes, "id" and "id1a" do not.
    return idGroupName.match(name).hasMatch();
}

} // namespace

XrefExtractor::XrefExtractor(const QRegularExpression& idExpression,
                             const QMap<QString, QRegularExpression>& namedExpressions, IAbortCheck* abortCheck)
    : m_idExpression(idExpression)
    , m_namedExpressions(namedExpressions)
    , m_abortCheck(abortCheck)
{
    // The map is walked in key order, the same order in which planFor numbers its entries, so an
    // index stored in a plan picks the right element of m_subExpressions and m_subPlans. All three
    // must keep this order.
    for (const QRegularExpression& expression : namedExpressions)
        m_subExpressions << expression;
    m_idPlan = planFor(idExpression.namedCaptureGroups());
    for (const QRegularExpression& expression : std::as_const(m_subExpressions))
        m_subPlans << planFor(expression.namedCaptureGroups());
}

// namedCaptureGroups lists names by group number, with an empty string for an unnamed group. Given
// the names "", "id1", "args" and a single named expression "args", idGroups becomes [1] and
// subGroups [(2, 0)]. A group called "id1" that also has a named expression lands in both lists.
// Reads m_namedExpressions, so that member must be set before the first call.
XrefExtractor::GroupPlan XrefExtractor::planFor(const QStringList& groupNames) const
{
    GroupPlan plan;
    // Entry 0 stands for the whole match and has no name.
    for (int group = 1; group < groupNames.size(); ++group) {
        if (!groupNames.at(group).isEmpty() && isIdGroupName(groupNames.at(group)))
            plan.idGroups << group;
    }
    // A name given to several groups stands for the first of them, as a
    // lookup by name would find it.
    int index = 0;
    for (auto entry = m_namedExpressions.cbegin(); entry != m_namedExpressions.cend(); ++entry, ++index) {
        const qsizetype group = groupNames.indexOf(entry.key());
        // Rejects -1, for a name this expression lacks, and 0, where an empty key would find the
        // whole match.
        if (group > 0)
            plan.subGroups.append({int(group), index});
    }
    return plan;
}

QList<Xreference> XrefExtractor::loadFileAndAddReferences(const QString& filePath) const
{
    // Asked once per file and before any disk access, so after an abort the remaining files of a
    // run cost next to nothing, while a file already being scanned is finished.
    if (m_abortCheck && m_abortCheck->abortRequested() != 0)
        return {};
    // A missing file reports size 0 and passes here; reading it is what fails. A file of exactly
    // maxFileSize is still scanned.
    if (QFileInfo(filePath).size() > maxFileSize) {
        G_LOG_CAT(GLogLevels::Warning, logCategory) << "source file too large, skipping:" << filePath;
        return {};
    }
    QString text;
    try {
        text = QString::fromUtf8(FileTools::readFile(filePath, true));
    } catch (const Error& error) {
        G_LOG_CAT(GLogLevels::Warning, logCategory) << error.toString();
        return {};
    }
    // UTF-16 files and other binaries decode with NULs; matching them finds only noise.
    if (text.contains(QChar(0))) {
        G_LOG_CAT(GLogLevels::Warning, logCategory) << "source file contains binary data, skipping:" << filePath;
        return {};
    }
    return scanContent(filePath, text);
}

// Walks the matches once, keeping a running newline count so that the text is not counted again
// from its start for each match. With matches at 10 and 50, the second step counts only the
// newlines in positions 10 to 49. A match that yields no ID leaves no reference.
QList<Xreference> XrefExtractor::scanContent(const QString& filePath, const QString& text) const
{
    QList<Xreference> references;
    QList<IdMatch> ids;
    bool limitReached = false;
    int linesBefore = 0;
    qsizetype counted = 0;
    QRegularExpressionMatchIterator it = m_idExpression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The list is reused between matches and the collectors only append, so it has to be
        // emptied here.
        ids.clear();
        collectIds(match, m_idPlan, 0, 0, limitReached, ids);
        const int start = int(match.capturedStart());
        // Matches come in text order, so the line count before them only grows.
        linesBefore += int(QStringView(text).mid(counted, start - counted).count(QLatin1Char('\n')));
        counted = start;
        if (ids.isEmpty())
            continue;
        const QString matched = match.captured();
        // A match containing two newlines spans three lines.
        const int lineCount = int(matched.count(QLatin1Char('\n'))) + 1;
        for (const IdMatch& id : std::as_const(ids))
            references.append(Xreference(filePath, start, linesBefore + 1, lineCount, matched, id.id, id.offset));
    }
    // The flag gathers over all matches, so a file gets at most one such warning.
    if (limitReached) {
        G_LOG_CAT(GLogLevels::Warning, logCategory)
            << "sub-expressions nest deeper than" << maxNesting << "levels, deeper IDs skipped:" << filePath;
    }
    return references;
}

// Builds the plan from the match's own expression on each call, so it also accepts matches of
// expressions other than m_idExpression. Reaching the nesting limit is not reported to the caller.
QList<IdMatch> XrefExtractor::extractIds(const QRegularExpressionMatch& match, int base) const
{
    bool limitReached = false;
    QList<IdMatch> ids;
    collectIds(match, planFor(match.regularExpression().namedCaptureGroups()), base, 0, limitReached, ids);
    return ids;
}

QList<IdMatch> XrefExtractor::extractGroupIds(const QRegularExpressionMatch& match, int base) const
{
    QList<IdMatch> ids;
    collectGroupIds(match, planFor(match.regularExpression().namedCaptureGroups()), base, ids);
    return ids;
}

QList<IdMatch> XrefExtractor::extractSubExpressionIds(const QRegularExpressionMatch& match, int base) const
{
    bool limitReached = false;
    QList<IdMatch> ids;
    collectSubExpressionIds(match, planFor(match.regularExpression().namedCaptureGroups()), base, 0, limitReached,
                            ids);
    return ids;
}

void XrefExtractor::collectIds(const QRegularExpressionMatch& match, const GroupPlan& plan, int base, int depth,
                               bool& limitReached, QList<IdMatch>& ids) const
{
    collectGroupIds(match, plan, base, ids);
    collectSubExpressionIds(match, plan, base, depth, limitReached, ids);
}

void XrefExtractor::collectGroupIds(const QRegularExpressionMatch& match, const GroupPlan& plan, int base,
                                    QList<IdMatch>& ids)
{
    for (const int group : plan.idGroups) {
        // Asked for the length first: a group that took no part or caught
        // nothing costs no string.
        if (match.capturedLength(group) > 0)
            ids.append({match.captured(group), base + int(match.capturedStart(group))});
    }
}

// Runs each sub-expression over the text its group captured and hands the new matches back to
// collectIds, one level deeper. Depth starts at 0, so levels 0 to 15 may run sub-expressions and
// level 16 only checks whether something was left out.
void XrefExtractor::collectSubExpressionIds(const QRegularExpressionMatch& match, const GroupPlan& plan, int base,
                                            int depth, bool& limitReached, QList<IdMatch>& ids) const
{
    if (depth >= maxNesting) {
        // Only a sub-expression that would run again counts as cut short.
        for (const auto& [group, index] : plan.subGroups) {
            Q_UNUSED(index);
            if (match.capturedStart(group) >= 0)
                limitReached = true;
        }
        return;
    }
    for (const auto& [group, index] : plan.subGroups) {
        // An empty capture still counts; a group that took no part does not.
        if (match.capturedStart(group) < 0)
            continue;
        // Shifts the origin to the captured fragment: with base 100 and a group starting at 5,
        // subBase is 105, and an ID at 3 inside the fragment gets offset 108.
        const int subBase = base + int(match.capturedStart(group));
        const QString subText = match.captured(group);
        // The fragment is the whole subject here, so "^" and "$" in a sub-expression refer to its
        // ends and a lookbehind cannot see the text before it.
        QRegularExpressionMatchIterator it = m_subExpressions.at(index).globalMatch(subText);
        while (it.hasNext())
            collectIds(it.next(), m_subPlans.at(index), subBase, depth + 1, limitReached, ids);
    }
}

// Does no searching: it turns IDs already found into one reference each, in the same order, all
// sharing the position and text of the match they came from.
QList<Xreference> XrefExtractor::scanContentAndAddReferences(const QList<IdMatch>& ids, const QString& filePath,
                                                             int matchStart, int line, int lineCount,
                                                             const QString& matchedText, const QString&)
{
    QList<Xreference> references;
    references.reserve(ids.size());
    for (const IdMatch& id : ids)
        references.append(Xreference(filePath, matchStart, line, lineCount, matchedText, id.id, id.offset));
    return references;
}
