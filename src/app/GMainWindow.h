#pragma once

#include <QMainWindow>
#include <QString>

// The framework's base of a window that shows one document.
class GMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit GMainWindow(QWidget* parent = nullptr);
    ~GMainWindow() override;

    // The name web addresses carry as their "exporter" item; empty here, the
    // document window names its project's framework.
    virtual QString exporterName() const;
};
