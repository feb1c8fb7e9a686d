#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The layout of the "!ptf-" text form: header line, indentation, separators,
// the "=" between a key and its value, bare or quoted strings. Appends to an
// output array it does not own; each container's layout is fixed when it is
// opened, so nothing written is revisited. The caller keeps the calls
// balanced (every begin has its end) and writes exactly one value per key or
// item.
class PropertyTextSink
{
public:
    enum class Layout { Inline = 0, MultiLine = 1 };

    explicit PropertyTextSink(QByteArray* output);

    // appVersion is left out when empty.
    void writeHeader(const QString& documentType, int formatVersion, int schema, const QString& appVersion);
    void beginRootObject();
    // Closes the root object and ends the document with a line feed.
    void endRootObject();

    void writeKey(const QString& key);
    // Starts a list item, which has no key.
    void beginItem();
    void beginObject(Layout layout, const QString& typeName = QString());
    void beginList(Layout layout);
    void endObject();
    void endList();

    // True is the key alone; false is "=false".
    void writeBool(bool value);
    // 17 significant digits for double, 8 for float.
    void writeNumber(double value);
    void writeNumber(float value);
    // The text's UTF-8 bytes as they are.
    void writeRaw(const QString& text);
    // Bare when that reads back unchanged, else quoted with escapes.
    void writeString(const QString& text);

    // Whether writeString quotes the text.
    static bool needsQuotes(const QString& text);

private:
    struct Level {
        Layout layout;
        int count;
        bool hasTypeName;
    };

    void beginEntry();
    void writePendingEquals();
    void indent(int levels);
    void endContainer(char bracket);

    QByteArray* m_output;
    bool m_pendingEquals = false;
    QList<Level> m_levels;
};
