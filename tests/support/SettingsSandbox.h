#pragma once

#include "core/GSettingsBase.h"

#include <QSettings>
#include <QTemporaryDir>

#include <initializer_list>

// Points every settings store of the process at a fresh temporary folder and
// puts the store's process-wide switches back to normal, before and after.
// Make one before the first store object of a test: the user's real settings
// must never be read or written. Sandboxes nest: when one goes, the stores
// point at the one around it again, so nothing later writes into a removed
// folder (which would bring it back and leave it behind).
class SettingsSandbox
{
public:
    SettingsSandbox()
        : m_outer(innermost())
    {
        reset();
        apply();
        innermost() = this;
    }
    ~SettingsSandbox()
    {
        reset();
        innermost() = m_outer;
        if (m_outer)
            m_outer->apply();
    }
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    static SettingsSandbox*& innermost()
    {
        static SettingsSandbox* sandbox = nullptr;
        return sandbox;
    }

    void apply() const
    {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("xdg")).toUtf8());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, m_dir.filePath(QStringLiteral("user")));
            QSettings::setPath(format, QSettings::SystemScope, m_dir.filePath(QStringLiteral("system")));
        }
    }

    static void reset()
    {
        GSettingsBase::setInMemoryMode(false);
        GSettingsBase::setSettingsFile(QString());
    }

    SettingsSandbox* const m_outer;
    QTemporaryDir m_dir;
};
