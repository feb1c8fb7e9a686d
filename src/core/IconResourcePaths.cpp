/*
 * Defines the path text of each built-in icon as a named constant, and all(), which gathers the
 * same constants into one list. Definitions and list run in the same sequence, ascending by the
 * whole path, so the two can be compared side by side. An icon therefore stands in three places
 * that must change together: the declaration in the header, the definition here and the entry in
 * all(). Nothing here opens a resource, so a misspelt path shows only when something tries to load
 * it.
 */
#include "core/IconResourcePaths.h"

namespace iconResourcePaths {

// The header's extern declarations give these constants external linkage; a const at namespace
// scope is otherwise private to its source file, and users elsewhere would not link. Names derive
// from paths: the folder gives the prefix, then the file name follows with its hyphens dropped and
// each part capitalised, so messagebox/critical.svg becomes messageBoxCritical. The leading colon
// sends Qt to its resource system instead of the disk.
const QString messageBoxCritical = QStringLiteral(":fnw_icons/messagebox/critical.svg");
const QString messageBoxInfo = QStringLiteral(":fnw_icons/messagebox/info.svg");
const QString messageBoxQuestion = QStringLiteral(":fnw_icons/messagebox/question.svg");
const QString messageBoxWarning = QStringLiteral(":fnw_icons/messagebox/warning.svg");
// This folder precedes "small" because whole paths are compared: after the shared "small" comes a
// hyphen here and a slash there, and the hyphen has the lower character code (0x2d against 0x2f).
// Both info.svg and warning.svg exist in messagebox too, so only the prefix keeps the names apart.
const QString smallColoredError = QStringLiteral(":fnw_icons/small-colored/error.svg");
const QString smallColoredInfo = QStringLiteral(":fnw_icons/small-colored/info.svg");
const QString smallColoredWarning = QStringLiteral(":fnw_icons/small-colored/warning.svg");
const QString smallApproved = QStringLiteral(":fnw_icons/small/approved.svg");
const QString smallArrowLeft = QStringLiteral(":fnw_icons/small/arrow-left.svg");
const QString smallChanged = QStringLiteral(":fnw_icons/small/changed.svg");
const QString smallClear = QStringLiteral(":fnw_icons/small/clear.svg");
const QString smallComment = QStringLiteral(":fnw_icons/small/comment.svg");
const QString smallDraft = QStringLiteral(":fnw_icons/small/draft.svg");
const QString smallFilter = QStringLiteral(":fnw_icons/small/filter.svg");
const QString smallFolder = QStringLiteral(":fnw_icons/small/folder.svg");
const QString smallList = QStringLiteral(":fnw_icons/small/list.svg");
const QString smallMachineTranslation = QStringLiteral(":fnw_icons/small/machine-translation.svg");
const QString smallMinus = QStringLiteral(":fnw_icons/small/minus.svg");
const QString smallPackage = QStringLiteral(":fnw_icons/small/package.svg");
const QString smallParameters = QStringLiteral(":fnw_icons/small/parameters.svg");
const QString smallPen = QStringLiteral(":fnw_icons/small/pen.svg");
const QString smallPlus = QStringLiteral(":fnw_icons/small/plus.svg");
const QString smallRefresh = QStringLiteral(":fnw_icons/small/refresh.svg");
const QString smallSettingsGrey = QStringLiteral(":fnw_icons/small/settings-grey.svg");
const QString smallSimilarPhrase = QStringLiteral(":fnw_icons/small/similar-phrase.svg");
const QString smallSpinner18 = QStringLiteral(":fnw_icons/small/spinner18.svg");
const QString smallTrash = QStringLiteral(":fnw_icons/small/trash.svg");
const QString smallTree = QStringLiteral(":fnw_icons/small/tree.svg");
const QString smallUnchanged = QStringLiteral(":fnw_icons/small/unchanged.svg");
// Digits are kept in the name, and zoom-1 sorts ahead of zoom-fit because digits have lower
// character codes than letters.
const QString smallZoom1 = QStringLiteral(":fnw_icons/small/zoom-1.svg");
const QString smallZoomFit = QStringLiteral(":fnw_icons/small/zoom-fit.svg");
const QString smallZoomMinus = QStringLiteral(":fnw_icons/small/zoom-minus.svg");
const QString smallZoomPlus = QStringLiteral(":fnw_icons/small/zoom-plus.svg");
// filter.svg is also a file of the small folder; toolBarFilter and smallFilter are two different
// pictures' paths and not interchangeable spellings.
const QString toolBarAddTranslation = QStringLiteral(":fnw_icons/toolbar/add-translation.svg");
const QString toolBarAiCheck = QStringLiteral(":fnw_icons/toolbar/ai-check.svg");
const QString toolBarComments = QStringLiteral(":fnw_icons/toolbar/comments.svg");
const QString toolBarExportPlain = QStringLiteral(":fnw_icons/toolbar/export-plain.svg");
const QString toolBarFilter = QStringLiteral(":fnw_icons/toolbar/filter.svg");
const QString toolBarImportPlain = QStringLiteral(":fnw_icons/toolbar/import-plain.svg");
const QString toolBarLanguages = QStringLiteral(":fnw_icons/toolbar/languages.svg");
const QString toolBarMagicWand = QStringLiteral(":fnw_icons/toolbar/magic-wand.svg");
const QString toolBarNew = QStringLiteral(":fnw_icons/toolbar/new.svg");
const QString toolBarOpen = QStringLiteral(":fnw_icons/toolbar/open.svg");
const QString toolBarRemoveTranslation = QStringLiteral(":fnw_icons/toolbar/remove-translation.svg");
const QString toolBarSave = QStringLiteral(":fnw_icons/toolbar/save.svg");
const QString toolBarSettings = QStringLiteral(":fnw_icons/toolbar/settings.svg");
const QString toolBarTutorials = QStringLiteral(":fnw_icons/toolbar/tutorials.svg");
const QString toolBarXref = QStringLiteral(":fnw_icons/toolbar/xref.svg");
const QString treeDocument = QStringLiteral(":fnw_icons/tree/document.svg");
const QString treeFolderYellow = QStringLiteral(":fnw_icons/tree/folder-yellow.svg");
const QString treePackage = QStringLiteral(":fnw_icons/tree/package.svg");
const QString treeQuote = QStringLiteral(":fnw_icons/tree/quote.svg");
const QString treeTranslation = QStringLiteral(":fnw_icons/tree/translation.svg");
// The prefix departs from the folder name here: vx-frameworks/dot-net.svg is frameworkDotNet,
// while the plain vx prefix belongs to the vx folder below. That folder comes second by the same
// hyphen-before-slash rule as small-colored and small.
const QString frameworkAngular = QStringLiteral(":fnw_icons/vx-frameworks/angular.svg");
const QString frameworkDotNet = QStringLiteral(":fnw_icons/vx-frameworks/dot-net.svg");
const QString frameworkEmber = QStringLiteral(":fnw_icons/vx-frameworks/ember.svg");
const QString frameworkFlutter = QStringLiteral(":fnw_icons/vx-frameworks/flutter.svg");
const QString frameworkGenericJson = QStringLiteral(":fnw_icons/vx-frameworks/generic-json.svg");
const QString frameworkGenericYaml = QStringLiteral(":fnw_icons/vx-frameworks/generic-yaml.svg");
const QString frameworkGettext = QStringLiteral(":fnw_icons/vx-frameworks/gettext.svg");
const QString frameworkI18next = QStringLiteral(":fnw_icons/vx-frameworks/i18next.svg");
const QString frameworkLaravel = QStringLiteral(":fnw_icons/vx-frameworks/laravel.svg");
const QString frameworkPropFiles = QStringLiteral(":fnw_icons/vx-frameworks/prop-files.svg");
const QString frameworkRailsYaml = QStringLiteral(":fnw_icons/vx-frameworks/rails-yaml.svg");
const QString frameworkReact = QStringLiteral(":fnw_icons/vx-frameworks/react.svg");
const QString frameworkSvelte = QStringLiteral(":fnw_icons/vx-frameworks/svelte.svg");
const QString frameworkTransloco = QStringLiteral(":fnw_icons/vx-frameworks/transloco.svg");
const QString frameworkVue = QStringLiteral(":fnw_icons/vx-frameworks/vue.svg");
const QString vxPoweredByGoogle = QStringLiteral(":fnw_icons/vx/powered-by-google.svg");
const QString vxTranslatedByGoogle = QStringLiteral(":fnw_icons/vx/translated-by-google.svg");

// Builds a new list on each call, so a caller may sort or shorten its own without touching the
// constants. The strings share their character data with the constants through QString's implicit
// sharing, so no text is copied.
QStringList all()
{
    // The compiler does not notice a constant left out here: the icon still works through its own
    // name, but code that walks the list passes over it. Put a new entry at the position its
    // definition has above.
    return {
        messageBoxCritical,
        messageBoxInfo,
        messageBoxQuestion,
        messageBoxWarning,
        smallColoredError,
        smallColoredInfo,
        smallColoredWarning,
        smallApproved,
        smallArrowLeft,
        smallChanged,
        smallClear,
        smallComment,
        smallDraft,
        smallFilter,
        smallFolder,
        smallList,
        smallMachineTranslation,
        smallMinus,
        smallPackage,
        smallParameters,
        smallPen,
        smallPlus,
        smallRefresh,
        smallSettingsGrey,
        smallSimilarPhrase,
        smallSpinner18,
        smallTrash,
        smallTree,
        smallUnchanged,
        smallZoom1,
        smallZoomFit,
        smallZoomMinus,
        smallZoomPlus,
        toolBarAddTranslation,
        toolBarAiCheck,
        toolBarComments,
        toolBarExportPlain,
        toolBarFilter,
        toolBarImportPlain,
        toolBarLanguages,
        toolBarMagicWand,
        toolBarNew,
        toolBarOpen,
        toolBarRemoveTranslation,
        toolBarSave,
        toolBarSettings,
        toolBarTutorials,
        toolBarXref,
        treeDocument,
        treeFolderYellow,
        treePackage,
        treeQuote,
        treeTranslation,
        frameworkAngular,
        frameworkDotNet,
        frameworkEmber,
        frameworkFlutter,
        frameworkGenericJson,
        frameworkGenericYaml,
        frameworkGettext,
        frameworkI18next,
        frameworkLaravel,
        frameworkPropFiles,
        frameworkRailsYaml,
        frameworkReact,
        frameworkSvelte,
        frameworkTransloco,
        frameworkVue,
        vxPoweredByGoogle,
        vxTranslatedByGoogle,
    };
}

} // namespace iconResourcePaths
