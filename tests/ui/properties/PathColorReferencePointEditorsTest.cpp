/*
 * Drives the property editors for file names, colours, vectors, points and preset references
 * through their real widgets. A test builds a description and an editor on the fixture's project,
 * hands properties to setProperties, acts by key, mouse, combo index or direct write, then checks
 * the property values, the widget and the undo stack. Writes show in the properties at once, while
 * several display checks first run the event loop so that a queued refresh can land. Tests that
 * open a dialog must arm whenModal before the click, because the click does not return until the
 * dialog closes.
 */
#include "ui/properties/PropertyColorEdit.h"
#include "ui/properties/PropertyFilenameEdit.h"
#include "ui/properties/PropertyPointFEdit.h"
#include "ui/properties/PropertyReferenceEdit.h"
#include "ui/properties/PropertyVector3DEdit.h"

#include "core/GSettings.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyPresetCollectionList.h"
#include "property/ThrownError.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "ui/properties/EditorTestSupport.h"
#include "ui/properties/PropertyStructEdit.h"
#include "widgets/GImageButton.h"
#include "widgets/GSimpleFilePathEdit.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

// Acts on the next modal window of type T once the event loop shows it.
template <typename T>
void whenModal(std::function<void(T*)> act)
{
    // The zero timer fires inside the nested event loop that the modal window runs, so the
    // callback works while the window is open. It has to close the window itself, or the click
    // that opened it never returns.
    QTimer::singleShot(0, [act = std::move(act)]() mutable {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            // No modal window yet, or one of another type: the callback is moved into a new timer
            // and tried again on the next turn. The lambda is mutable because a const capture
            // could not be moved from.
            whenModal<T>(std::move(act));
            return;
        }
        act(window);
    });
}

class OtherEditorsTest : public EditorTest
{
};

} // namespace

// Covers the dialog setup for both file modes first, then typing and choosing a file with a fresh
// editor in save mode.
TEST_F(OtherEditorsTest, FilenameFieldWritesEachKeystrokeAndUsesItsOwnFolderKey)
{
    SettingsSandbox settings;
    struct Case {
        const char* name;
        int fileMode;
        QFileDialog::FileMode dialogMode;
        QFileDialog::AcceptMode acceptMode;
    };
    const Case cases[] = {
        {"file: a name to save to", 0, QFileDialog::AnyFile, QFileDialog::AcceptSave},
        {"folder", 1, QFileDialog::Directory, QFileDialog::AcceptOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument selects the dialog: 0 asks for any file name to save to, 1 for an
        // existing folder to open.
        PropertyDescriptionFilename description(QStringLiteral("out"), QStringLiteral("Output"), QString(), c.fileMode);
        PropertyFilenameEdit edit(&parent, &description, &project);
        auto* pathEdit = static_cast<GSimpleFilePathEdit*>(edit.editorWidget());
        EXPECT_EQ(pathEdit->objectName(), QStringLiteral("PropertyFilenameEdit(out)"));
        EXPECT_FALSE(pathEdit->isEnabled());
        pathEdit->show();
        PropertyFilename file(&project, GFileName());
        edit.setProperties({&file});
        EXPECT_TRUE(pathEdit->isEnabled());

        // These start values show whether the callback ran: an empty title and ExistingFile match
        // neither case. AcceptOpen equals what the folder case expects, so there the title and the
        // mode carry the proof.
        QString title;
        QFileDialog::FileMode mode = QFileDialog::ExistingFile;
        QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            mode = dialog->fileMode();
            accept = dialog->acceptMode();
            dialog->reject();
        });
        QTest::mouseClick(pathEdit->selectorButton(), Qt::LeftButton);
        EXPECT_EQ(title, QStringLiteral("Select Output"));
        EXPECT_EQ(mode, c.dialogMode);
        EXPECT_EQ(accept, c.acceptMode);
    }

    PropertyDescriptionFilename description(QStringLiteral("out"), QStringLiteral("Output"), QString(), 0);
    PropertyFilenameEdit edit(&parent, &description, &project);
    auto* pathEdit = static_cast<GSimpleFilePathEdit*>(edit.editorWidget());
    pathEdit->show();
    PropertyFilename file(&project, GFileName());
    PropertyFilename other(&project, GFileName(QStringLiteral("/x")));
    edit.setProperties({&file});
    // Two keystrokes must give two notifications, one for "a" and one for "ab", so the field
    // writes while typing and does not wait for Return or a loss of focus.
    int notifications = 0;
    CallbackObserver observer([&] { ++notifications; });
    file.addObserver(&observer);
    QTest::keyClicks(pathEdit->lineEdit(), QStringLiteral("ab"));
    EXPECT_EQ(file.value(), GFileName(QStringLiteral("ab")));
    EXPECT_EQ(notifications, 2);

    SCOPED_TRACE("a choice stores its folder under last_out");
    QTemporaryDir dir;
    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("result.txt"));
    // The two properties now hold "ab" and "/x". Differing values leave the field empty, and the
    // choice made below has to replace both in one undo entry.
    edit.setProperties({&file, &other});
    QApplication::processEvents();
    EXPECT_TRUE(pathEdit->value().isEmpty()) << "multiple values";
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectFile(chosen);
        // QFileDialog declares accept() as protected, while it is public in QDialog. The call
        // through the base is virtual, so the file dialog's own handling still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(pathEdit->selectorButton(), Qt::LeftButton);
    EXPECT_EQ(file.value(), GFileName(chosen));
    EXPECT_EQ(other.value(), GFileName(chosen));
    EXPECT_EQ(undoTexts(stack()).last(), QStringLiteral("'Output' change (2x)"));
    // The settings key is "last_" plus the description's id, here "out", so fields with different
    // ids remember different folders. Both sides are compared as QDir, not as plain strings.
    EXPECT_EQ(QDir(GSettings().value(QStringLiteral("last_out")).toString()), QDir(dir.path()));
}

