/*
 * Exercises the file choosers of GFileDialog and the ProxyTheme that stands in the platform theme
 * slot while a non-native chooser is open. A chooser call blocks until its dialog closes, so the
 * tests first hand whenModal the answer to give, then call the chooser and check the returned
 * path. The result callback and the overlay identifier source are static state of GFileDialog, so
 * small guard objects install them and take them away at scope end. The last tests drive
 * ProxyTheme directly, over a fake theme in a local slot.
 */
#include "widgets/GFileDialog.h"

#include "support/TestSupport.h"
#include "widgets/FileTypeFilter.h"
#include "widgets/ModalDriver.h"
#include "widgets/ProxyTheme.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <private/qguiapplication_p.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Adds the pairs in list order, because the order of the filter entries and the default suffix
// depend on it. A repeated extension reaches add() twice, which one of the filter string cases
// relies on.
FileTypeFilter filterOf(std::initializer_list<std::pair<const char*, const char*>> types)
{
    FileTypeFilter filter;
    for (const auto& [extension, description] : types)
        filter.add(QString::fromUtf8(extension), QString::fromUtf8(description));
    return filter;
}

// Records every answer of the result hook while it lives.
class ResultRecorder
{
public:
    // The callback captures this, so it must not outlive the recorder.
    ResultRecorder()
    {
        GFileDialog::setResultCallback([this](bool produced) { results.append(produced); });
    }
    // Sets an empty callback, not the one that was there before. Recorders therefore cannot be
    // nested: the end of the inner one would leave the outer one deaf.
    ~ResultRecorder() { GFileDialog::setResultCallback({}); }

    QList<bool> results;
};

// The handler names of the desktop replaced for a test.
class OverlayIdentifiers
{
public:
    explicit OverlayIdentifiers(const QStringList& names)
    {
        // The list is captured by value, so the source stays valid after the caller's temporary
        // list is gone.
        GFileDialog::setOverlayIdentifierSource([names] { return names; });
    }
    // Without this reset the replaced names would leak into later tests in the same process, and
    // their choosers would avoid the native dialog too.
    ~OverlayIdentifiers() { GFileDialog::setOverlayIdentifierSource({}); }
};

} // namespace

