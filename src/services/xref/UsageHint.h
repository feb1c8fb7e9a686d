#pragma once

#include <QMetaObject>
#include <QWidget>

#include <functional>

class QPaintDevice;

class QLabel;
class QToolButton;

// A large, dimmed text with an optional button under it, for a view that has
// nothing to show yet; the button leads to what would fill it.
class UsageHint : public QWidget
{
public:
    explicit UsageHint(QWidget* parent);
    ~UsageHint() override;

    void setText(const QString& text);
    // Only the latest action runs; it ends with the context object.
    void setButton(const QString& iconName, const QString& text, QObject* context, std::function<void()> action);
    void hideButton();

    QLabel* label() const { return m_label; }
    QToolButton* button() const { return m_button; }

private:
    QLabel* m_label;
    QToolButton* m_button;
    QMetaObject::Connection m_buttonConnection;
};

// Paints a dimmed hint into the whole device (an empty view's viewport) in
// the application font at 1.4 times its point size, with the Qt::Alignment
// flags given. Callers paint it only when the view has no rows.
void paintEmptyViewHint(QPaintDevice* viewport, const QString& text, int alignment);
