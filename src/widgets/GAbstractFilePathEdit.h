#pragma once

#include "property/GFileName.h"

#include <QWidget>

// The base of every one-line input for a file or folder path with a chooser
// beside it.
class GAbstractFilePathEdit : public QWidget
{
    Q_OBJECT

public:
    explicit GAbstractFilePathEdit(QWidget* parent);

    // The title of the chooser.
    virtual void setCaption(const QString& caption) = 0;
    // The path as shown.
    virtual QString value() const = 0;

signals:
    // Every edit by the user, typed or chosen; never for setValue.
    void valueChanged(GFileName name);

public slots:
    // Shows the path without emitting valueChanged.
    virtual void setValue(const GFileName& filename) = 0;
};
