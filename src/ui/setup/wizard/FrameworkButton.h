#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QEvent;
class QPropertyAnimation;
class QShowEvent;
class QToolButton;
class QVBoxLayout;

// A large button that offers one framework, or the toggle of a group of
// related frameworks whose variant buttons slide open below it. The widget
// owns its buttons and animation; it is owned by the page that shows it. An
// id that neither table knows shows the id itself as caption, without icon.
// GUI thread only.
class FrameworkButton : public QWidget
{
    Q_OBJECT

public:
    FrameworkButton(QWidget* parent, const QString& id);

    QString frameworkId() const { return m_frameworkId; }
    QToolButton* button() const { return m_button; }
    // Null unless the id names a group.
    QWidget* variants() const { return m_variants; }
    QPropertyAnimation* animation() const { return m_animation; }

    // Caption, icon resource and variant label of a framework id; empty for
    // an unknown id.
    static QStringList frameworkInfo(const QString& id);
    // Caption, icon resource, then the variant ids; empty for a non-group.
    static QStringList groupInfo(const QString& id);

signals:
    void frameworkSelected(const QString& name);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Widens the button where a caption line is wider than it at the font
    // in force, so no caption is cut.
    void fitCaption();
    void createMainButton(const QString& id, bool isGroup);
    void addVariant(const QString& framework);
    void setExpanded(bool checked);

    QString m_frameworkId;
    QToolButton* m_button = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_variants = nullptr;
    QVBoxLayout* m_variantsLayout = nullptr;
    QPropertyAnimation* m_animation = nullptr;
};
