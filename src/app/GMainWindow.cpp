#include "app/GMainWindow.h"

GMainWindow::GMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
}

GMainWindow::~GMainWindow() = default;

QString GMainWindow::exporterName() const
{
    return QString();
}
