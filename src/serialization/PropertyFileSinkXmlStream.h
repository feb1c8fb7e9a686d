#pragma once

#include "serialization/PropertyFileSink.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamWriter>

#include <memory>

// Writes the elements straight to UTF-8 bytes, exactly as saveXmlDocument
// writes the document that PropertyFileSinkXmlDom builds from the same calls
// (no attribute order given, no unformatted elements): the XML declaration,
// tab indentation, attributes sorted by name (a repeated name keeps its last
// value, numbers with QDomElement's digits), white-space-only text left out
// unless it is the only child of its element. No tree is built, so a large
// project file costs its bytes only.
//
// The document element can get extra attributes and a comment as its first
// child, as a writer adds them to the finished document. The output buffer is
// not owned and must outlive the sink; the bytes are complete after the
// document element ends. One sink per document.
class PropertyFileSinkXmlStream : public PropertyFileSink
{
public:
    explicit PropertyFileSinkXmlStream(QByteArray* output);
    // Writes the document to the device as it goes, so that the bytes are
    // never held whole (FileTools::StreamedAtomicWrite).
    explicit PropertyFileSinkXmlStream(QIODevice* output);
    ~PropertyFileSinkXmlStream() override;

    // For the document element, before it starts; these values win over the
    // writer's own attributes of the same name.
    void setRootAttribute(const QString& name, const QString& value);
    void setRootComment(const QString& comment);

    void startElement(const QString& name) override;
    void setAttribute(const QString& name, const QString& value) override;
    void setAttribute(const QString& name, double value) override;
    void setAttribute(const QString& name, float value) override;
    void addTextElement(const QString& name, const QString& text) override;
    void setText(const QString& text) override;
    void endElement() override;

private:
    struct OpenElement {
        QList<QPair<QString, QString>> attributes;
        bool started = false; // start tag and attributes written
        int children = 0;
        bool hasPendingText = false;
        QString pendingText; // the first child, while it may be the only one
    };

    // Writes the start tag of the innermost element once its attributes are
    // complete, that is before its first child.
    void writeStartTag(OpenElement& element);
    // A new child of the innermost element follows.
    void beforeChild();
    void writeText(const QString& text, bool onlyChild);
    // Throws for a character XML cannot hold: the stream writer would drop it
    // silently, and the file would not read back as the project is.
    void requireXmlCharacters(const QString& text) const;

    class LineCountingDevice;

    QByteArray* const m_output = nullptr;
    // Between the writer and a device: counts the lines written, for the
    // messages.
    std::unique_ptr<LineCountingDevice> m_device;
    QXmlStreamWriter m_writer;
    QList<QString> m_names;
    QList<OpenElement> m_open;
    QList<QPair<QString, QString>> m_rootAttributes;
    QString m_rootComment;
    bool m_hasRootComment = false;
    bool m_documentStarted = false;
};
