/*
 * Copies a property tree in two passes over the same source: a checking walk that can throw but
 * creates nothing, then the walk that builds. In the second, a visit fills its copy while a
 * unique_ptr owns it and hands it to attach(), which places it according to m_target. Containers
 * point m_target at their own copy while their children are visited and put the old target back
 * before attaching themselves, so a subtree is complete when its parent receives it. m_currentName
 * travels along as field name and as undo text. Both passes must refuse the same things in the
 * same order.
 */
#include "property/ClonePropertyVisitor.h"

#include "core/Error.h"
#include "property/GProject.h"
#include "property/PropertyByteArray.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyEnum.h"
#include "property/PropertyList.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyReference.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"
#include "property/PropertyVisitorDefault.h"

#include <QCoreApplication>
#include <QSharedPointer>

#include <utility>

namespace {

[[noreturn]] void refuseProject()
{
    throw Error(QStringLiteral("cloning complete Projects is not allowed"));
}

[[noreturn]] void refuseCollection()
{
    throw Error(QStringLiteral("cloning PropertyPresetCollections is not allowed"));
}

// Static and dynamic structs arrive at the same visit overload, so the runtime type decides. The
// data of a preset does not come through here, since both passes walk its fields directly.
void refuseStaticStruct(const PropertyStruct* property)
{
    if (dynamic_cast<const PropertyStructStatic*>(property))
        throw Error(QStringLiteral("cloning a PropertyStructStatic is not supported"));
}

// A named preset stays shared, so the lookup only proves that the document
// knows its type; its error is the copy's.
void requirePresetCollection(const PropertyReference* reference)
{
    // A reference without a preset type is looked up under an empty type name.
    const PropertyDescriptionPreset* type = reference->description()->presetDescription();
    const QString typeName = type ? type->typeName() : QString();
    GProject* project = reference->project();
    // Without a project there is nobody to ask for the collection, so the error is raised here.
    if (!project)
        throw ErrorDoesNotExist(
            QCoreApplication::translate("GProject", "preset collection of type '%1' does not exist").arg(typeName));
    project->presetCollection(typeName);
}

// Walks a source in the order of the copy and throws the first error the copy
// would throw, without creating anything. Once values have pushed their
// commands, a failing copy could not take them back: the caller's macro is
// still open, so nothing can be undone before the partial copy goes.
class CloneCheckVisitor : public PropertyVisitorDefault
{
public:
    using PropertyVisitorDefault::visit;

    void visit(GProject*) override { refuseProject(); }
    void visit(PropertyPresetCollection*) override { refuseCollection(); }

    void visit(PropertyStruct* property) override
    {
        refuseStaticStruct(property);
        visitStruct(property);
    }

    void visit(PropertyPreset* property) override { checkPreset(property); }

    // A named preset is shared and its content is not walked; an unnamed one is going to be
    // copied, so its fields are checked too.
    void visit(PropertyReference* property) override
    {
        const QSharedPointer<PropertyPreset> preset = property->value();
        if (preset) {
            if (preset->hasName())
                requirePresetCollection(property);
            else
                checkPreset(preset.data());
        }
        // Last, and also for null, because the copy calls setValue() after it has dealt with the
        // preset. The source preset is tested in place of the copy, which does not exist yet.
        property->checkAssignable(preset);
    }

    void visit(PropertyEnum* property) override { property->checkElement(property->value()); }

private:
    // The copy reads the name, then copies the data's fields (not the data
    // struct as a struct of its own).
    void checkPreset(PropertyPreset* preset)
    {
        // The result is dropped; the call is here so that an error from it would surface before
        // anything is created.
        preset->nameProperty();
        visitStruct(preset->data());
    }
};

} // namespace

// An error in the first walk leaves before the second visitor exists. The second starts with a
// null target, so the copy of the root ends up in m_target. A computed root accepts no visitor and
// gives null.
Property* ClonePropertyVisitor::clone(Property* root)
{
    CloneCheckVisitor check;
    root->accept(&check);

    ClonePropertyVisitor visitor;
    root->accept(&visitor);
    return visitor.m_target;
}

void ClonePropertyVisitor::attach(std::unique_ptr<Property> copy)
{
    // Null means that no container is open, which holds just for the root, as containers restore
    // the outer target before they attach.
    if (!m_target) {
        m_target = copy.release();
        return;
    }
    if (auto* list = dynamic_cast<PropertyList*>(m_target)) {
        list->add(copy.release());
        return;
    }
    // The target may also be the data of a copied preset, so that has to be a dynamic struct as
    // well.
    auto* destination = dynamic_cast<PropertyStructDynamic*>(m_target);
    Q_ASSERT_X(destination, "ClonePropertyVisitor::attach", "target is neither a list nor a dynamic struct");
    if (!destination)
        return;
    // The unique_ptr keeps the copy while addProperty() runs and lets go after it has returned.
    destination->addProperty(m_currentName, copy.get());
    copy.release();
}

