#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMetaType>
#include <QString>

class QObject;

// The outcome of checking one value: a severity, a message for the user, the
// id under which the user may dismiss it, an optional target that records
// per-file dismissals (its string-list property "ignoredWarnings"), and the
// validate buttons the popup offers for it.
//
// A handle to a shared block: copies share everything, and nothing is ever
// copied on write, so a button added or an ignore outcome found through one
// handle shows through all of them. The block owns its buttons and deletes
// them with deleteLater when the last handle goes, so a button whose click is
// still being handled survives until control is back in the event loop. The
// target is not owned: keep it alive as long as the state and its buttons.
// GUI thread only.
class GValidationState
{
    Q_DECLARE_TR_FUNCTIONS(GValidationState)

public:
    // A higher value is the more severe one.
    enum Type { Info = 1, Warning = 2, Error = 3 };

    GValidationState(int type, const QString& id, QObject* target, const QString& message);
    GValidationState(const GValidationState& other);
    GValidationState& operator=(const GValidationState& other);
    virtual ~GValidationState();

    int type() const;
    virtual QString message() const;
    QString id() const;
    QObject* target() const;

    bool hasButtons() const;
    QList<QObject*> buttons() const;
    // The block takes the button over; the result is another handle of it.
    GValidationState addButton(QObject* button);
    GValidationState withIgnoreGlobalButton();
    // Adds nothing for a null target.
    GValidationState withIgnoreFileButton(QObject* target);

    // Errors never are. For notes and warnings the answer is found once per
    // block and kept: a state seen as not ignored stays so after its id is
    // ignored, so widgets build new states when an ignore list changes.
    bool isIgnored() const;

    // Errors carry no id and no buttons.
    static GValidationState error(const QString& message);
    static QList<GValidationState> errorList(const QString& message);
    // "Ignore always", then "Ignore in file" when there is a target.
    static GValidationState info(const QString& id, QObject* target, const QString& message);
    static QList<GValidationState> infoList(const QString& id, const QString& message);
    static GValidationState warning(const QString& id, QObject* target, const QString& message);
    static QList<GValidationState> warningList(const QString& id, const QString& message);

private:
    struct Data;
    Data* d;
};

using GValidationStateList = QList<GValidationState>;

Q_DECLARE_METATYPE(GValidationStateList)

// True when no state is an error; an empty list is valid.
bool isValid(const GValidationStateList& list);
// Some note or warning is not ignored.
bool hasUnignoredWarnings(const GValidationStateList& list);
// Some state with buttons is not ignored.
bool hasUnignoredButtons(const GValidationStateList& list);
// Not empty, and no state is ignored.
bool isNonEmptyAndNoneIgnored(const GValidationStateList& list);