// The swatch shows the colour's hex name on that colour, with black or white text for contrast.
// The checks follow setProperties without an event loop turn, so the button has to be up to date
// when the call returns.
TEST_F(OtherEditorsTest, ColorSwatchTextFollowsLuminance)
{
    struct Case {
        const char* name;
        QColor color;
        QString textColor;
    };
    // The two greys pin the switch to a single step: 128 still gets black text and 127 already
    // gets white. Yellow and blue show that saturated colours fall on either side as well.
    const Case cases[] = {
        {"yellow", QColor(QStringLiteral("#ffff00")), QStringLiteral("#000000")},
        {"blue", QColor(QStringLiteral("#0000ff")), QStringLiteral("#ffffff")},
        {"mid grey", QColor(128, 128, 128), QStringLiteral("#000000")},
        {"dark grey", QColor(127, 127, 127), QStringLiteral("#ffffff")},
    };
    PropertyDescriptionColor description(QStringLiteral("tint"), QStringLiteral("Tint"), QString());
    PropertyColorEdit edit(&parent, &description, &project);
    auto* button = static_cast<QPushButton*>(edit.editorWidget());
    EXPECT_FALSE(button->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyColor color(&project, c.color);
        edit.setProperties({&color});
        EXPECT_EQ(button->text(), c.color.name());
        EXPECT_EQ(button->styleSheet(),
                  QStringLiteral("border: 1px solid black;padding: 1px; margin-top:2px; margin-bottom: 3px;"
                                 "border-radius: 6px;color: %1; background-color: %2")
                      .arg(c.textColor, c.color.name()));
    }
    // With red and blue selected there is no single colour to name, but the button stays enabled
    // so that one colour can still be chosen for both.
    PropertyColor a(&project, Qt::red);
    PropertyColor b(&project, Qt::blue);
    edit.setProperties({&a, &b});
    EXPECT_EQ(button->text(), QStringLiteral("multiple values"));
    EXPECT_TRUE(button->isEnabled());
}