TEST(GFileDialog, FilterStringListsTypesWithOptionalEntries)
{
    const FileTypeFilter three = filterOf({{".csv", "CSV"}, {".xlsx", "Excel"}, {".txt", "Text"}});
    const FileTypeFilter one = filterOf({{".csv", "CSV"}});
    struct Case {
        const char* name;
        FileTypeFilter types;
        bool allFiles;
        bool allKnownTypes;
        const char* expected;
    };
    // The all-known entry comes first and the all-files entry last, with one entry per extension
    // between them. The all-known entry needs more than one extension: a lone .csv gets none
    // although the flag is set, while .po added twice counts as two and gets "(*.po *.po)".
    const Case cases[] = {
        {"three types, both entries", three, true, true,
         "All known types (*.csv *.xlsx *.txt);;CSV (*.csv);;Excel (*.xlsx);;Text (*.txt);;All files (*.*)"},
        {"three types, no entries", three, false, false, "CSV (*.csv);;Excel (*.xlsx);;Text (*.txt)"},
        {"one type has no all-known entry", one, true, true, "CSV (*.csv);;All files (*.*)"},
        {"empty filter with all files", FileTypeFilter(), true, true, "All files (*.*)"},
        {"empty filter without all files", FileTypeFilter(), false, true, ""},
        {"no description", filterOf({{".csv", ""}}), false, false, " (*.csv)"},
        {"one-extension constructor", FileTypeFilter(QStringLiteral(".po"), QStringLiteral("PO")), false, true,
         "PO (*.po)"},
        {"a repeated extension is listed twice with its last description",
         filterOf({{".po", "Old"}, {".po", "Gettext"}}), false, true,
         "All known types (*.po *.po);;Gettext (*.po);;Gettext (*.po)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GFileDialog::filterString(c.types, c.allFiles, c.allKnownTypes), QString::fromUtf8(c.expected));
    }

    // The original is read again after its copy was cleared, so storage shared between the two
    // would show up as missing types.
    FileTypeFilter cleared = three;
    cleared.clear();
    EXPECT_EQ(GFileDialog::filterString(cleared, true, true), QStringLiteral("All files (*.*)"));
    EXPECT_EQ(GFileDialog::filterString(three, false, false), QStringLiteral("CSV (*.csv);;Excel (*.xlsx);;Text (*.txt)"))
        << "a copy leaves the original alone";
}

TEST(GFileDialog, OverlayHandlersOfTheBackupKindForbidNativeDialog)
{
    struct Case {
        const char* name;
        QStringList identifiers;
        bool forbidden;
    };
    // One matching name is enough to forbid the native dialog, wherever it stands in the list.
    // Blanks around a name and a digit after it do not prevent the match, a different letter case
    // does, and an empty list forbids nothing.
    const Case cases[] = {
        {"leading blanks and a digit", {QStringLiteral("   DBRShellOverlay1")}, true},
        {"backed-up files", {QStringLiteral("DBARFileBackuped")}, true},
        {"among others", {QStringLiteral("OneDrive1"), QStringLiteral(" DBARFileBackuped ")}, true},
        {"other letter case", {QStringLiteral("dbrshelloverlay")}, false},
        {"none", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GFileDialog::overlaysForbidNativeDialog(c.identifiers), c.forbidden);
    }
}

TEST(GFileDialog, ThisSystemHasNoOverlayHandlers)
{
    // No replacement source is installed here, so the platform itself is asked. The test holds
    // only where it reports no identifiers, and it needs the other tests to have reset their
    // source.
    EXPECT_TRUE(GFileDialog::shellIconOverlayIdentifiers().isEmpty());
    EXPECT_FALSE(GFileDialog::mustAvoidNativeDialog());
}

TEST(GFileDialog, OpenChooserReportsWhetherItProducedAPath)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("words.csv"));
    TestSupport::writeBytes(file, "a;b\n");
    const FileTypeFilter types = filterOf({{".csv", "CSV"}});
    ResultRecorder recorder;

    // Has to be set up before the chooser is called, since getOpenFileName() does not return until
    // the dialog is closed.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open words"));
        // Both optional entries are asked for, but with a single extension the all-known one is
        // dropped and two filters remain.
        EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("CSV (*.csv)"), QStringLiteral("All files (*.*)")}));
        // Both sides go through QDir, so a different spelling of the same folder does not fail the
        // comparison.
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(dir.path()).absolutePath());
        chooseInDialog(dialog, file);
    });
    EXPECT_EQ(GFileDialog::getOpenFileName(nullptr, QStringLiteral("Open words"), dir.path(), types, true, true), file);

    // Escape cancels the dialog. The caller sees an empty path, and the hook is still called, with
    // false.
    whenModal<QFileDialog>([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(GFileDialog::getOpenFileName(nullptr, QString(), dir.path(), types, true, true), QString());

    // One answer per chooser run, in call order: true for the chosen file, false for the cancelled
    // run.
    EXPECT_EQ(recorder.results, QList<bool>({true, false}));
}

TEST(GFileDialog, OpenFileNamesChooserLeavesTheHookAlone)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.txt"));
    const QString second = dir.filePath(QStringLiteral("b.txt"));
    TestSupport::writeBytes(first, "a");
    TestSupport::writeBytes(second, "b");
    ResultRecorder recorder;

    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // Several files are typed as quoted names separated by a blank, relative to the dialog's
        // folder. They come back as absolute paths in the typed order.
        chooseInDialog(dialog, QStringLiteral("\"a.txt\" \"b.txt\""));
    });
    EXPECT_EQ(GFileDialog::getOpenFileNames(nullptr, QString(), dir.path(), FileTypeFilter(), true, false),
              QStringList({first, second}));

    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(GFileDialog::getOpenFileNames(nullptr, QString(), dir.path(), FileTypeFilter(), true, false).isEmpty());
    // Neither the accepted nor the cancelled run reaches the hook, unlike the choosers for a
    // single file.
    EXPECT_TRUE(recorder.results.isEmpty());
}

