#pragma once

#include <QLatin1String>
#include <QRegularExpression>
#include <QStringList>

// Names and patterns shared by the classes of the translation data model.
// The tags are also element names in project files and clipboard payloads,
// so they never change. Constant-initialised, so other statics may use them.
namespace ModelConstants {

// Item tags of the data model's lists.
inline constexpr QLatin1String translationUrlItemTag("translation_url");
inline constexpr QLatin1String translationPackageItemTag("translation_package");
inline constexpr QLatin1String translationItemTag("translation");
inline constexpr QLatin1String customLanguageItemTag("custom_language");
inline constexpr QLatin1String languageItemTag("language");
// The item tag of a folder's children list; the writers use the type tags.
inline constexpr QLatin1String childItemTag("item");

// Type tags of the node classes, the element names of folder children.
inline constexpr QLatin1String conceptNodeTypeTag("concept_node");
inline constexpr QLatin1String folderNodeTypeTag("folder_node");
inline constexpr QLatin1String fileNodeTypeTag("file_node");
inline constexpr QLatin1String packageNodeTypeTag("package_node");

// "zero", "one", "few", "many", "other", in this order.
const QStringList& pluralCategories();

// One backslash or vertical bar, captured: escapes texts joined with " | ".
const QRegularExpression& textEscapePattern();
// One backslash, vertical bar or at sign, captured: escapes ID segments.
const QRegularExpression& idSegmentEscapePattern();
// A backslash before a captured backslash or vertical bar.
const QRegularExpression& textUnescapePattern();
// A backslash before a captured backslash, vertical bar or at sign.
const QRegularExpression& idSegmentUnescapePattern();

} // namespace ModelConstants