// Follows one dialog session that is cancelled and one that is accepted. Colours are written to
// the properties during the session, so cancelling has to write the old ones back, separately for
// each object.
TEST_F(OtherEditorsTest, ColorDialogWritesLiveAndCancelGivesEachItsOwnColour)
{
    PropertyDescriptionColor description(QStringLiteral("tint"), QStringLiteral("Tint"), QString());
    PropertyColorEdit edit(&parent, &description, &project);
    ASSERT_NE(edit.colorDialog(), nullptr);
    EXPECT_EQ(edit.colorDialog()->parentWidget(), &parent);
    EXPECT_EQ(edit.colorDialog()->windowTitle(), QStringLiteral("Tint"));
    // Qt's own dialog is a normal widget, which QApplication reports as the active modal one and
    // which whenModal can therefore find and drive. A platform dialog need not appear there.
    edit.colorDialog()->setOption(QColorDialog::DontUseNativeDialog);
    auto* button = static_cast<QPushButton*>(edit.editorWidget());
    button->show();
    PropertyColor red(&project, QColor(Qt::red));
    PropertyColor blue(&project, QColor(Qt::blue));
    edit.setProperties({&red, &blue});

    QColor shownAtStart;
    QColor liveRed;
    whenModal<QColorDialog>([&](QColorDialog* dialog) {
        shownAtStart = dialog->currentColor();
        dialog->setCurrentColor(QColor(Qt::green));
        // Read before the dialog closes: the value checked later as liveRed proves that green
        // arrived during the session and not on closing.
        liveRed = red.value();
        dialog->setCurrentColor(QColor(Qt::yellow));
        dialog->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shownAtStart, QColor(Qt::red)) << "the first object's colour";
    EXPECT_EQ(liveRed, QColor(Qt::green)) << "written while the dialog is open";
    EXPECT_EQ(red.value(), QColor(Qt::red));
    EXPECT_EQ(blue.value(), QColor(Qt::blue)) << "its own colour, not the first object's";
    const QString twice = QStringLiteral("'Tint' change (2x)");
    // Cancelling does not take the live entries off the stack. Green, yellow and the restore are
    // three entries, each covering both properties, hence "(2x)" every time.
    EXPECT_EQ(undoTexts(stack()), (QStringList{twice, twice, twice})) << "green, yellow, the restore";
    // Undoing the restore brings back the state before it, in which both properties were yellow.
    stack()->undo();
    EXPECT_EQ(blue.value(), QColor(Qt::yellow)) << "the live writes stay undoable";

    SCOPED_TRACE("accepting keeps the choice");
    // Redoing the restore returns the properties to red and blue, so the accepted session starts
    // from differing colours and cyan has to reach both.
    stack()->redo();
    whenModal<QColorDialog>([&](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(Qt::cyan));
        dialog->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(red.value(), QColor(Qt::cyan));
    EXPECT_EQ(blue.value(), QColor(Qt::cyan));
}

// The numbers appear without trailing zeros, so 1.5, 0.0 and -2.0 read "(1.5, 0, -2)". An empty
// selection clears the text but does not disable the label.
TEST_F(OtherEditorsTest, VectorIsShownReadOnly)
{
    PropertyDescriptionVector3D description(QStringLiteral("axis"), QStringLiteral("Axis"), QString());
    PropertyVector3DEdit edit(&parent, &description, &project);
    auto* label = static_cast<QLabel*>(edit.editorWidget());
    PropertyVector3D a(&project, QVector3D(1.5f, 0.0f, -2.0f));
    PropertyVector3D b(&project, QVector3D(1.0f, 2.0f, 3.0f));
    edit.setProperties({&a});
    EXPECT_EQ(label->text(), QStringLiteral("(1.5, 0, -2)"));
    edit.setProperties({&a, &b});
    EXPECT_EQ(label->text(), QStringLiteral("multiple values"));
    edit.setProperties({});
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(label->isEnabled());
}

// Each spin box stands for one coordinate across the whole selection and writes that coordinate
// alone, leaving the other as it is in each point.
TEST_F(OtherEditorsTest, PointEditsEachCoordinateOnItsOwn)
{
    PropertyDescriptionPointF description(QStringLiteral("pos"), QStringLiteral("Position"), QString(), QPointF(),
                                          QPointF(-100, -100), QPointF(100, 100), 2);
    PropertyPointFEdit edit(&parent, &description, &project);
    QDoubleSpinBox* x = edit.xSpinBox();
    QDoubleSpinBox* y = edit.ySpinBox();
    EXPECT_FALSE(x->isEnabled());
    EXPECT_EQ(x->singleStep(), 1.0);
    EXPECT_EQ(edit.editorWidget()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    PropertyPointF first(&project, QPointF(3, 1));
    PropertyPointF second(&project, QPointF(3, 2));
    PropertyString stranger(&project, QStringLiteral("not a point"));
    // The string property between the points must be skipped. Both points have x = 3, shown as
    // "3.00"; their y values 1 and 2 differ, so that box is empty but can still be edited.
    edit.setProperties({&first, &stranger, &second});
    EXPECT_EQ(x->text(), QStringLiteral("3.00"));
    EXPECT_TRUE(y->text().isEmpty());
    EXPECT_TRUE(y->isEnabled());
    EXPECT_FALSE(edit.updatePending());

    // The selection makes the typed 7 replace the content. Both points become (3, 7): x is
    // untouched, and the differing y values are now the same.
    y->selectAll();
    QTest::keyClicks(y, QStringLiteral("7"));
    EXPECT_EQ(first.value(), QPointF(3, 7));
    EXPECT_EQ(second.value(), QPointF(3, 7));
    ASSERT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Position' change (2x)")});
    QApplication::processEvents();
    // A refresh that reformatted the text would show "7.00" and disturb the cursor in the middle
    // of typing.
    EXPECT_EQ(y->text(), QStringLiteral("7")) << "the refresh leaves the typing alone";
    EXPECT_FALSE(edit.updatePending());

    SCOPED_TRACE("one point still makes a macro");
    edit.setProperties({&first});
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("5"));
    EXPECT_EQ(first.value(), QPointF(5, 7));
    ASSERT_EQ(stack()->count(), 2);
    EXPECT_EQ(stack()->text(1), QStringLiteral("'Position' change"));
    // Even for a single point the entry is a macro whose first child marks the start of a bulk
    // operation, so code that looks at the stack must expect children here too.
    EXPECT_EQ(childTexts(stack(), 1).first(), QStringLiteral("start bulk operation"));

    SCOPED_TRACE("a refresh from outside");
    // A direct write reaches the boxes through the queued refresh. Setting the boxes must not
    // count as user input, or the stack would grow beyond its two entries.
    first.setValue(QPointF(-1, 2));
    QApplication::processEvents();
    EXPECT_EQ(x->value(), -1.0);
    EXPECT_EQ(y->value(), 2.0);
    EXPECT_EQ(stack()->count(), 2) << "showing pushes nothing";

    // The step depends on the description: a range of 1 with four decimals gives 0.1, while the
    // range of 200 with two decimals above gives 1.0.
    PropertyDescriptionPointF fine(QStringLiteral("p"), QStringLiteral("P"), QString(), QPointF(), QPointF(0, 0),
                                   QPointF(1, 1), 4);
    PropertyPointFEdit fineEdit(&parent, &fine, &project);
    EXPECT_EQ(fineEdit.xSpinBox()->singleStep(), 0.1);
    EXPECT_EQ(fineEdit.ySpinBox()->decimals(), 4);
}

// The editors are plain objects that can outlive their widgets, which belong to the Qt parent.
// Once the parent is deleted, editorWidget() must return null and later display calls must do
// nothing harmful.
TEST_F(OtherEditorsTest, DisplayOperationsSurviveTheWidget)
{
    PropertyDescriptionPointF point(QStringLiteral("pos"), QStringLiteral("Position"), QString(), QPointF(),
                                    QPointF(-1, -1), QPointF(1, 1), 2);
    PropertyDescriptionColor color(QStringLiteral("tint"), QStringLiteral("Tint"), QString());
    auto host = std::make_unique<QWidget>();
    PropertyPointFEdit pointEdit(host.get(), &point, &project);
    PropertyColorEdit colorEdit(host.get(), &color, &project);
    // Deletes the child widgets while both editor objects live on, as when a panel is closed
    // before its editors.
    host.reset();
    EXPECT_EQ(pointEdit.editorWidget(), nullptr);
    EXPECT_EQ(colorEdit.editorWidget(), nullptr);
    PropertyPointF p(&project, QPointF());
    PropertyColor c(&project, QColor(Qt::red));
    pointEdit.setProperties({&p});
    colorEdit.setProperties({&c});
    // There is no value to check here: the write and the event loop turn give a refresh the chance
    // to run without a widget, and the test passes if it gets to the end.
    p.setValue(QPointF(1, 1));
    QApplication::processEvents();
}

namespace {

// Adds a preset type with one text field and a collection holding two named presets. Tests rely on
// the combo box rows that follow from it: 0 Serif, 1 Sans, 2 custom settings.
class ReferenceEditTest : public EditorTest
{
protected:
    ReferenceEditTest()
        : type(QStringLiteral("font"), QStringLiteral("fonts"))
        , reference(&type, QStringLiteral("font"), QStringLiteral("Font"), QString())
    {
        // The field has to be in the type before SetUp makes presets of it, since family_ looks it
        // up by this id in their data.
        type.addDescription(
            new PropertyDescriptionString(QStringLiteral("family"), QStringLiteral("Family"), QString()));
    }

    void SetUp() override
    {
        EditorTest::SetUp();
        // The collection must exist before preset() is called, because that adds to it. Serif goes
        // in before Sans, which fixes the row numbers used by the tests.
        collection = new PropertyPresetCollection(&project, &type);
        project.presetCollections()->add(collection);
        serif = preset(QStringLiteral("Serif"), QStringLiteral("Times"));
        sans = preset(QStringLiteral("Sans"), QStringLiteral("Helvetica"));
    }

    QSharedPointer<PropertyPreset> preset(const QString& name, const QString& family)
    {
        QSharedPointer<PropertyPreset> created(new PropertyPreset(&project, &type));
        created->nameProperty()->setValue(name);
        family_(created.data())->setValue(family);
        // An empty name keeps the preset out of the collection, so a test can make one that the
        // combo box does not offer.
        if (!name.isEmpty())
            collection->add(created);
        return created;
    }

    static PropertyString* family_(PropertyPreset* preset)
    {
        return preset->data()->propertyAs<PropertyString>(QStringLiteral("family"));
    }

    QLineEdit* familyEdit(PropertyReferenceEdit& edit) const
    {
        // The field's editor is found by its object name, made of the editor class and the
        // property id. The result is null if the nested editor has no such field.
        return edit.editorWidget()->findChild<QLineEdit*>(QStringLiteral("PropertyStringEdit(family)"));
    }

    // Keep this order: reference is built with the address of type, so type must come first. The
    // presets are declared last and are thus released before the descriptions.
    PropertyDescriptionPreset type;
    PropertyDescriptionReference reference;
    PropertyPresetCollection* collection = nullptr;
    QSharedPointer<PropertyPreset> serif;
    QSharedPointer<PropertyPreset> sans;
};

} // namespace

// A named preset is shared, so its fields are locked in this editor. Choosing the custom row
// replaces the reference's preset by an unnamed copy with the same data, whose fields can be
// edited.
TEST_F(ReferenceEditTest, CustomizingANamedPresetMakesAnUnnamedCopy)
{
    PropertyReferenceEdit edit(&parent, &reference, &project);
    QComboBox* combo = edit.comboBox();
    EXPECT_EQ(combo->objectName(), QStringLiteral("PropertyReferenceEdit(font)"));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), QStringLiteral("(custom settings)"));
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->currentIndex(), -1);

    PropertyReference font(&project, &reference);
    font.setValue(sans);
    edit.setProperties({&font});
    EXPECT_EQ(combo->currentText(), QStringLiteral("Sans"));
    EXPECT_EQ(familyEdit(edit)->text(), QStringLiteral("Helvetica"));
    EXPECT_FALSE(edit.structEdit()->widget()->isEnabled()) << "a named preset is read-only here";
    EXPECT_EQ(stack()->count(), 0);

    // Row 2 is the custom entry behind the two presets. Selecting it must swap the preset as one
    // undo entry; the copy starts with "Helvetica", taken from Sans.
    combo->setCurrentIndex(2);
    ASSERT_EQ(undoTexts(stack()), QStringList{QStringLiteral("customize preset")});
    ASSERT_NE(font.value(), sans);
    EXPECT_FALSE(font.value()->hasName());
    EXPECT_EQ(family_(font.value().data())->value(), QStringLiteral("Helvetica"));
    QApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(edit.structEdit()->widget()->isEnabled());
    EXPECT_EQ(familyEdit(edit)->text(), QStringLiteral("Helvetica"));

    // One undo must bring back the very same preset object, not an equal one, and the combo box
    // follows after the refresh.
    stack()->undo();
    EXPECT_EQ(font.value(), sans);
    QApplication::processEvents();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Sans"));
}