TEST(GFileDialog, SaveChooserTakesTheFirstExtensionAsDefaultSuffix)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        FileTypeFilter types;
        const char* suffix;
        const char* saved;
    };
    // The default suffix is the first extension without its dot, so ".csv" and "csv" both turn a
    // typed "table" into "table.csv", and the second type, .xlsx, plays no part. Without types
    // there is no suffix and the name stays as typed.
    const Case cases[] = {
        {"dotted", filterOf({{".csv", "CSV"}, {".xlsx", "Excel"}}), "csv", "table.csv"},
        {"without dot", filterOf({{"csv", "CSV"}}), "csv", "table.csv"},
        {"no types", FileTypeFilter(), "", "table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the two answers expected at the end belong to this case
        // alone.
        ResultRecorder recorder;
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
            EXPECT_EQ(dialog->defaultSuffix(), QString::fromUtf8(c.suffix));
            // This is the object name Qt gives the name field of its own widget dialog, so the
            // lookup depends on the non-native dialog being shown.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Typing adds to the text in the field, so anything already there has to go first.
            name->clear();
            QTest::keyClicks(name, QStringLiteral("table"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        // No case creates the file it names, so the shared folder never leads to an overwrite
        // question.
        EXPECT_EQ(GFileDialog::getSaveFileName(nullptr, QStringLiteral("Save"), dir.path(), c.types, true, false),
                  dir.filePath(QString::fromUtf8(c.saved)));

        whenModal<QFileDialog>([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        EXPECT_EQ(GFileDialog::getSaveFileName(nullptr, QString(), dir.path(), c.types, true, false), QString());
        EXPECT_EQ(recorder.results, QList<bool>({true, false}));
    }
}

TEST(GFileDialog, SaveChooserWhoseDialogIsDeletedGivesNothing)
{
    QTemporaryDir dir;
    ResultRecorder recorder;
    // The deferred delete runs inside the dialog's own event loop, while the chooser is still
    // waiting for it. The chooser has to notice that the dialog is gone instead of asking it for
    // the selected file; the selection of gone.csv is lost, the path is empty and the hook gets
    // false.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectFile(dir.filePath(QStringLiteral("gone.csv")));
        dialog->deleteLater();
    });
    EXPECT_EQ(GFileDialog::getSaveFileName(nullptr, QString(), dir.path(), FileTypeFilter(), true, false), QString());
    EXPECT_EQ(recorder.results, QList<bool>({false}));
}

TEST(GFileDialog, WithoutNativeDialogTheChooserRunsUnderTheProxyTheme)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("words.csv"));
    TestSupport::writeBytes(file, "a;b\n");
    // Has to live to the end of the test, because the choosers below are expected to avoid the
    // native dialog in each case.
    const OverlayIdentifiers overlays({QStringLiteral("  DBRShellOverlay2")});
    ASSERT_TRUE(GFileDialog::mustAvoidNativeDialog());
    // Kept to check after each run that the very same theme object is back in the slot.
    QPlatformTheme* const theme = QGuiApplicationPrivate::platform_theme;

    using Chooser = std::function<QString()>;
    const FileTypeFilter types = filterOf({{".csv", "CSV"}});
    // The four choosers are wrapped to return one string, so they can share the checks below. For
    // several files value(0) takes the first path, or an empty string if there is none, so an
    // empty list fails the comparison instead of crashing.
    const struct {
        const char* name;
        Chooser run;
        QString chosen;
    } cases[] = {
        {"open", [&] { return GFileDialog::getOpenFileName(nullptr, QString(), dir.path(), types, true, true); }, file},
        {"open several",
         [&] { return GFileDialog::getOpenFileNames(nullptr, QString(), dir.path(), types, true, true).value(0); },
         file},
        {"save", [&] { return GFileDialog::getSaveFileName(nullptr, QString(), dir.path(), types, true, true); },
         file},
        {"folder", [&] { return GFileDialog::getExistingDirectory(nullptr, QString(), dir.path(), {}); },
         QDir(dir.path()).absolutePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            // Checked while the dialog is open, the only time the proxy should be in place. The
            // cast gives null for a theme of another type.
            EXPECT_NE(dynamic_cast<ProxyTheme*>(QGuiApplicationPrivate::platform_theme), nullptr);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            // The save case picks words.csv, which exists. The overwrite question would be a
            // second modal dialog that nobody answers, and the run would hang.
            if (dialog->acceptMode() == QFileDialog::AcceptSave)
                dialog->setOption(QFileDialog::DontConfirmOverwrite);
            chooseInDialog(dialog, c.chosen);
        });
        EXPECT_EQ(c.run(), c.chosen);
        // The proxy must be out of the slot as soon as the chooser has returned.
        EXPECT_EQ(QGuiApplicationPrivate::platform_theme, theme);
    }
}

