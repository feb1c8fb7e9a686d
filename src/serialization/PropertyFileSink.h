#pragma once

#include <QString>

// The output of a property writer: a stream of nested elements with attributes
// and text. Every call but startElement works on the innermost open element,
// which the writer guarantees exists.
class PropertyFileSink
{
public:
    virtual ~PropertyFileSink() = default;

    // Opens a child of the innermost open element (the document element first).
    virtual void startElement(const QString& name) = 0;
    virtual void setAttribute(const QString& name, const QString& value) = 0;
    virtual void setAttribute(const QString& name, double value) = 0;
    virtual void setAttribute(const QString& name, float value) = 0;
    // A closed child element holding one text node.
    virtual void addTextElement(const QString& name, const QString& text) = 0;
    // Appends one text node; an empty text still gives a node.
    virtual void setText(const QString& text) = 0;
    virtual void endElement() = 0;
};
