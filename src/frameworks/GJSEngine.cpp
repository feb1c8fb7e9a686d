#include "frameworks/GJSEngine.h"

#include "core/GLogServer.h"
#include "core/GLogStream.h"

#include <QJSValueIterator>
#include <QStringList>
#include <QUrl>

namespace {

// Evaluated in every new engine. Loader modules rely on both globals: the
// engine offers neither `global` nor `globalThis`.
const char s_scriptPrelude[] = R"(

    // In contrast to Node, QJsEngine does not provide a "global" variable.
    // In laravel-php.js we use "global" to install the Buffer module, which is used by php-parser.
    // (php-parser does not import Buffer because in Node it is available by default)
    global = this;

    // required by 'path'
    process = {
        platform: 'macOS'
    };

)";

// The engine reports the script of an error as a URL even when it was given a
// plain path; callers compare it with and show the path they passed in.
QString scriptFilePath(const QString& name)
{
    if (!name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return name;
    const QUrl url(name);
    return url.isLocalFile() ? url.toLocalFile() : name;
}

} // namespace

GJSEngine::GJSEngine(QObject* parent)
    : QJSEngine(parent)
{
    installExtensions(QJSEngine::ConsoleExtension);

    QStringList stackTrace;
    const QJSValue result = evaluate(QString::fromUtf8(s_scriptPrelude), QStringLiteral("GJsEngine.cpp"), 1, &stackTrace);
    if (!stackTrace.isEmpty()) {
        G_LOG_CAT(GLogServer::Fatal, "GJSEngine")
            << result.toString() + QLatin1Char('\n') + stackTrace.join(QLatin1Char('\n'));
    }
}

GJSEngine::~GJSEngine() = default;

bool GJSEngine::extractError(const QJSValue& value, QString& message, QString& fileName, int& lineNumber)
{
    // The pending error must be taken before value is touched: reading a
    // property of value runs script code, which would drop it.
    QJSValue error;
    if (hasError())
        error = catchError();
    else if (value.isError() || isErrorObject(value))
        error = value;
    else
        return false;

    // An error the engine raised itself ("Could not open module") has both
    // properties, but undefined; "undefined:0" would only mislead.
    const QJSValue file = error.property(QStringLiteral("fileName"));
    if (!file.isUndefined())
        fileName = scriptFilePath(file.toString());
    const QJSValue line = error.property(QStringLiteral("lineNumber"));
    if (!line.isUndefined())
        lineNumber = line.toInt();

    message = error.toString();
    return true;
}

bool GJSEngine::isErrorObject(const QJSValue& value) const
{
    if (value.isError())
        return true;
    for (QJSValue proto = value.prototype(); proto.isObject(); proto = proto.prototype()) {
        const QJSValue constructor = proto.property(QStringLiteral("constructor"));
        if (constructor.property(QStringLiteral("name")).toString() == QLatin1String("Error"))
            return true;
    }
    return false;
}

void GJSEngine::logError(const QJSValue& value, const QString& context)
{
    QString message;
    QString fileName;
    int lineNumber = -1;
    if (!extractError(value, message, fileName, lineNumber))
        return;
    G_LOG_CAT(GLogServer::Fatal, "GJSEngine")
        << QStringLiteral("%1: %2 (%3:%4)").arg(context, message, fileName, QString::number(lineNumber));
}

void GJSEngine::printChildProps(const QJSValue& value)
{
    // Test the switches once: the log server locks on every query.
    const QString category = QString::fromUtf8(Q_FUNC_INFO);
    GLogServer* log = GLogServer::instance();
    if (!GLogServer::levelPasses(GLogServer::Debug) || !log || !log->isEnabled(category, GLogServer::Warning))
        return;
    QJSValueIterator it(value);
    while (it.hasNext()) {
        it.next();
        log->write(category, GLogServer::Debug,
                   QStringLiteral("\"%1\": \"%2\"").arg(it.name(), it.value().toString()));
    }
}

QString GJSEngine::stringify(const QJSValue& value)
{
    QJSValue jsonStringify = evaluate(QStringLiteral("JSON.stringify"));
    return jsonStringify.call({value}).toString();
}
