#pragma once

#include <QWidget>

// A plain widget that paints the background its style sheet gives it (a bare
// QWidget subclass draws none).
class GStyleableWidget : public QWidget
{
public:
    GStyleableWidget(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GStyleableWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
