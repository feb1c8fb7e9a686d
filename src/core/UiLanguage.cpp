/*
 * Picks the interface language once at start, installs the matching translators and finds
 * localized variants of files. install() has to run before localizedFilePath(), because it sets
 * the language code that the path is built from. The choice goes from the command line to the
 * stored setting to the system's languages, and ends at English.
 */
#include "core/UiLanguage.h"

#include "core/GSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

namespace {

// Resource names use an underscore where language codes have a hyphen: "pt-BR" becomes "pt_BR".
QString resourceCode(QString code)
{
    return code.replace(QLatin1Char('-'), QLatin1Char('_'));
}

} // namespace

UiLanguage* UiLanguage::instance()
{
    // Never deleted: the translators stay installed until the process ends.
    static UiLanguage* const language = new UiLanguage;
    return language;
}

UiLanguage::UiLanguage() = default;

UiLanguage::~UiLanguage() = default;

void UiLanguage::install(QCoreApplication* application)
{
    m_application = application;
    // The language must be settled before the first loadTranslator() call, which puts it into the
    // file name.
    m_language = chooseLanguage(application->arguments(),
                                qobject_cast<QGuiApplication*>(application) != nullptr);
    // Qt consults the translator installed last first.
    loadTranslator(m_qtTranslator, QStringLiteral(":/fnw_translations/qt_%1.qm"));
    // Loaded after Qt's own texts and before the application's, so the application's translation
    // wins where several have the same entry.
    loadTranslator(m_frameworkTranslator, QStringLiteral(":/fnw_translations/%1.qm"));
    loadTranslator(m_applicationTranslator, QStringLiteral(":/translations/%1.qm"));
}

void UiLanguage::loadTranslator(QTranslator& translator, const QString& pattern)
{
    // This changes the member itself, so after install() localizedFilePath() also works with the
    // underscore form.
    m_language = resourceCode(m_language);
    if (translator.load(pattern.arg(m_language)))
        m_application->installTranslator(&translator);
}

QString UiLanguage::localizedFilePath(const QString& path) const
{
    // The code goes before the last extension: with "de", "guide.html" becomes "guide.de.html" if
    // that file exists, otherwise the given path is returned.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    const QString localized = path.left(dot) + QLatin1Char('.') + m_language + path.mid(dot);
    return QFile::exists(localized) ? localized : path;
}

QString UiLanguage::chooseLanguage(const QStringList& arguments, bool guiApplication) const
{
    const QString option = QStringLiteral("--language=");
    for (const QString& argument : arguments) {
        if (argument.startsWith(option))
            return argument.mid(option.size());
    }
    // Without a GUI application the settings are not read and the code is "en", so the system's
    // languages count only for a GUI application with no language stored.
    QString code = guiApplication ? GSettings().uiLanguage() : QStringLiteral("en");
    if (code.isEmpty())
        code = systemLanguage();
    return code;
}

QString UiLanguage::systemLanguage() const
{
    return systemLanguage(m_locale.uiLanguages());
}

QString UiLanguage::systemLanguage(const QStringList& systemUiLanguages)
{
    const QStringList available = availableLanguages();
    // The system's order of preference decides, not the order of the available list. Script codes
    // are mapped first, as "zh-Hans-CN" does not start with "zh-CN".
    for (QString code : systemUiLanguages) {
        if (code.startsWith(QLatin1String("zh-Hans")))
            code = QStringLiteral("zh-CN");
        else if (code.startsWith(QLatin1String("zh-Hant")))
            code = QStringLiteral("zh-TW");
        for (const QString& candidate : available) {
            // A prefix is enough, so "de-AT" finds "de", but "pt-PT" does not find "pt-BR" and the
            // next system language is tried.
            if (code.startsWith(candidate))
                return candidate;
        }
    }
    return QStringLiteral("en");
}

QStringList UiLanguage::builtInLanguages()
{
    return {QStringLiteral("en"), QStringLiteral("zh-CN"), QStringLiteral("zh-TW"), QStringLiteral("de"),
            QStringLiteral("es"), QStringLiteral("fr"),    QStringLiteral("it"),    QStringLiteral("ja"),
            QStringLiteral("ko"), QStringLiteral("nl"),    QStringLiteral("pl"),    QStringLiteral("pt-BR")};
}

QStringList UiLanguage::availableLanguages()
{
    QStringList available;
    const QStringList builtIn = builtInLanguages();
    for (const QString& code : builtIn) {
        // A language counts as available only if its application translation is among the
        // resources.
        if (QFile::exists(QStringLiteral(":/translations/%1.qm").arg(resourceCode(code))))
            available.append(code);
    }
    return available;
}