namespace {

// A platform theme that answers standard pixmaps by painting the kind into a
// pixmap of the asked size, so the caller can tell which kind it asked for.
class KindTheme : public QPlatformTheme
{
public:
    // The request is recorded before the pixmap is made, so a test can check the kind and size
    // asked for as well as the picture that came back.
    QPixmap standardPixmap(StandardPixmap sp, const QSizeF& size) const override
    {
        requested.append({sp, size});
        QPixmap pixmap(size.toSize());
        // The number of the kind becomes the red channel, so one pixel read back identifies it.
        // This works only for numbers from 0 to 255, the range of a colour channel.
        pixmap.fill(QColor(int(sp), 0, 0));
        return pixmap;
    }
    QVariant themeHint(ThemeHint hint) const override
    {
        // 42 is just a marker: seeing it come out of a proxy proves that the hint was passed on to
        // this theme and not answered by the base class.
        return hint == QPlatformTheme::DialogButtonBoxLayout ? QVariant(42) : QPlatformTheme::themeHint(hint);
    }

    // Mutable because the overridden methods that fill it are const.
    mutable QList<std::pair<StandardPixmap, QSizeF>> requested;
};

} // namespace

TEST(ProxyTheme, TakesTheSlotAndGivesItBack)
{
    KindTheme original;
    // A local pointer plays the slot, so the theme of the running application is not touched.
    QPlatformTheme* slot = &original;
    {
        ProxyTheme outer(slot);
        EXPECT_EQ(slot, &outer);
        EXPECT_EQ(outer.themeHint(QPlatformTheme::DialogButtonBoxLayout), QVariant(42)) << "forwarded";
        {
            // The inner proxy wraps the outer one. Each puts back what it found, so they have to
            // end in reverse order of creation, as scopes ensure.
            ProxyTheme inner(slot);
            EXPECT_EQ(slot, &inner);
        }
        EXPECT_EQ(slot, &outer);
    }
    EXPECT_EQ(slot, &original);

    // The proxy is destroyed while the exception unwinds the block, and must restore the slot then
    // as well. Otherwise the slot would keep pointing to a dead object.
    EXPECT_THROW(
        {
            ProxyTheme proxy(slot);
            throw std::runtime_error("dialog failed");
        },
        std::runtime_error);
    EXPECT_EQ(slot, &original);
}

TEST(ProxyTheme, FileIconsAreStandardPixmapsOfTheKind)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    TestSupport::writeBytes(file, "a");
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    // The target is never created, so the link exists while the file behind it does not.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing")), dangling));

    KindTheme original;
    QPlatformTheme* slot = &original;
    // Declared after the theme and the slot, so it goes first and can still write the old pointer
    // back.
    ProxyTheme proxy(slot);
    // A broken link still gets the link icon, and a path with nothing behind it falls back to the
    // plain file icon.
    const struct {
        const char* name;
        QString path;
        QPlatformTheme::StandardPixmap kind;
    } cases[] = {
        {"drive root", QStringLiteral("/"), QPlatformTheme::DriveHDIcon},
        {"file", file, QPlatformTheme::FileIcon},
        {"folder", dir.path(), QPlatformTheme::DirIcon},
        {"link to nothing", dangling, QPlatformTheme::FileLinkIcon},
        {"nothing", dir.filePath(QStringLiteral("missing")), QPlatformTheme::FileIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the count below covers this case only.
        original.requested.clear();
        const QIcon icon = proxy.fileIcon(QFileInfo(c.path));
        // The request must come from fileIcon() itself, not later when the icon is painted. The
        // assertion also guards the calls of first() that follow.
        ASSERT_EQ(original.requested.size(), 1);
        EXPECT_EQ(original.requested.first().first, c.kind);
        EXPECT_EQ(original.requested.first().second, QSizeF(40, 40));
        // Asking for the size the theme painted avoids scaling, so the pixel still carries the
        // number of the kind.
        EXPECT_EQ(icon.pixmap(40, 40).toImage().pixelColor(0, 0), QColor(int(c.kind), 0, 0));
    }
}