TEST_F(ReferenceEditTest, MixedSelectionCustomizesOnlyTheNamedOne)
{
    PropertyReferenceEdit edit(&parent, &reference, &project);
    QComboBox* combo = edit.comboBox();
    PropertyReference named(&project, &reference);
    named.setValue(serif);
    PropertyReference custom(&project, &reference);
    // This reference was given no preset and keeps its initial one. The pointer is remembered to
    // prove that customizing does not replace settings that are already private.
    const QSharedPointer<PropertyPreset> privateSettings = custom.value();
    edit.setProperties({&named, &custom});
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(familyEdit(edit)->isEnabled(), false) << "no data shown";

    combo->setCurrentIndex(2);
    EXPECT_EQ(undoTexts(stack()), QStringList{QStringLiteral("customize preset")});
    EXPECT_EQ(custom.value(), privateSettings);
    EXPECT_FALSE(named.value()->hasName());
    EXPECT_EQ(family_(named.value().data())->value(), QStringLiteral("Times"));

    // Two different unnamed presets count as the same choice in the combo box. Their family values
    // differ, one being "Times", so the field is empty and says so in its placeholder.
    SCOPED_TRACE("two private settings: one value, fields side by side");
    QApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(familyEdit(edit)->text().isEmpty());
    EXPECT_EQ(familyEdit(edit)->placeholderText(), QStringLiteral("multiple values"));

    SCOPED_TRACE("choosing a named preset");
    combo->setCurrentIndex(1);
    EXPECT_EQ(named.value(), sans);
    EXPECT_EQ(custom.value(), sans);
    EXPECT_EQ(undoTexts(stack()).last(), QStringLiteral("'Font' change (2x)"));
}

