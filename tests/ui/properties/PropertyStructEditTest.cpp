/*
 * Checks a form that edits the fields of one struct, or of several at once, with one row for each
 * field that has an editor. A test builds the form from a list of descriptions, hands it structs
 * made from the same list, and reads the result from the widgets, which it finds by object name,
 * or from the properties each row's editor holds. The form and the structs point to shared
 * description objects, so the descriptions have to live longest. The rest covers structs that lack
 * a field and a container deleted before the form.
 */
#include "ui/properties/PropertyStructEdit.h"

#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyValues.h"
#include "property/ThrownError.h"
#include "support/TestSupport.h"
#include "ui/properties/EditorTestSupport.h"
#include "ui/properties/PropertyEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// Supplies three descriptions of which two get a row: the form has no editor for the size field in
// the middle. That gap makes row numbers differ from positions in the description list.
class PropertyStructEditTest : public EditorTest
{
protected:
    PropertyStructEditTest()
    {
        // The order is relied on: the first test expects rows in this order, and another takes the
        // description at position 0 to be count.
        descriptions = {
            new PropertyDescriptionInt(QStringLiteral("count"), QStringLiteral("Count"), QString(), 0, 100),
            new PropertyDescriptionSizeF(QStringLiteral("size"), QStringLiteral("Size"), QString()),
            new PropertyDescriptionString(QStringLiteral("title"), QStringLiteral("Title"), QString()),
        };
    }
    // The list holds plain pointers, so they are deleted here. Locals of a test body are gone by
    // then, and with them the forms and structs that used the descriptions.
    ~PropertyStructEditTest() override { qDeleteAll(descriptions); }

    // Gives the struct to the caller, who must keep it: the form is handed plain pointers only.
    // The size field is left as the struct creates it.
    std::unique_ptr<PropertyStructDynamic> makeStruct(int count, const QString& title)
    {
        auto structure = std::make_unique<PropertyStructDynamic>(&project, descriptions);
        // The field is looked up by name and requested as a concrete class, so name and class must
        // match the description made in the constructor.
        structure->propertyAs<PropertyInt>(QStringLiteral("count"))->setValue(count);
        structure->propertyAs<PropertyString>(QStringLiteral("title"))->setValue(title);
        return structure;
    }

    QList<PropertyDescription*> descriptions;
};

// Returns a marker when no such field exists, so a missing editor shows up as a readable mismatch
// and is not confused with an empty text.
QString lineEditText(QWidget* container, const QString& objectName)
{
    // The search goes through all levels below the container, which matters for number editors,
    // where the text field sits inside the editor's widget.
    auto* lineEdit = container->findChild<QLineEdit*>(objectName);
    return lineEdit ? lineEdit->text() : QStringLiteral("<none>");
}

} // namespace

TEST_F(PropertyStructEditTest, OneRowPerEditableField)
{
    PropertyStructEdit edit(&parent, descriptions, &project);
    QWidget* container = edit.widget();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->parentWidget(), &parent);
    auto* grid = qobject_cast<QGridLayout*>(container->layout());
    // The lines below dereference the layout, so the test has to stop here if the cast fails.
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->verticalSpacing(), 3);
    EXPECT_EQ(grid->columnStretch(0), 0);
    EXPECT_EQ(grid->columnStretch(1), 100);
    // Three descriptions give two rows, so the size field leaves no gap: title is description 2
    // but grid row 1 and editor 1.
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(edit.editors().size(), 2);
    EXPECT_EQ(edit.fieldNames(), (QStringList{QStringLiteral("count"), QStringLiteral("title")}));
    EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->text(), QStringLiteral("Count"));
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), edit.editors().at(0)->editorWidget());
    EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget())->text(), QStringLiteral("Title"));
    EXPECT_EQ(grid->itemAtPosition(1, 1)->widget(), edit.editors().at(1)->editorWidget());
    // Looks through the whole container and not just the grid cells, so a label created for the
    // skipped field but never placed would be found too.
    for (const QLabel* label : container->findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("Size"));

    // A form without fields still has to accept a call with no structs.
    PropertyStructEdit empty(&parent, {}, &project);
    EXPECT_TRUE(empty.editors().isEmpty());
    empty.setStructs({});
}

