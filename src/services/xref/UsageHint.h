#pragma once

#include <QMetaObject>
#include <QWidget>

#include <functional>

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
