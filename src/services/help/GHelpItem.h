#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

// One notice of the help zone: severity, id, HTML text, solution buttons and
// the way the user may dismiss it. A plain value; copies share nothing but
// what the solutions' callables hold. Items are never compared: the id alone
// decides what is ignored, tracked and reported.
class GHelpItem
{
public:
    enum Type : qint32 { Info = 0, Warning = 1, Error = 2 };
    enum IgnoreAction : qint32 {
        IgnoreGlobally = 0,
        IgnoreGloballyOrInProject = 1,
        IgnoreGloballyOrRemindMeLater = 2,
    };

    // One button. Always has an action.
    class Solution
    {
    public:
        Solution(const QString& label, std::function<void()> action);
        // Sets the dynamic property of the target to the value when run; does
        // nothing once the target is gone.
        Solution(const QString& label, QObject* target, const QString& propertyName, const QVariant& value);

        QString label() const { return m_label; }
        void trigger() const;

    private:
        QString m_label;
        std::function<void()> m_action;
    };

    GHelpItem() = default;
    GHelpItem(Type type, const QString& id, const QString& text, const QList<Solution>& solutions,
              IgnoreAction ignoreAction);

    Type type() const { return m_type; }
    const QString& id() const { return m_id; }
    const QString& text() const { return m_text; }
    const QList<Solution>& solutions() const { return m_solutions; }
    IgnoreAction ignoreAction() const { return m_ignoreAction; }

    // Set on items that came from outside the program (the web feed): their
    // links are content, not commands, and go only to the content door of
    // the link dispatcher. False for the program's own items.
    bool isRemote() const { return m_remote; }
    void setRemote(bool remote) { m_remote = remote; }

    // Both id and text are set.
    bool isValid() const;
    // "Warning: text" with "<br/>" as line breaks, then one
    // "\n - Solution: label" per solution.
    QString toString() const;

private:
    Type m_type = Info;
    QString m_id;
    QString m_text;
    QList<Solution> m_solutions;
    IgnoreAction m_ignoreAction = IgnoreGloballyOrInProject;
    bool m_remote = false;
};

Q_DECLARE_METATYPE(GHelpItem)
Q_DECLARE_METATYPE(QList<GHelpItem>)
