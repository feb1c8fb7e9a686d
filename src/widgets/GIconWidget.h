#pragma once

#include <QIcon>
#include <QWidget>

// Paints one icon scaled to the whole widget; nothing while the icon is null.
class GIconWidget : public QWidget
{
public:
    explicit GIconWidget(QWidget* parent);

    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
