#include "services/xref/XrefExtractor.h"

#include "app/FileTools.h"
#include "app/GLogStream.h"
#include "app/IAbortCheck.h"
#include "property/Error.h"

#include <QFileInfo>

namespace {

const char* const logCategory = "XrefExtractor::loadFileAndAddReferences";

// Group names that hold IDs: the framework's placeholders become id1, id2...
bool isIdGroupName(const QString& name)
{
    // A function-local static is initialised once, thread-safely; matching a
    // shared const expression from several threads is allowed.
    static const QRegularExpression idGroupName(QStringLiteral("^id\\d+$"));
    return idGroupName.match(name).hasMatch();
}

} // namespace

XrefExtractor::XrefExtractor(const QRegularExpression& idExpression,
                             const QMap<QString, QRegularExpression>& namedExpressions, IAbortCheck* abortCheck)
    : m_idExpression(idExpression)
    , m_namedExpressions(namedExpressions)
    , m_idGroupNames(idExpression.namedCaptureGroups())
    , m_abortCheck(abortCheck)
{
    for (auto it = namedExpressions.cbegin(); it != namedExpressions.cend(); ++it)
        m_subGroupNames.insert(it.key(), it.value().namedCaptureGroups());
}

QList<Xreference> XrefExtractor::loadFileAndAddReferences(const QString& filePath) const
{
    if (m_abortCheck && m_abortCheck->abortRequested() != 0)
        return {};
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

QList<Xreference> XrefExtractor::scanContent(const QString& filePath, const QString& text) const
{
    QList<Xreference> references;
    bool limitReached = false;
    int linesBefore = 0;
    qsizetype counted = 0;
    QRegularExpressionMatchIterator it = m_idExpression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QList<IdMatch> ids = extractIds(match, m_idGroupNames, 0, 0, limitReached);
        const int start = int(match.capturedStart());
        const QString matched = match.captured();
        // Matches come in text order, so the line count before them only grows.
        linesBefore += int(QStringView(text).mid(counted, start - counted).count(QLatin1Char('\n')));
        counted = start;
        if (ids.isEmpty())
            continue;
        const int lineCount = int(matched.count(QLatin1Char('\n'))) + 1;
        references.append(
            scanContentAndAddReferences(ids, filePath, start, linesBefore + 1, lineCount, matched, text));
    }
    if (limitReached) {
        G_LOG_CAT(GLogLevels::Warning, logCategory)
            << "sub-expressions nest deeper than" << maxNesting << "levels, deeper IDs skipped:" << filePath;
    }
    return references;
}

QList<IdMatch> XrefExtractor::extractIds(const QRegularExpressionMatch& match, int base) const
{
    bool limitReached = false;
    return extractIds(match, match.regularExpression().namedCaptureGroups(), base, 0, limitReached);
}

QList<IdMatch> XrefExtractor::extractIds(const QRegularExpressionMatch& match, const QStringList& groupNames,
                                         int base, int depth, bool& limitReached) const
{
    QList<IdMatch> ids = extractGroupIds(match, groupNames, base);
    ids.append(extractSubExpressionIds(match, groupNames, base, depth, limitReached));
    return ids;
}

QList<IdMatch> XrefExtractor::extractGroupIds(const QRegularExpressionMatch& match, int base) const
{
    return extractGroupIds(match, match.regularExpression().namedCaptureGroups(), base);
}

QList<IdMatch> XrefExtractor::extractGroupIds(const QRegularExpressionMatch& match, const QStringList& names, int base)
{
    QList<IdMatch> ids;
    for (int group = 1; group < names.size(); ++group) {
        if (names.at(group).isEmpty() || !isIdGroupName(names.at(group)))
            continue;
        const QString id = match.captured(group);
        if (!id.isEmpty())
            ids.append({id, base + int(match.capturedStart(group))});
    }
    return ids;
}

QList<IdMatch> XrefExtractor::extractSubExpressionIds(const QRegularExpressionMatch& match, int base) const
{
    bool limitReached = false;
    return extractSubExpressionIds(match, match.regularExpression().namedCaptureGroups(), base, 0, limitReached);
}

QList<IdMatch> XrefExtractor::extractSubExpressionIds(const QRegularExpressionMatch& match,
                                                      const QStringList& groupNames, int base, int depth,
                                                      bool& limitReached) const
{
    QList<IdMatch> ids;
    if (depth >= maxNesting) {
        // Only a sub-expression that would run again counts as cut short.
        for (auto entry = m_namedExpressions.constBegin(); entry != m_namedExpressions.constEnd(); ++entry)
            if (groupNames.contains(entry.key()) && match.capturedStart(entry.key()) >= 0)
                limitReached = true;
        return ids;
    }
    for (auto entry = m_namedExpressions.constBegin(); entry != m_namedExpressions.constEnd(); ++entry) {
        // An empty capture still counts; a group that took no part does not.
        if (!groupNames.contains(entry.key()) || match.capturedStart(entry.key()) < 0)
            continue;
        const int subBase = base + int(match.capturedStart(entry.key()));
        const QString subText = match.captured(entry.key());
        QRegularExpressionMatchIterator it = entry.value().globalMatch(subText);
        while (it.hasNext())
            ids.append(extractIds(it.next(), m_subGroupNames.value(entry.key()), subBase, depth + 1, limitReached));
    }
    return ids;
}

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
