#pragma once

#include "support/TestSupport.h"

#include <QResource>
#include <QString>

// Makes the test translation files visible under ":/translations" and
// ":/fnw_translations" while it lives. The build compiles them into
// VX_UI_TRANSLATIONS_RCC (relative to the build folder).
class UiTranslationsFixture
{
public:
    UiTranslationsFixture()
        : m_registered(QResource::registerResource(path()))
    {
    }
    ~UiTranslationsFixture()
    {
        if (m_registered)
            QResource::unregisterResource(path());
    }
    bool registered() const { return m_registered; }

private:
    static QString path() { return TestSupport::buildPath(QStringLiteral(VX_UI_TRANSLATIONS_RCC)); }

    bool m_registered;
};
