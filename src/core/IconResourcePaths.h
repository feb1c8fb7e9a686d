#pragma once

#include <QString>
#include <QStringList>

// The resource path of every built-in icon, ":fnw_icons/<folder>/<file>.svg".
// Hand one to svgIcon for an icon that follows the colour scheme, or to
// GSvgPixmap for a picture drawn as stored. Constants from before main to
// process exit; never changed. The dark twins ("-dark.svg") have no
// constant: the icon engine finds them by name.
namespace iconResourcePaths {

extern const QString messageBoxCritical;
extern const QString messageBoxInfo;
extern const QString messageBoxQuestion;
extern const QString messageBoxWarning;
extern const QString smallColoredError;
extern const QString smallColoredInfo;
extern const QString smallColoredWarning;
extern const QString smallApproved;
extern const QString smallArrowLeft;
extern const QString smallChanged;
extern const QString smallClear;
extern const QString smallComment;
extern const QString smallDraft;
extern const QString smallFilter;
extern const QString smallFolder;
extern const QString smallList;
extern const QString smallMachineTranslation;
extern const QString smallMinus;
extern const QString smallPackage;
extern const QString smallParameters;
extern const QString smallPen;
extern const QString smallPlus;
extern const QString smallRefresh;
extern const QString smallSettingsGrey;
extern const QString smallSimilarPhrase;
extern const QString smallSpinner18;
extern const QString smallTrash;
extern const QString smallTree;
extern const QString smallUnchanged;
extern const QString smallZoom1;
extern const QString smallZoomFit;
extern const QString smallZoomMinus;
extern const QString smallZoomPlus;
extern const QString toolBarAddTranslation;
extern const QString toolBarAiCheck;
extern const QString toolBarComments;
extern const QString toolBarExportPlain;
extern const QString toolBarFilter;
extern const QString toolBarImportPlain;
extern const QString toolBarLanguages;
extern const QString toolBarMagicWand;
extern const QString toolBarNew;
extern const QString toolBarOpen;
extern const QString toolBarRemoveTranslation;
extern const QString toolBarSave;
extern const QString toolBarSettings;
extern const QString toolBarTutorials;
extern const QString toolBarXref;
extern const QString treeDocument;
extern const QString treeFolderYellow;
extern const QString treePackage;
extern const QString treeQuote;
extern const QString treeTranslation;
extern const QString frameworkAngular;
extern const QString frameworkDotNet;
extern const QString frameworkEmber;
extern const QString frameworkFlutter;
extern const QString frameworkGenericJson;
extern const QString frameworkGenericYaml;
extern const QString frameworkGettext;
extern const QString frameworkI18next;
extern const QString frameworkLaravel;
extern const QString frameworkPropFiles;
extern const QString frameworkRailsYaml;
extern const QString frameworkReact;
extern const QString frameworkSvelte;
extern const QString frameworkTransloco;
extern const QString frameworkVue;
extern const QString vxPoweredByGoogle;
extern const QString vxTranslatedByGoogle;

// Every constant above, in folder order.
QStringList all();

} // namespace iconResourcePaths