// Equal content is not enough to skip a write. If both references already hold the preset itself,
// nothing is pushed.
TEST_F(ReferenceEditTest, WritingComparesPresetsByIdentity)
{
    PropertyReferenceEdit edit(&parent, &reference, &project);
    PropertyReference a(&project, &reference);
    PropertyReference b(&project, &reference);
    a.setValue(serif);
    b.setValue(serif);
    edit.setProperties({&a, &b});
    edit.setValue(serif);
    EXPECT_EQ(stack()->count(), 0);

    // The twin is created without a name to stay out of the collection, then named "Serif". It
    // matches serif in name and family but is another object, so writing serif must change b
    // alone, hence no "(2x)" in the entry.
    const QSharedPointer<PropertyPreset> twin = preset(QString(), QStringLiteral("Times"));
    twin->nameProperty()->setValue(QStringLiteral("Serif"));
    b.setValue(twin);
    edit.setValue(serif);
    EXPECT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Font' change")});
    EXPECT_EQ(b.value(), serif);
}

// Scrolling a page of properties must not alter the value under the pointer. Qt's stock combo
// boxes and spin boxes would react to the wheel.
TEST_F(ReferenceEditTest, WheelTurnsChangeNoChoiceOrCoordinate)
{
    PropertyReferenceEdit referenceEdit(&parent, &reference, &project);
    PropertyReference font(&project, &reference);
    font.setValue(serif);
    referenceEdit.setProperties({&font});
    PropertyDescriptionPointF point(QStringLiteral("pos"), QStringLiteral("Position"), QString(), QPointF(),
                                    QPointF(-10, -10), QPointF(10, 10), 2);
    PropertyPointFEdit pointEdit(&parent, &point, &project);
    PropertyPointF position(&project, QPointF(1, 1));
    pointEdit.setProperties({&position});
    const std::pair<const char*, QWidget*> targets[] = {
        {"preset combo box", referenceEdit.comboBox()},
        {"x spin box", pointEdit.xSpinBox()},
        {"y spin box", pointEdit.ySpinBox()},
    };
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        target->show();
        // An angle of -120 is one notch downwards. Serif is the first row and 1 lies inside the
        // range, so an unguarded widget would have room to move in that direction.
        QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    EXPECT_EQ(font.value(), serif);
    EXPECT_EQ(position.value(), QPointF(1, 1));
    EXPECT_EQ(stack()->count(), 0);
}

