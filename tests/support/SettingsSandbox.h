#pragma once

#include "app/GSettingsBase.h"

#include <QSettings>
#include <QTemporaryDir>

#include <initializer_list>

// Points every settings store of the process at a fresh temporary folder and
// puts the store's process-wide switches back to normal, before and after.
// Make one before the first store object of a test: the user's real settings
// must never be read or written.
class SettingsSandbox
{
public:
    SettingsSandbox()
    {
        reset();
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("xdg")).toUtf8());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, m_dir.filePath(QStringLiteral("user")));
            QSettings::setPath(format, QSettings::SystemScope, m_dir.filePath(QStringLiteral("system")));
        }
    }
    ~SettingsSandbox() { reset(); }

    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    static void reset()
    {
        GSettingsBase::setInMemoryMode(false);
        GSettingsBase::setSettingsFile(QString());
    }

    QTemporaryDir m_dir;
};
