#include "formats/XmlLoaderSupport.h"

#include "app/FileTools.h"
#include "frameworks/FileFormat.h"
#include "frameworks/FrameworkInfo.h"
#include "model/VerbaError.h"

#include <QDomDocument>
#include <QJSEngine>

namespace XmlLoaderSupport {

void parseBuiltinDefinition(FrameworkInfo& framework, const QString& definitionText)
{
    QJSEngine engine;
    engine.evaluate(definitionText, QString(), 1);
    framework.parseInfo(engine.globalObject().property(QStringLiteral("info")), QStringLiteral("internal"));
}

void readXmlFile(const QString& path, QDomDocument& document, XmlAttributeOrder& attributeOrder)
{
    const QByteArray bytes = FileTools::readFile(path, true);
    attributeOrder.clear();
    QString message;
    int line = 0;
    if (!loadXmlDocument(document, bytes, &attributeOrder, &message, &line))
        throw VerbaError(9, message, path, line);
}

QStringList idPath(const QString& id, const QString& delimiter, bool split)
{
    if (!split)
        return QStringList{id};
    return id.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

bool splitsIds(const FrameworkInfo& framework, const QString& formatName)
{
    if (formatName.isEmpty())
        return true;
    const FileFormat* format = framework.fileFormat(formatName);
    return format && format->splitJoinKeys();
}

} // namespace XmlLoaderSupport