// The editor's constructor throws when the project has no collection for the reference's type. The
// message names the type's id "colour", not the id "c" of the reference.
TEST_F(ReferenceEditTest, MissingCollectionFailsConstruction)
{
    PropertyDescriptionPreset otherType(QStringLiteral("colour"), QString());
    PropertyDescriptionReference otherReference(&otherType, QStringLiteral("c"), QStringLiteral("C"), QString());
    EXPECT_EQ(thrownBy([&] { PropertyReferenceEdit edit(&parent, &otherReference, &project); }),
              thrown<ErrorDoesNotExist>(QStringLiteral("preset collection of type 'colour' does not exist")));
}

// Qt sends ShortcutOverride before it triggers a shortcut, and a widget that accepts it keeps the
// key for itself. Line edits normally claim Ctrl+Z for their own undo; here it has to stay
// unaccepted so that the application's shortcut gets it.
TEST_F(OtherEditorsTest, PathAndSpinBoxesLeaveShortcutsToTheApplication)
{
    PropertyDescriptionFilename file(QStringLiteral("out"), QStringLiteral("Output"), QString(), 0);
    PropertyDescriptionPointF point(QStringLiteral("pos"), QStringLiteral("Position"), QString(), QPointF(),
                                    QPointF(-1, -1), QPointF(1, 1), 2);
    PropertyFilenameEdit fileEdit(&parent, &file, &project);
    PropertyPointFEdit pointEdit(&parent, &point, &project);
    const std::pair<const char*, QWidget*> targets[] = {
        {"path line edit", static_cast<GSimpleFilePathEdit*>(fileEdit.editorWidget())->lineEdit()},
        {"x spin box", pointEdit.xSpinBox()},
        {"y spin box", pointEdit.ySpinBox()},
    };
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
        QApplication::sendEvent(target, &override);
        EXPECT_FALSE(override.isAccepted());
    }
}
