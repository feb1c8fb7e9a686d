#pragma once

#include <QProxyStyle>

// The application style on Windows 11 and later: the style in force at
// construction (a fresh instance of it, which the proxy owns), with the
// background fill of scroll-area viewports kept stable across polishing.
class FnwWindows11Style : public QProxyStyle
{
public:
    FnwWindows11Style();
    ~FnwWindows11Style() override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
};
