#pragma once

#include "serialization/PropertyTextSource.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

// PropertyTextSource over a document held in memory. It keeps a detached copy
// of the bytes that is never reallocated, so quoted strings are unescaped in
// place and every view stays valid while the source lives. Nothing of the
// body is parsed before it is asked for.
//
// Errors read "project file error: %1 (at %2)", %2 being the path of keys
// (list items add none), the line and the 1-based byte column; they are Error
// with an empty file name and line -1. One reader, one thread.
class PropertyTextSourceBuffer : public PropertyTextSource
{
    Q_DECLARE_TR_FUNCTIONS(PropertyTextSourceBuffer)

public:
    explicit PropertyTextSourceBuffer(const QByteArray& bytes);
    ~PropertyTextSourceBuffer() override;

    // Must come first. False (no error) when the bytes are no text-form
    // document; the source is then not used further. True leaves the source
    // before the root value with the header's fields set; throws Error for a
    // malformed header or a format above 1.
    bool readHeader(QByteArrayView& documentType, int& formatVersion, int& schema, QByteArrayView& appVersion);

    bool next() override;
    QByteArrayView key() const override { return m_key; }
    Kind kind() const override { return m_kind; }
    QByteArrayView value() const override { return m_value; }
    QByteArrayView typeName() override;
    void enter() override;
    void leave() override;
    void skipValue() override;
    [[noreturn]] void error(const QString& message) override;

    // The root level and 511 containers: bounds the recursion of the reading
    // visitors, and leaves room for the deepest tree the writer may write.
    static constexpr int MaxLevels = 512;

    struct Level {
        enum Kind { Root = 0, Object = 1, List = 2 };
        int kind = Root;
        bool finished = false;
        QByteArrayView key;
    };

private:
    char byteAt(int index) const { return index < m_size ? m_data[index] : '\0'; }
    bool atEnd() const { return m_position >= m_size; }
    void newLine(int lineFeedIndex);
    void skipBlanks();
    // Spaces, tabs, CR and LF, counting lines.
    void skipWhiteSpace();
    QByteArrayView scanName();
    QByteArrayView scanBare();
    QByteArrayView readName();
    QByteArrayView readBare();
    void readValue();
    QByteArrayView readQuoted();
    void skipQuoted();
    void skipToContainerEnd(bool insideObject);
    void clearEntry();
    int headerNumber(QByteArrayView text, const QString& field);
    QString positionText() const;

    QByteArray m_bytes;
    char* m_data = nullptr;
    int m_size = 0;
    int m_position = 0;
    int m_line = 1;
    int m_lineStart = 0;
    bool m_rootSeen = false;
    QList<Level> m_levels;

    QByteArrayView m_key;
    Kind m_kind = Kind::Scalar;
    QByteArrayView m_value;
    QByteArrayView m_typeName;
    bool m_typeNameLooked = false;
    // The current value is a container that was neither entered nor skipped,
    // so the position stands just inside it.
    bool m_containerPending = false;
};
