/*
 * Holds validation messages as cheap handles on shared, reference-counted data, and judges lists
 * of them. Copies share the message, the buttons and the cached ignore answer, so a button added
 * through one copy shows in the others; the last copy to go releases the buttons. Info and warning
 * states are made with ignore buttons and can be ignored through their target's list or the global
 * one, whereas errors never can. The list functions at the end build on type and isIgnored.
 */
#include "widgets/validating/GValidationState.h"

#include "core/GGlobalIgnoreList.h"
#include "widgets/validating/GValidateButtonIgnoreFile.h"
#include "widgets/validating/GValidateButtonIgnoreGlobal.h"

#include <QAtomicInt>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace {

// 0 means that there is no answer yet, so new data starts uncomputed.
enum IgnoredCache { NotComputed = 0, Ignored = 1, NotIgnored = 2 };

} // namespace

// The count starts at 1 for the state that creates the data. The target is a bare pointer, so it
// must be alive when isIgnored first reads it.
struct GValidationState::Data {
    QAtomicInt ref{1};
    int type;
    QString message;
    QString id;
    QList<QObject*> buttons;
    QObject* target;
    int ignoredCache = NotComputed;
};

GValidationState::GValidationState(int type, const QString& id, QObject* target, const QString& message)
    : d(new Data)
{
    d->type = type;
    d->message = message;
    d->id = id;
    d->target = target;
}

GValidationState::GValidationState(const GValidationState& other)
    : d(other.d)
{
    d->ref.ref();
}

GValidationState& GValidationState::operator=(const GValidationState& other)
{
    if (other.d == d)
        return *this;
    other.d->ref.ref();
    Data* old = d;
    d = other.d;
    if (!old->ref.deref()) {
        // deleteLater, because the last state may go while one of its buttons is still inside
        // exec, which needs the button alive until it returns.
        for (QObject* button : std::as_const(old->buttons))
            button->deleteLater();
        delete old;
    }
    return *this;
}

GValidationState::~GValidationState()
{
    if (d->ref.deref())
        return;
    for (QObject* button : std::as_const(d->buttons))
        button->deleteLater();
    delete d;
}

int GValidationState::type() const
{
    return d->type;
}

QString GValidationState::message() const
{
    return d->message;
}

QString GValidationState::id() const
{
    return d->id;
}

QObject* GValidationState::target() const
{
    return d->target;
}

bool GValidationState::hasButtons() const
{
    return !d->buttons.isEmpty();
}

QList<QObject*> GValidationState::buttons() const
{
    return d->buttons;
}

GValidationState GValidationState::addButton(QObject* button)
{
    d->buttons.append(button);
    return *this;
}

GValidationState GValidationState::withIgnoreGlobalButton()
{
    return addButton(new GValidateButtonIgnoreGlobal(d->id));
}

GValidationState GValidationState::withIgnoreFileButton(QObject* target)
{
    if (!target)
        return *this;
    return addButton(new GValidateButtonIgnoreFile(target, d->id));
}

bool GValidationState::isIgnored() const
{
    if (d->type == Error)
        return false;
    // The answer is worked out once per data block and kept: a later change to either ignore list
    // does not reach a state that has already answered.
    if (d->ignoredCache != NotComputed)
        return d->ignoredCache == Ignored;
    if (d->target && d->target->property("ignoredWarnings").toStringList().contains(d->id)) {
        d->ignoredCache = Ignored;
        return true;
    }
    if (GGlobalIgnoreList::instance()->isIgnored(d->id)) {
        d->ignoredCache = Ignored;
        return true;
    }
    d->ignoredCache = NotIgnored;
    return false;
}

GValidationState GValidationState::error(const QString& message)
{
    return GValidationState(Error, QString(), nullptr, message);
}

GValidationStateList GValidationState::errorList(const QString& message)
{
    return {error(message)};
}

GValidationState GValidationState::info(const QString& id, QObject* target, const QString& message)
{
    GValidationState state(Info, id, target, message);
    // The returned copies can be dropped, since the buttons sit in the shared data. A null target
    // gets just the global button.
    state.withIgnoreGlobalButton();
    state.withIgnoreFileButton(target);
    return state;
}

GValidationStateList GValidationState::infoList(const QString& id, const QString& message)
{
    return {info(id, nullptr, message)};
}

GValidationState GValidationState::warning(const QString& id, QObject* target, const QString& message)
{
    GValidationState state(Warning, id, target, message);
    state.withIgnoreGlobalButton();
    state.withIgnoreFileButton(target);
    return state;
}

GValidationStateList GValidationState::warningList(const QString& id, const QString& message)
{
    return {warning(id, nullptr, message)};
}

bool isValid(const GValidationStateList& list)
{
    // An empty list is valid, and so is one with warnings alone.
    for (const GValidationState& state : list) {
        if (state.type() == GValidationState::Error)
            return false;
    }
    return true;
}

bool hasUnignoredWarnings(const GValidationStateList& list)
{
    for (const GValidationState& state : list) {
        const int type = state.type();
        if ((type == GValidationState::Info || type == GValidationState::Warning) && !state.isIgnored())
            return true;
    }
    return false;
}

bool hasUnignoredButtons(const GValidationStateList& list)
{
    for (const GValidationState& state : list) {
        // An error to which a button was added counts too, as isIgnored is false for errors.
        if (state.hasButtons() && !state.isIgnored())
            return true;
    }
    return false;
}

bool isNonEmptyAndNoneIgnored(const GValidationStateList& list)
{
    for (const GValidationState& state : list) {
        // One ignored state is enough for false; a lone error gives true, and an empty list false.
        if (state.isIgnored())
            return false;
    }
    return !list.isEmpty();
}
