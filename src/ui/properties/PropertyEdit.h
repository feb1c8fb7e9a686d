#pragma once

#include "property/Observer.h"

#include <QList>
#include <QObject>
#include <QString>

class GProject;
class Property;
class PropertyDescription;
class QWidget;

// Binds one editing widget to one field of the structs edited together: it
// holds one property per struct, shows their common value, "multiple values"
// or nothing, follows their changes and refreshes the widget once per pass of
// the event loop. Owns neither the properties, the description nor the
// project; the owner keeps the editor (it has no Qt parent) and the widget
// belongs to the parent widget the concrete editor was given. A listed
// property that is destroyed is dropped from the list. GUI thread only.
class PropertyEdit : public QObject, public Observer
{
    Q_OBJECT

public:
    PropertyEdit(PropertyDescription* description, GProject* project);
    ~PropertyEdit() override;

    // Observes the new properties instead of the old ones and refreshes at once.
    virtual void setProperties(QList<Property*> properties);
    // Null once the widget is gone.
    virtual QWidget* editorWidget() const = 0;
    // True for an empty list.
    virtual bool valuesEqual() const = 0;
    virtual void showNoValue() = 0;
    virtual void showMultipleValues() = 0;
    virtual void showValue() = 0;
    // Picks one of the three display operations and clears updatePending.
    virtual void updateEditor();

    // The description text becomes the widget's tool tip when there is one.
    void updateToolTip();

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

    const QList<Property*>& properties() const { return m_properties; }
    PropertyDescription* description() const { return m_description; }
    GProject* project() const { return m_project; }
    bool updatePending() const { return m_updatePending; }
    QString multipleValuesText() const { return m_multipleValuesText; }

protected:
    [[noreturn]] static void throwTypeConflict();
    // "'<display name>' change": the text of every command an editor pushes.
    QString undoText() const;

    GProject* m_project;
    QList<Property*> m_properties;
    PropertyDescription* m_description;
    bool m_updatePending = false;
    QString m_multipleValuesText;
};
