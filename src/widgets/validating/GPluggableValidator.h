#pragma once

#include "widgets/validating/GValidationState.h"

#include <QList>

class QObject;

// One validation rule added to a widget at run time.
template <typename T>
class GPluggableValidatorCallbackBase
{
public:
    virtual ~GPluggableValidatorCallbackBase() = default;
    // The source is the widget being validated; a rule may ignore it.
    virtual GValidationStateList validate(QObject* source, const T& value) = 0;
};

// A rule that is a member function of an owner object. The owner is not
// owned: it must outlive the widget the rule is added to.
template <typename T, typename W>
class GPluggableValidatorCallback : public GPluggableValidatorCallbackBase<T>
{
public:
    using Method = GValidationStateList (W::*)(QObject* source, const T& value);

    GPluggableValidatorCallback(Method method, W* owner)
        : m_method(method)
        , m_owner(owner)
    {
    }

    GValidationStateList validate(QObject* source, const T& value) override
    {
        return (m_owner->*m_method)(source, value);
    }

private:
    Method m_method;
    W* m_owner;
};

// The mix-in of widgets that take validation rules at run time. The rules
// live as long as the widget; there is no removal. GUI thread only.
template <typename T>
class GPluggableValidator
{
public:
    GPluggableValidator() = default;
    GPluggableValidator(const GPluggableValidator&) = delete;
    GPluggableValidator& operator=(const GPluggableValidator&) = delete;
    virtual ~GPluggableValidator() { qDeleteAll(m_callbacks); }

    template <typename W>
    void addCallback(W* owner, typename GPluggableValidatorCallback<T, W>::Method method)
    {
        m_callbacks.append(new GPluggableValidatorCallback<T, W>(method, owner));
    }

    // Every rule's states, in the order the rules were added; empty without
    // rules.
    GValidationStateList validate(QObject* source, const T& value) const
    {
        GValidationStateList result;
        for (GPluggableValidatorCallbackBase<T>* callback : m_callbacks)
            result += callback->validate(source, value);
        return result;
    }

private:
    QList<GPluggableValidatorCallbackBase<T>*> m_callbacks;
};