// The name must be restored along with the target. With a struct in field "a" that has a field
// "b", m_currentName is "b" during the inner visit; back at "a", the struct copy is attached as
// "a" and not as "b".
void ClonePropertyVisitor::cloneStructElements(PropertyStruct* source, PropertyStruct* destination)
{
    Property* const savedTarget = std::exchange(m_target, destination);
    const QString savedName = m_currentName;
    source->forEachElement([this](const QString& name, Property* field) {
        m_currentName = name;
        field->accept(this);
    });
    m_target = savedTarget;
    m_currentName = savedName;
}

// Reads the name at the moment of the call, so it must be called while m_currentName is that of
// the field being copied.
QString ClonePropertyVisitor::undoText() const
{
    return QStringLiteral("copy '%1'").arg(m_currentName);
}

// P follows from the pointer type of the calling overload, so the copy has the class that was
// visited. An int field "width" holding 7 starts as 0 and is set to 7 with the text "copy
// 'width'", before the parent gets it.
template <typename P>
void ClonePropertyVisitor::copyValue(P* source)
{
    auto copy = std::make_unique<P>(source->project(), typename P::ValueType());
    copy->setValue(source->value(), undoText());
    attach(std::move(copy));
}

std::unique_ptr<PropertyPreset> ClonePropertyVisitor::copyPreset(PropertyPreset* source)
{
    // Without a type the data starts empty and takes the source's fields
    // as they are.
    auto copy = std::make_unique<PropertyPreset>(source->project(), nullptr);
    copy->nameProperty()->setValue(source->nameProperty()->value(), undoText());
    cloneStructElements(source->data(), copy->data());
    // Comes after the fields, so that they go into data no type has filled.
    copy->setDescription(source->description());
    return copy;
}

void ClonePropertyVisitor::visit(GProject*)
{
    refuseProject();
}

// A preset visited directly is copied even if it has a name; sharing applies to presets reached
// through a reference.
void ClonePropertyVisitor::visit(PropertyPreset* property)
{
    attach(copyPreset(property));
}

void ClonePropertyVisitor::visit(PropertyPresetCollection*)
{
    refuseCollection();
}

void ClonePropertyVisitor::visit(PropertyStruct* property)
{
    refuseStaticStruct(property);
    auto copy = std::make_unique<PropertyStructDynamic>(property->project());
    cloneStructElements(property, copy.get());
    attach(std::move(copy));
}

void ClonePropertyVisitor::visit(PropertyList* property)
{
    auto copy = std::make_unique<PropertyList>(property->project(), property->isSorted(), property->itemTag());
    Property* const savedTarget = std::exchange(m_target, copy.get());
    const QString savedName = m_currentName;
    // The loop sets no name, so items of a list in field "points" all push "copy 'points'".
    for (int i = 0; i < property->count(); ++i)
        property->at(i)->accept(this);
    // Without this, attach() below would find the list itself as target and add it to itself.
    m_target = savedTarget;
    m_currentName = savedName;
    attach(std::move(copy));
}

void ClonePropertyVisitor::visit(PropertyReference* property)
{
    auto copy = std::make_unique<PropertyReference>(property->project(), property->description());
    QSharedPointer<PropertyPreset> preset = property->value();
    // A null preset matches neither branch and is passed to setValue() as it is.
    if (preset && !preset->hasName())
        preset = QSharedPointer<PropertyPreset>(copyPreset(preset.data()).release());
    else if (preset)
        requirePresetCollection(property);
    copy->setValue(preset, undoText());
    attach(std::move(copy));
}

void ClonePropertyVisitor::visit(PropertyByteArray* property)
{
    // The blob name stays with the source: two properties saved under one
    // side-file name would overwrite each other's bytes.
    auto copy = std::make_unique<PropertyByteArray>(property->project());
    copy->setValue(property->value(), undoText());
    attach(std::move(copy));
}

// Does not go through copyValue(), because the constructor needs the description of the enum as
// well.
void ClonePropertyVisitor::visit(PropertyEnum* property)
{
    auto copy = std::make_unique<PropertyEnum>(property->project(), property->description());
    copy->setValue(property->value(), undoText());
    attach(std::move(copy));
}

// This and the overloads below exist to give copyValue() the concrete type; a value class with
// other constructor arguments needs a body of its own.
void ClonePropertyVisitor::visit(PropertyIntList* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyStringList* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyRect* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyPolygon* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyCircle* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyFilename* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyColor* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyVector3D* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertySizeF* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyPointF* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyDouble* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyUnsignedLongLong* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyUnsignedInt* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyInt* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyString* property)
{
    copyValue(property);
}

void ClonePropertyVisitor::visit(PropertyBool* property)
{
    copyValue(property);
}
