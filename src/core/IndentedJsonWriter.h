#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QStringView>

#include <vector>

// Writes a JSON document straight into a QByteArray, in exactly the bytes
// that QJsonDocument::toJson(QJsonDocument::Indented) gives for the same
// document: four blanks per level, ": " behind a key, each member and
// element on a line of its own, a line end behind the document, and Qt's
// string escapes and number forms. It saves building a QJsonObject only to
// serialise it, which for a large request costs more than the request.
//
// The caller writes an object's members in the order QJsonObject keeps them,
// by ascending key; the writer does not reorder. Calls must nest: one
// top-level object or array, and in an object a key() before each value.
// A plain value class; any thread.
class IndentedJsonWriter
{
public:
    // reserve: the expected size in bytes, to spare the regrowth.
    explicit IndentedJsonWriter(qsizetype reserve = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    void key(QLatin1String name);
    void key(QStringView name);

    void value(QLatin1String text);
    void value(QStringView text);
    // Written as QJsonValue writes an integer.
    void value(qint64 number);
    void value(int number) { value(qint64(number)); }
    // Written as QJsonValue writes a double: the shortest form that reads
    // back exactly; "null" for infinities and NaN.
    void value(double number);
    void value(bool flag);
    // A literal would otherwise go out as true.
    void value(const char*) = delete;
    void nullValue();

    // The document, complete once the top-level value is closed; the writer
    // starts over empty.
    QByteArray take();

private:
    // Where the next bytes go, with room for at least bytes of them; end
    // them with commit().
    char* room(qsizetype bytes);
    void commit(const char* end) { m_used = end - m_out.constData(); }
    // The separator and indentation before a value or key; room must hold
    // prefixSize() bytes.
    qsizetype prefixSize() const { return 2 + 4 * qsizetype(m_empty.size()); }
    char* prefix(char* cursor);
    void open(char bracket);
    void close(char bracket);
    void text(const char* begin, const char* end);
    void text(const char16_t* begin, const char16_t* end);
    void raw(const QByteArray& bytes);

    // Sized ahead of what is written, so appending is a copy, not a call
    // into QByteArray; m_used bytes of it are the document.
    QByteArray m_out;
    qsizetype m_used = 0;
    // Per open container: whether it has no member or element yet.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
};
