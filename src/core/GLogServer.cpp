/*
 * Decides which log lines pass and writes those that do. A statement's source text is first
 * reduced to a category; isEnabled looks that up in the per-category masks, and write later
 * formats the finished text into one prefixed line for standard error and the optional log file.
 * Qt's own messages take the same path through logMessageHandler. The global level mask is defined
 * here but tested by neither isEnabled nor write, so callers have to apply it beforehand.
 */
#include "core/GLogServer.h"

#include "core/GLogStream.h"

#include <QFile>
#include <QMutexLocker>

#include <cstdlib>

std::atomic<int> GLogLevels::s_levelMask{GLogLevels::AllLevels};

namespace {

// Set while the function-local static lives, so late log statements during
// static destruction find no server instead of a destroyed one.
std::atomic<bool> s_serverAlive{false};

} // namespace

GLogServer* GLogServer::instance()
{
    // After destruction the flag, not the object, is consulted, so callers must be ready for null.
    static GLogServer server;
    return s_serverAlive.load() ? &server : nullptr;
}

GLogServer::GLogServer()
{
    m_clock.start();
    const QString path = QString::fromUtf8(qgetenv("FNW_LOG_FILE"));
    if (!path.isEmpty())
        openLogFile(path);
    s_serverAlive.store(true);
}

GLogServer::~GLogServer()
{
    // Cleared first, so that instance() already returns null while the handler is reset and the
    // file closed.
    s_serverAlive.store(false);
    qInstallMessageHandler(nullptr);
    closeLogFile();
}

void GLogServer::openLogFile(const QString& path)
{
    // The mode "w+" empties an existing file, so a log survives only until the same path is opened
    // again.
    m_logFile = std::fopen(QFile::encodeName(path).constData(), "w+");
    if (m_logFile)
        std::setvbuf(m_logFile, nullptr, _IONBF, 0);
}

void GLogServer::closeLogFile()
{
    if (m_logFile) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
}

void GLogServer::setLogFile(const QString& path)
{
    closeLogFile();
    if (!path.isEmpty())
        openLogFile(path);
}

QString GLogServer::categoryFromSignature(const QString& source)
{
    // A null source becomes an empty string that is not null.
    if (source.isNull())
        return QString(QLatin1String(""));
    const qsizetype paren = source.indexOf(QLatin1Char('('));
    if (paren < 0)
        return source;
    QString head = source.left(paren);
    // Drops the return type and qualifiers, then keeps the last two scopes: "static int
    // N::A::b(int)" becomes "N::A::b" and finally "A::b".
    head = head.mid(head.lastIndexOf(QLatin1Char(' ')) + 1);
    const QStringList parts = head.split(QStringLiteral("::"));
    if (parts.size() >= 2)
        return parts.at(parts.size() - 2) + QStringLiteral("::") + parts.last();
    return head;
}

QString GLogServer::levelName(int level)
{
    switch (level) {
    case Debug: return QStringLiteral("DEBG");
    case Warning: return QStringLiteral("WARN");
    case Critical: return QStringLiteral("CRIT");
    case Fatal: return QStringLiteral("FATAL");
    case Function: return QStringLiteral("FUNC");
    case Info: return QStringLiteral("INFO");
    default: return QString(QLatin1String(""));
    }
}

bool GLogServer::isEnabled(const QString& categorySource, int level)
{
    QMutexLocker locker(&m_lock);
    const QString category = categoryFromSignature(categorySource);
    m_knownCategories.insert(category);
    if (level == Fatal)
        return true;

    // The most specific stored prefix decides: a/b/c, a/b, a; X::y, X.
    QString key = category;
    // Shortens the key at its last separator until a mask is found. "a/b/c" tries itself, "a/b",
    // then "a"; a mask of 0 on "a/b" silences it without looking at "a".
    for (;;) {
        const auto it = m_categoryLevels.constFind(key);
        if (it != m_categoryLevels.constEnd())
            return (level & it.value()) != 0;
        const qsizetype cut = qMax(key.lastIndexOf(QLatin1Char('/')), key.lastIndexOf(QStringLiteral("::")));
        if (cut <= 0)
            break;
        key.truncate(cut);
    }
    // The entry "/" serves as the default for categories that matched nothing above.
    const auto root = m_categoryLevels.constFind(QStringLiteral("/"));
    if (root != m_categoryLevels.constEnd())
        return (level & root.value()) != 0;
    return true;
}

void GLogServer::write(const QString& categorySource, int level, const QString& text)
{
    if (m_ignoredMessages.contains(text.trimmed()))
        return;

    QString category = categoryFromSignature(categorySource);
    // Keeps the tail, where the method name stands: at width 32, a category of 40 characters
    // becomes "..." plus its last 29.
    if (category.size() > m_categoryWidth)
        category = QStringLiteral("...") + category.right(qMax(0, m_categoryWidth - 3));

    const QString seconds = QString::number(double(m_clock.elapsed()) / 1000.0, 'f', 3);
    const QString prefix = QStringLiteral("%1 | %2 | %3")
                               .arg(levelName(level), seconds.rightJustified(7, QLatin1Char(' ')),
                                    category.leftJustified(m_categoryWidth, QLatin1Char(' ')));
    QString body = text;
    // Repeats the prefix on continuation lines, so each still shows level, time and category; " +
    // " in place of " | " marks them.
    body.replace(QLatin1Char('\n'), QLatin1Char('\n') + prefix + QStringLiteral(" + "));
    const QString line = QStringLiteral("%1 | %2\n").arg(prefix, body);

    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
    std::fflush(stderr);
    if (m_logFile) {
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), m_logFile);
        std::fflush(m_logFile);
    }
    if (level == Fatal)
        std::abort();
}

void GLogServer::setLevel(const QString& category, int mask)
{
    QMutexLocker locker(&m_lock);
    m_categoryLevels.insert(category, mask);
}

int GLogServer::categoryLevel(const QString& category)
{
    QMutexLocker locker(&m_lock);
    return m_categoryLevels.value(category, AllLevels);
}

QStringList GLogServer::knownCategories()
{
    QMutexLocker locker(&m_lock);
    return QStringList(m_knownCategories.cbegin(), m_knownCategories.cend());
}

void GLogServer::addIgnoredMessage(const QString& text)
{
    // Stored as given but compared with trimmed text in write, so the entry must have no outer
    // whitespace.
    m_ignoredMessages.insert(text);
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    int level = 0;
    switch (type) {
    case QtDebugMsg: level = GLogServer::Debug; break;
    case QtWarningMsg: level = GLogServer::Warning; break;
    case QtCriticalMsg: level = GLogServer::Critical; break;
    case QtFatalMsg: level = GLogServer::Fatal; break;
    case QtInfoMsg: level = GLogServer::Info; break;
    default: return;
    }
    const char* source = context.file ? context.file : context.category;
    const QString categorySource = source ? QString::fromUtf8(source) : QString();
    // Passed as const char*, since a QString would be logged in quotes.
    G_LOG_CAT(level, categorySource) << message.toUtf8().constData();
}
