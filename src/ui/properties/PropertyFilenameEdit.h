#pragma once

#include "property/PropertyValues.h"
#include "ui/properties/PropertyEditT.h"

#include <QPointer>

class GSimpleFilePathEdit;
class PropertyDescriptionFilename;
class QWidget;

// A path field with a chooser (a file name to save to, or a folder) that
// writes at every keystroke and remembers its last folder under "last_" and
// the field name.
class PropertyFilenameEdit : public PropertyEditT<PropertyFilename, GFileName>
{
    Q_OBJECT

public:
    PropertyFilenameEdit(QWidget* parent, PropertyDescriptionFilename* description, GProject* project);
    ~PropertyFilenameEdit() override;

    QWidget* editorWidget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<GSimpleFilePathEdit> m_pathEdit;
};
