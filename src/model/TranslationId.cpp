/*
 * Writes tree paths as IDs, and packs name, plural ID and context into one segment and back.
 * buildTranslationId joins the segments as they are, so any escaping must already be in them.
 * Inside a part "|" and "@" are escaped, which lets splitIdSegment find the marks by a plain
 * search.
 */
#include "model/TranslationId.h"

#include "model/IFrameworkInfo.h"
#include "model/ModelConstants.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"

#include <algorithm>

namespace {

const QString& pluralMark()
{
    static const QString mark = QStringLiteral(" | ");
    return mark;
}

const QString& contextMark()
{
    static const QString mark = QStringLiteral(" @");
    return mark;
}

QString escapePart(QString part)
{
    // Most IDs hold none of the three: no pattern run for them.
    const bool plain = std::none_of(part.cbegin(), part.cend(), [](QChar c) {
        return c == QLatin1Char('\\') || c == QLatin1Char('|') || c == QLatin1Char('@');
    });
    if (plain)
        return part;
    // The first backslash is literal and \1 is the capture, so "a|b" becomes "a\|b".
    return part.replace(ModelConstants::idSegmentEscapePattern(), QStringLiteral("\\\\1"));
}

QString unescapePart(QString part)
{
    if (!part.contains(QLatin1Char('\\')))
        return part;
    return part.replace(ModelConstants::idSegmentUnescapePattern(), QStringLiteral("\\1"));
}

} // namespace

QString buildTranslationId(const Project* project, const QStringList& treePath, int mode)
{
    // Mode 3 is settled first: with no package or one it acts as mode 1, otherwise as mode 0.
    if (mode == 3)
        mode = project->translationPackages()->count() < 2 ? 1 : 0;
    const IFrameworkInfo* framework = project->frameworkInfo();
    QString result;
    QString separator;
    QStringList path = treePath;
    if (path.isEmpty())
        return result;
    const QString package = path.takeFirst();
    // In the other modes result and separator stay empty, so the ID does not begin with a
    // separator.
    if (mode == 0) {
        result = package;
        separator = QStringLiteral(":");
    }
    if (framework->fileMode() == 1) {
        if (path.isEmpty())
            return result;
        // Taken off in mode 2 as well, where it is not written; otherwise it would be joined as a
        // key segment.
        const QString file = path.takeFirst();
        if (mode != 2) {
            result += separator + file;
            separator = framework->namespaceDelimiter();
        }
    }
    // With file mode 1, namespace delimiter ":" and delimiter ".", the path app, main, menu, open
    // gives "app:main:menu.open" in mode 0, "main:menu.open" in mode 1 and "menu.open" in mode 2.
    if (!path.isEmpty())
        result += separator + path.join(framework->delimiter());
    return result;
}

QString joinIdSegment(const QString& name, const QString& pluralId, const QString& context)
{
    QString segment = escapePart(name);
    if (!pluralId.isEmpty())
        segment += pluralMark() + escapePart(pluralId);
    if (!context.isEmpty())
        segment += contextMark() + escapePart(context);
    return segment;
}

void splitIdSegment(const QString& segment, QString& name, QString& pluralId, QString& context)
{
    // The marks are searched before unescaping, as unescaping first would turn an escaped "|" in a
    // name into a mark. In "file | files @menu" they are at 4 and 12, so the plural ID is the 5
    // characters from 7.
    const qsizetype plural = segment.indexOf(pluralMark());
    const qsizetype contextAt = segment.indexOf(contextMark());
    if (plural >= 0 && contextAt >= 0) {
        name = unescapePart(segment.left(plural));
        const qsizetype pluralStart = plural + pluralMark().size();
        pluralId = unescapePart(segment.mid(pluralStart, contextAt - pluralStart));
        context = unescapePart(segment.mid(contextAt + contextMark().size()));
    } else if (plural >= 0) {
        name = unescapePart(segment.left(plural));
        pluralId = unescapePart(segment.mid(plural + pluralMark().size()));
    } else if (contextAt >= 0) {
        name = unescapePart(segment.left(contextAt));
        context = unescapePart(segment.mid(contextAt + contextMark().size()));
    } else {
        name = unescapePart(segment);
    }
}

bool idSegmentMayHavePluralId(const QString& segment)
{
    // True does not promise a plural ID: in "file | " the part after the mark is empty.
    return segment.contains(pluralMark());
}

QString stripIdSegmentSuffix(const QString& segment)
{
    // These start empty because splitIdSegment leaves parts it does not find untouched.
    QString name;
    QString pluralId;
    QString context;
    splitIdSegment(segment, name, pluralId, context);
    return joinIdSegment(name, pluralId, QString());
}
