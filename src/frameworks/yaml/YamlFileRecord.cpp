/*
 * Wraps one file's text with a parse of it that is made at most once, and maps between message IDs
 * and the entries of that parse. document() gives the parse, from the constructor, the pool or a
 * read on the spot, and the lookups go through it. base() settles which keys stand above the IDs;
 * findText() and texts() then add or strip those keys. Editing itself is handed to
 * YamlInPlaceWriter, whose runs piecesOver() turns into views.
 */
#include "frameworks/yaml/YamlFileRecord.h"

#include "frameworks/yaml/YamlInPlaceWriter.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Entry = YamlBlockDocument::Entry;

} // namespace

// m_read tests the member, not the parameter, which the move has already emptied; this relies on
// m_document being declared before m_read.
YamlFileRecord::YamlFileRecord(const QString& text, bool rails, const QString& format,
                               std::shared_ptr<const YamlBlockDocument> document)
    : m_text(text)
    , m_rails(rails)
    , m_format(format)
    , m_document(std::move(document))
    , m_read(m_document != nullptr)
{
}

void YamlFileRecord::readOnThePool()
{
    // The job holds its own copy of the text, so it does not depend on this record staying alive.
    m_reading = QtConcurrent::run([text = m_text]() -> std::shared_ptr<const YamlBlockDocument> {
        auto document = std::make_shared<YamlBlockDocument>();
        return document->read(text, YamlBlockDocument::KeysGivenTwice::LastWins) ? document : nullptr;
    });
}

const YamlBlockDocument* YamlFileRecord::document() const
{
    // result() blocks until the pool is done. m_read is set even when the read declined, so a null
    // document is remembered and not tried again.
    if (!m_read && m_reading.isValid()) {
        m_read = true;
        m_document = m_reading.result();
        m_reading = {};
    }
    if (!m_read) {
        m_read = true;
        auto document = std::make_shared<YamlBlockDocument>();
        if (document->read(m_text, YamlBlockDocument::KeysGivenTwice::LastWins))
            m_document = std::move(document);
    }
    return m_document.get();
}

std::optional<QStringList> YamlFileRecord::base() const
{
    const YamlBlockDocument* document = this->document();
    if (!document)
        return std::nullopt;
    // An empty list means the IDs start at the top level; nullopt means the file can't be used.
    if (!m_rails)
        return QStringList();
    const QStringList roots = document->rootKeys();
    if (roots.size() != 1)
        return std::nullopt;
    const Entry& locale = document->entries().at(document->find({roots.first()}));
    if (!locale.nested || locale.sequence)
        return std::nullopt;
    return QStringList{roots.first()};
}

std::optional<int> YamlFileRecord::findText(const QStringList& base, const QStringList& idPath) const
{
    // Dereferenced unchecked: call this only after base() gave a value.
    const YamlBlockDocument& document = *this->document();
    // In the flat and plain formats the keys' dots split an ID's segments,
    // so any grouping of the segments may be the file's keys.
    QList<QStringList> candidates;
    if (m_format == QLatin1String("nested")) {
        candidates << idPath;
    } else {
        const QStringList segments = m_format == QLatin1String("plain")
                                         ? (idPath.size() == 1 ? idPath.first().split(QLatin1Char('.')) : QStringList())
                                         : idPath;
        // The groupings double with each segment, so 12 segments already make 2^11 = 2048 lookups.
        if (segments.isEmpty() || segments.size() > 12)
            return std::nullopt;
        const int gaps = int(segments.size()) - 1;
        // A set bit joins the segments around its gap with a dot, a clear one starts a new key:
        // for a, b, c, mask 0 gives a / b / c, mask 1 gives a.b / c and mask 3 gives a.b.c.
        for (int mask = 0; mask < (1 << gaps); ++mask) {
            QStringList keys;
            QString current = segments.first();
            for (int gap = 0; gap < gaps; ++gap) {
                if (mask & (1 << gap)) {
                    current += QLatin1Char('.') + segments.at(gap + 1);
                } else {
                    keys << current;
                    current = segments.at(gap + 1);
                }
            }
            keys << current;
            candidates << keys;
        }
    }
    int found = -1;
    for (const QStringList& keys : std::as_const(candidates)) {
        const int index = document.find(base + keys);
        if (index < 0 || document.entries().at(index).nested)
            continue;
        // A second text that fits makes the ID ambiguous, so neither is picked.
        if (found >= 0)
            return std::nullopt;
        found = index;
    }
    return found;
}

QList<YamlFileRecord::Change> YamlFileRecord::texts() const
{
    QList<Change> result;
    const std::optional<QStringList> base = this->base();
    if (!base)
        return result;
    const YamlBlockDocument& document = *this->document();
    for (const int index : document.leaves()) {
        const Entry& entry = document.entries().at(index);
        // Dropping the base takes the locale off a Rails path: en / a / b becomes a / b.
        result.append({YamlBlockDocument::idPathOf(document.pathOf(entry).mid(base->size()), m_format), entry.text, false});
    }
    return result;
}

QList<QStringView> YamlFileRecord::piecesOver(const YamlFileRecord& before) const
{
    QList<QStringView> pieces;
    // Compared by address, so even an equal copy of before gets no pieces.
    if (m_editedFrom != &before || before.m_text.isNull())
        return pieces;
    pieces.reserve(m_runs.size());
    for (const Run& run : m_runs) {
        pieces << (run.oldStart >= 0 ? QStringView(before.m_text).mid(run.oldStart, run.length)
                                     : QStringView(m_text).mid(run.start, run.length));
    }
    return pieces;
}

std::shared_ptr<YamlFileRecord> YamlFileRecord::edited(const QList<Change>& changes) const
{
    return YamlInPlaceWriter::edited(*this, changes);
}
