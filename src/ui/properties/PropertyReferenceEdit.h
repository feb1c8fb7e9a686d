#pragma once

#include "property/PropertyReference.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>
#include <QSharedPointer>

#include <memory>

class PropertyDescriptionPreset;
class PropertyDescriptionReference;
class PropertyPreset;
class PropertyPresetCollection;
class PropertyStructEdit;
class QComboBox;
class QFrame;
class QWidget;

// Chooses a named preset of the project's collection, or "(custom settings)":
// private copies edited in place below the combo box. A named preset's data
// is shown read-only. The combo box items are the names at construction;
// choices are resolved against the collection's current order. Throws the
// collection's ErrorDoesNotExist from the constructor when the project has no
// collection of the preset type.
class PropertyReferenceEdit : public PropertyEditT<PropertyReference, QSharedPointer<PropertyPreset>>
{
    Q_OBJECT

public:
    PropertyReferenceEdit(QWidget* parent, PropertyDescriptionReference* description, GProject* project);
    ~PropertyReferenceEdit() override;

    QWidget* editorWidget() const override;
    // Unnamed presets count as one value whatever they hold.
    bool valuesEqual() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

    QComboBox* comboBox() const;
    PropertyStructEdit* structEdit() const { return m_structEdit.get(); }

private:
    void choose(int index);
    void customize();

    QPointer<QFrame> m_frame;
    QPointer<QComboBox> m_comboBox;
    std::unique_ptr<PropertyStructEdit> m_structEdit;
    PropertyDescriptionPreset* m_presetDescription;
    PropertyPresetCollection* m_presetCollection;
};