TEST_F(PropertyStructEditTest, EditsTheSameFieldsOfSeveralStructs)
{
    PropertyStructEdit edit(&parent, descriptions, &project);
    QWidget* container = edit.widget();
    // The counts agree and the titles differ, so one form shows both cases: 7 is displayed, while
    // the title stays empty with a placeholder.
    auto first = makeStruct(7, QStringLiteral("one"));
    auto second = makeStruct(7, QStringLiteral("two"));
    edit.setStructs({first.get(), second.get()});
    EXPECT_EQ(lineEditText(container, QStringLiteral("PropertyIntEdit(count)")), QStringLiteral("7"));
    auto* title = container->findChild<QLineEdit*>(QStringLiteral("PropertyStringEdit(title)"));
    EXPECT_TRUE(title->text().isEmpty());
    EXPECT_EQ(title->placeholderText(), QStringLiteral("multiple values"));

    // Switching structs reuses the widgets, so the title pointer fetched earlier stays usable. The
    // text is right without running the event loop, since setting structs refreshes at once.
    edit.setStruct(first.get());
    EXPECT_EQ(title->text(), QStringLiteral("one"));
    // The list holds exactly one property, so the second struct's field was let go.
    EXPECT_EQ(edit.editors().at(0)->properties(), QList<Property*>{first->property(QStringLiteral("count"))});

    // No structs leaves the rows in place but empties and disables them.
    edit.setStructs({});
    EXPECT_FALSE(title->isEnabled());
    EXPECT_TRUE(title->text().isEmpty());
}

// Structs are applied row by row, and the lookup of a missing field throws. Rows before the
// missing one already edit the new struct, while that row keeps its old property.
TEST_F(PropertyStructEditTest, StructWithoutAFieldStopsAtItsRow)
{
    PropertyStructEdit edit(&parent, descriptions, &project);
    auto old = makeStruct(1, QStringLiteral("old"));
    edit.setStruct(old.get());

    // Borrows the count description from the fixture, which remains its owner, so this list must
    // not delete it.
    QList<PropertyDescription*> withoutTitle = {descriptions.at(0)};
    PropertyStructDynamic partial(&project, withoutTitle);
    partial.propertyAs<PropertyInt>(QStringLiteral("count"))->setValue(9);
    EXPECT_EQ(thrownBy([&] { edit.setStruct(&partial); }),
              thrown<ErrorDoesNotExist>(QStringLiteral("requested undefined property 'title'")));
    // Row 0 has moved on to the partial struct and row 1 still edits the old one; both structs
    // must therefore stay alive here.
    EXPECT_EQ(edit.editors().at(0)->properties(), QList<Property*>{partial.property(QStringLiteral("count"))});
    EXPECT_EQ(edit.editors().at(1)->properties(), QList<Property*>{old->property(QStringLiteral("title"))});
}

// The container belongs to its Qt parent, so it can vanish while the form object is still in use.
// From then on the form must report null and touch none of the deleted widgets.
TEST_F(PropertyStructEditTest, ToleratesAContainerDeletedByItsParent)
{
    auto host = std::make_unique<QWidget>();
    auto edit = std::make_unique<PropertyStructEdit>(host.get(), descriptions, &project);
    auto structure = makeStruct(3, QStringLiteral("x"));
    edit->setStruct(structure.get());
    // Deletes the container with its child widgets, while the form object lives on.
    host.reset();
    EXPECT_EQ(edit->widget(), nullptr);
    // A refresh queued by this change would run in processEvents, when the line edit no longer
    // exists.
    structure->propertyAs<PropertyString>(QStringLiteral("title"))->setValue(QStringLiteral("y"));
    QApplication::processEvents();
    // Destroying the form must not delete the container a second time.
    edit.reset();
}

