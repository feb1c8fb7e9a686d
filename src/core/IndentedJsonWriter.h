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

    // The document so far; complete once the top-level value is closed.
    const QByteArray& data() const { return m_out; }
    QByteArray take();

private:
    void beginValue();
    void open(char bracket);
    void close(char bracket);
    void indent();

    QByteArray m_out;
    // Per open container: whether it has no member or element yet.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
};
