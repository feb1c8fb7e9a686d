/*
 * Holds the data of a notice and the callables behind its buttons. Both Solution constructors end
 * in one std::function, so trigger runs a given action or a property change the same way.
 */
#include "services/help/GHelpItem.h"

#include <utility>

GHelpItem::Solution::Solution(const QString& label, std::function<void()> action)
    : m_label(label)
    , m_action(std::move(action))
{
}

GHelpItem::Solution::Solution(const QString& label, QObject* target, const QString& propertyName,
                              const QVariant& value)
    : m_label(label)
{
    // Copies of the solution may outlive the target, which the guarded pointer notices by turning
    // null. The name is converted once, because setProperty takes a C string.
    const QPointer<QObject> guarded(target);
    const QByteArray name = propertyName.toUtf8();
    m_action = [guarded, name, value] {
        if (guarded)
            guarded->setProperty(name.constData(), value);
    };
}

void GHelpItem::Solution::trigger() const
{
    // Calling an empty std::function would throw.
    if (m_action)
        m_action();
}

GHelpItem::GHelpItem(Type type, const QString& id, const QString& text, const QList<Solution>& solutions,
                     IgnoreAction ignoreAction)
    : m_type(type)
    , m_id(id)
    , m_text(text)
    , m_solutions(solutions)
    , m_ignoreAction(ignoreAction)
{
}

bool GHelpItem::isValid() const
{
    return !m_id.isEmpty() && !m_text.isEmpty();
}

QString GHelpItem::toString() const
{
    QString result;
    switch (m_type) {
    case Info:
        result = QStringLiteral("Info: ");
        break;
    case Warning:
        result = QStringLiteral("Warning: ");
        break;
    case Error:
        result = QStringLiteral("Error: ");
        break;
    }
    result += m_text;
    // Labels are appended after the replacement, so their markup stays.
    result.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    for (const Solution& solution : m_solutions)
        result += QStringLiteral("\n - Solution: ") + solution.label();
    return result;
}
