#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>

class PropertyDescriptionVisitor;

// What can be dispatched to a PropertyDescriptionVisitor. Descriptions are
// deleted through PropertyDescription, never through this interface.
class PropertyDescriptionVisitorAcceptor
{
public:
    // Calls the visitor's overload for the concrete class.
    virtual void accept(PropertyDescriptionVisitor* visitor) = 0;

protected:
    ~PropertyDescriptionVisitorAcceptor() = default;
};

// What one field of a run-time struct is: the name under which the struct
// factory adds it, the label an editor shows, the editor's tool tip, and (in
// the subclasses) the kind of value and its default. Descriptions are plain
// objects outside the property tree; whoever creates one owns it, and it has
// to outlive every property and editor built from it.
class PropertyDescription : public PropertyDescriptionVisitorAcceptor
{
public:
    PropertyDescription(const QString& name, const QString& displayName, const QString& description);
    virtual ~PropertyDescription();

    QString name() const { return m_name; }
    QString displayName() const { return m_displayName; }
    QString description() const { return m_description; }

private:
    Q_DISABLE_COPY_MOVE(PropertyDescription)

    QString m_name;
    QString m_displayName;
    QString m_description;
};

// A description with a default value of type T. Only properties created after
// a change of the default see the new one.
template <typename T>
class PropertyDescriptionT : public PropertyDescription
{
public:
    PropertyDescriptionT(const QString& name, const QString& displayName, const QString& description,
                         const T& defaultValue)
        : PropertyDescription(name, displayName, description)
        , m_defaultValue(defaultValue)
    {
    }

    T defaultValue() const { return m_defaultValue; }
    virtual void setDefaultValue(T value) { m_defaultValue = value; }

private:
    T m_defaultValue;
};

// A numeric description with the bounds and the percent flag that the number
// editors read; the property made from it gets the default only.
template <typename T>
class PropertyDescriptionNumber : public PropertyDescriptionT<T>
{
public:
    PropertyDescriptionNumber(const QString& name, const QString& displayName, const QString& description,
                              T defaultValue = T(), T minimum = std::numeric_limits<T>::lowest(),
                              T maximum = std::numeric_limits<T>::max())
        : PropertyDescriptionT<T>(name, displayName, description, defaultValue)
        , m_minimum(minimum)
        , m_maximum(maximum)
    {
    }

    T minimum() const { return m_minimum; }
    T maximum() const { return m_maximum; }
    bool percent() const { return m_percent; }

    void setRange(T minimum, T maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void setPercent(bool percent) { m_percent = percent; }

private:
    T m_minimum;
    T m_maximum;
    bool m_percent = false;
};
