#pragma once

#include <QListWidget>
#include <QString>

// A list that paints a placeholder text, centred, while it has no item.
class CustomListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit CustomListWidget(QWidget* parent);

    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return m_placeholderText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholderText;
};