// Renders a form over every kind of field when VX_STRUCT_EDIT_SCREENSHOT
// names a file, for a look at the layout.
TEST_F(PropertyStructEditTest, FormOverManyFieldKinds)
{
    // The enum is built outside the list because its second element is added after construction;
    // the list then takes ownership of it.
    auto* choice = new PropertyDescriptionEnum(QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                               PropertyEnumElement(QStringLiteral("Fast"), QStringLiteral("fast"), 0));
    choice->addElement(QStringLiteral("Careful"), QStringLiteral("careful"));
    auto* ratio = new PropertyDescriptionDouble(QStringLiteral("ratio"), QStringLiteral("Ratio"), QString(), 0.5,
                                                0.0, 1.0);
    auto* percent = new PropertyDescriptionInt(QStringLiteral("zoom"), QStringLiteral("Zoom"), QString(), 10, 400);
    percent->setPercent(true);
    // Declared first, so that it outlives the structs and editors made from it.
    struct Descriptions {
        QList<PropertyDescription*> list;
        ~Descriptions() { qDeleteAll(list); }
    } owned{{
        new PropertyDescriptionBool(QStringLiteral("enabled"), QStringLiteral("Enabled"), QString()),
        choice,
        new PropertyDescriptionInt(QStringLiteral("count"), QStringLiteral("Count"), QString(), 0, 1000),
        percent,
        ratio,
        new PropertyDescriptionString(QStringLiteral("title"), QStringLiteral("Title"), QString()),
        new PropertyDescriptionFilename(QStringLiteral("out"), QStringLiteral("Output folder"), QString(), 1),
        new PropertyDescriptionColor(QStringLiteral("tint"), QStringLiteral("Tint"), QString(),
                                     QColor(0x33, 0x99, 0xff)),
        new PropertyDescriptionPointF(QStringLiteral("pos"), QStringLiteral("Position"), QString(), QPointF(1.5, 2),
                                      QPointF(-10, -10), QPointF(10, 10), 2),
        new PropertyDescriptionVector3D(QStringLiteral("axis"), QStringLiteral("Axis"), QString(),
                                        QVector3D(1.5f, 0, -2)),
    }};
    const QList<PropertyDescription*>& kinds = owned.list;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    PropertyStructEdit edit(&window, kinds, &project);
    // The layout takes the container that the form created as a child of the window; the stretch
    // after it keeps spare height out of the rows.
    layout->addWidget(edit.widget());
    layout->addStretch();
    // Each of the ten kinds listed here has an editor, unlike the size kind used by the fixture.
    EXPECT_EQ(edit.editors().size(), kinds.size());
    PropertyStructDynamic first(&project, kinds);
    PropertyStructDynamic second(&project, kinds);
    // The two structs differ in title and agree in count and output folder, so the form shows
    // differing and shared values side by side.
    first.propertyAs<PropertyString>(QStringLiteral("title"))->setValue(QStringLiteral("Release notes"));
    second.propertyAs<PropertyString>(QStringLiteral("title"))->setValue(QStringLiteral("Manual"));
    first.propertyAs<PropertyBool>(QStringLiteral("enabled"))->setValue(true);
    first.propertyAs<PropertyInt>(QStringLiteral("count"))->setValue(120);
    second.propertyAs<PropertyInt>(QStringLiteral("count"))->setValue(120);
    first.propertyAs<PropertyFilename>(QStringLiteral("out"))->setValue(GFileName(QStringLiteral("/srv/out")));
    second.propertyAs<PropertyFilename>(QStringLiteral("out"))->setValue(GFileName(QStringLiteral("/srv/out")));
    second.propertyAs<PropertyPointF>(QStringLiteral("pos"))->setValue(QPointF(1.5, 3));
    edit.setStructs({&first, &second});
    EXPECT_EQ(lineEditText(edit.widget(), QStringLiteral("PropertyIntEdit(count)")), QStringLiteral("120"));

    // An unset variable reads as an empty string, so an ordinary run ends here without showing a
    // window.
    const QString screenshot = qEnvironmentVariable("VX_STRUCT_EDIT_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        window.resize(460, window.sizeHint().height());
        window.show();
        // Pending layout and paint events have to run before the grab, or the picture could miss
        // them.
        QApplication::processEvents();
        // Saving returns false when the file cannot be written or its suffix names no known image
        // format, which fails the test.
        EXPECT_TRUE(window.grab().save(screenshot));
    }
}
