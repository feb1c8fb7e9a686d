#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

class QCoreApplication;

// The language the user interface speaks, chosen once at start, and the
// translators of Qt, the framework and the program for it. GUI thread only.
class UiLanguage
{
public:
    // Created on first use, kept until the process ends.
    static UiLanguage* instance();

    // The program uses instance(); separate objects exist for tests.
    UiLanguage();
    ~UiLanguage();

    UiLanguage(const UiLanguage&) = delete;
    UiLanguage& operator=(const UiLanguage&) = delete;

    // Chooses the language from the application's arguments, the setting and
    // the system, then loads and installs the Qt, framework and program
    // translators in that order, so the program's texts win. A missing
    // translation file is skipped silently.
    void install(QCoreApplication* application);

    // As stored: after install with "_" for every "-" (pt_BR).
    QString language() const { return m_language; }

    // "help.html" becomes "help.<language>.html" when that file exists;
    // otherwise the path comes back unchanged. The path needs an extension.
    QString localizedFilePath(const QString& path) const;

    // The first argument starting with "--language=" decides, even with an
    // empty code; else the setting "uiLanguage" (a GUI application) or "en";
    // else the system language. Codes are taken unchanged.
    QString chooseLanguage(const QStringList& arguments, bool guiApplication) const;

    // The first of the system's UI languages that starts with an available
    // code, "zh-Hans"/"zh-Hant" read as zh-CN/zh-TW; "en" when none does.
    QString systemLanguage() const;
    static QString systemLanguage(const QStringList& systemUiLanguages);

    // The built-in languages in order of preference.
    static QStringList builtInLanguages();
    // Those whose ":/translations/<code>.qm" exists, order kept.
    static QStringList availableLanguages();

private:
    void loadTranslator(QTranslator& translator, const QString& pattern);

    QLocale m_locale;
    QTranslator m_frameworkTranslator;
    QTranslator m_applicationTranslator;
    QTranslator m_qtTranslator;
    QCoreApplication* m_application = nullptr;
    QString m_language;
};
