#pragma once

#include "serialization/PropertyFileSource.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

class QXmlStreamReader;

// A PropertyFileSource over a stream reader that stands on the start of the
// element to read, which becomes current and open. The walk reads forward
// only, so the element and all it holds are read once, in document order,
// and no document tree is ever built: a large project file costs the size of
// its property tree, not several times the file's.
//
// Reads what PropertyFileSourceXmlDom over the document loadXmlDocument
// builds would read: text is that of text and CDATA nodes, entity references
// left unresolved give nothing, elements deeper than maxXmlDepth are refused.
// Throws Error with the reader's message when the XML is malformed; the
// reader is not owned and must outlive the source.
class PropertyFileSourceXmlStream : public PropertyFileSource
{
public:
    explicit PropertyFileSourceXmlStream(QXmlStreamReader* reader);

    QString tagName() const override;
    bool hasAttribute(const QString& name) const override;
    QString attribute(const QString& name) const override;
    Attributes attributes() const override;
    QString readText() override;
    bool enterNextChild() override;
    void leaveElement() override;

private:
    struct OpenElement {
        QString tagName;
        QXmlStreamAttributes attributes;
    };

    void open();
    QString sharedTagName(QStringView name);
    void readToken();
    // Reads to the end of the current element and closes it; text, when
    // given, collects the text of the element and its descendants.
    void closeCurrent(QString* text);
    [[noreturn]] void failTooDeep();
    [[noreturn]] void fail();

    QXmlStreamReader* m_reader;
    QList<OpenElement> m_openElements;
    static constexpr qsizetype maxSharedTagNames = 64;
    QList<QString> m_tagNames;
};
