#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

class GProject;
class PropertyDescription;
class PropertyEdit;
class PropertyStruct;
class QLabel;
class QWidget;

// A form over a list of field descriptions: a container with one row (label,
// editor) per field that has an editor, which edits that field of one or
// several structs at once. Size fields and unknown kinds get no row. Not a Qt
// object: the owner deletes it; the container belongs to its Qt parent and
// may go first, after which widget() is null. GUI thread only.
class PropertyStructEdit
{
    Q_DECLARE_TR_FUNCTIONS(PropertyStructEdit)

public:
    // The descriptions need not outlive the construction; the project must
    // outlive the editor.
    PropertyStructEdit(QWidget* parent, const QList<PropertyDescription*>& descriptions, GProject* project);
    virtual ~PropertyStructEdit();

    virtual QWidget* widget() const;

    // Hands every row the field of its name from each struct, in struct
    // order. Throws ErrorDoesNotExist "requested undefined property '%1'"
    // for a struct without the field: the rows before it are switched, it and
    // the rows after it keep what they had.
    void setStructs(const QList<PropertyStruct*>& structs);
    void setStruct(PropertyStruct* structure);

    const QList<QSharedPointer<PropertyEdit>>& editors() const { return m_editors; }
    const QList<QLabel*>& labels() const { return m_labels; }
    const QStringList& fieldNames() const { return m_fieldNames; }

private:
    Q_DISABLE_COPY_MOVE(PropertyStructEdit)

    QStringList m_fieldNames;
    QPointer<QWidget> m_container;
    QList<QSharedPointer<PropertyEdit>> m_editors;
    QList<QLabel*> m_labels;
};
