/*
 * Answers the inquiries by reading small system text files below m_root and picking single values
 * out of them. The overrides choose the file and the fallback, while the static parsers work on
 * the text or folder they are given and touch no member. Nothing is cached, so each call reads its
 * files again. A value that is not found travels up as an empty string or -1, and the override
 * turns it into a fallback where it has one.
 */
#include "core/SystemInquiryLinux.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSysInfo>

namespace {

// QSysInfo answers "unknown" where it found nothing.
QString known(const QString& text)
{
    return text == QLatin1String("unknown") ? QString() : text;
}

// Removes one matching pair of quotes; a value without such a pair comes back unchanged. As in a
// shell, text in single quotes is literal, while in double quotes a backslash gives way to the
// character after it: "a\"b" becomes a"b.
QString unquoted(const QString& value)
{
    if (value.size() < 2)
        return value;
    const QChar quote = value.front();
    if ((quote != QLatin1Char('"') && quote != QLatin1Char('\'')) || value.back() != quote)
        return value;
    const QString inner = value.mid(1, value.size() - 2);
    if (quote == QLatin1Char('\''))
        return inner;
    QString result;
    result.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // Skips the backslash so that the next character is taken as it stands, even another
        // backslash. One at the very end has nothing to protect and is kept.
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
            ++i;
        result.append(inner.at(i));
    }
    return result;
}

// "key<TAB>: value" lines of /proc files; the key is trimmed.
bool splitProcLine(const QString& line, QString* key, QString* value)
{
    // The first colon splits the line, so a value may contain colons itself.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    *key = line.left(colon).trimmed();
    *value = line.mid(colon + 1).trimmed();
    return true;
}

} // namespace

// The root is kept with a trailing slash because the readers append relative paths directly:
// "/tmp/tree" becomes "/tmp/tree/".
SystemInquiryLinux::SystemInquiryLinux(const QString& root)
    : m_root(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))
{
}

QByteArray SystemInquiryLinux::readRootFile(const QString& relativePath) const
{
    QFile file(m_root + relativePath);
    // A file that cannot be opened looks the same as an empty one; the parsers find no value in
    // either.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString SystemInquiryLinux::osReleaseValue(const QString& field) const
{
    // os-release(5): /etc/os-release, else /usr/lib/os-release.
    QByteArray text = readRootFile(QStringLiteral("etc/os-release"));
    // The second file replaces the first as a whole. A field merely missing from the first is not
    // looked up in the second; the caller's own fallback covers it.
    if (text.isEmpty())
        text = readRootFile(QStringLiteral("usr/lib/os-release"));
    return osReleaseField(text, field);
}

QString SystemInquiryLinux::osName() const
{
    QString name = osReleaseValue(QStringLiteral("NAME"));
    if (name.isEmpty())
        name = known(QSysInfo::productType());
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

QString SystemInquiryLinux::osType() const
{
    return QStringLiteral("Linux");
}

QString SystemInquiryLinux::osVersion() const
{
    QString version = osReleaseValue(QStringLiteral("VERSION_ID"));
    if (version.isEmpty())
        version = known(QSysInfo::productVersion());
    if (version.isEmpty())
        version = QSysInfo::kernelVersion();
    return version;
}

QString SystemInquiryLinux::osMainVersion() const
{
    const QString version = osVersion();
    // Without a dot, indexOf gives -1 and left(-1) returns the whole string: "22.04" gives "22",
    // "12" stays "12".
    return version.left(version.indexOf(QLatin1Char('.')));
}

int SystemInquiryLinux::systemMemory() const
{
    const qint64 kilobytes = memTotalKilobytes(readRootFile(QStringLiteral("proc/meminfo")));
    return kilobytes < 0 ? 0 : roundedMemoryMegabytes(kilobytes);
}

QString SystemInquiryLinux::cpuName() const
{
    return cpuModelName(readRootFile(QStringLiteral("proc/cpuinfo")));
}

QString SystemInquiryLinux::formFactor() const
{
    return formFactorOf(m_root + QStringLiteral("sys/class/power_supply"));
}

QString SystemInquiryLinux::osReleaseField(const QByteArray& text, const QString& field)
{
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The whole key must match, so NAME does not pick up PRETTY_NAME. The first match wins.
        if (equals <= 0 || line.left(equals) != field)
            continue;
        return unquoted(line.mid(equals + 1));
    }
    return QString();
}

qint64 SystemInquiryLinux::memTotalKilobytes(const QByteArray& meminfo)
{
    const QList<QByteArray> lines = meminfo.split('\n');
    for (const QByteArray& rawLine : lines) {
        QString key;
        QString value;
        if (!splitProcLine(QString::fromUtf8(rawLine), &key, &value) || key != QLatin1String("MemTotal"))
            continue;
        // The value reads "16384000 kB".
        bool ok = false;
        // Takes the part before the first space, as toLongLong would reject the unit.
        const qint64 kilobytes = value.section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
        // A MemTotal line with an unreadable number ends the search with -1, which systemMemory()
        // reports as 0.
        return ok ? kilobytes : -1;
    }
    return -1;
}

QString SystemInquiryLinux::cpuModelName(const QByteArray& cpuinfo)
{
    const QList<QByteArray> lines = cpuinfo.split('\n');
    for (const QByteArray& rawLine : lines) {
        QString key;
        QString value;
        if (splitProcLine(QString::fromUtf8(rawLine), &key, &value) && key == QLatin1String("model name"))
            return value;
    }
    return QString();
}

QString SystemInquiryLinux::formFactorOf(const QString& powerSupplyFolder)
{
    const QDir folder(powerSupplyFolder);
    if (!folder.exists() || !folder.isReadable())
        return QStringLiteral("unknown");
    // An unreadable type does not end the search, since a later supply may still prove to be a
    // battery. It only rules out the answer "desktop" at the end.
    bool unreadable = false;
    const QStringList supplies = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& supply : supplies) {
        QFile typeFile(folder.filePath(supply + QStringLiteral("/type")));
        if (!typeFile.open(QIODevice::ReadOnly)) {
            unreadable = true;
            continue;
        }
        // Trimmed because the file's text ends in a line break.
        if (QString::fromUtf8(typeFile.readAll()).trimmed() == QLatin1String("Battery"))
            return QStringLiteral("laptop");
    }
    // A readable folder without any supplies counts as a desktop.
    return unreadable ? QStringLiteral("unknown") : QStringLiteral("desktop");
}
