/*
 * Builds the editor settings as fields registered by name with the base struct, and keeps typed
 * pointers to the same objects for direct access. The setters go through setValue with an undo
 * text, whereas copy templates are appended without one. Ignored extractor texts are simplified
 * both when stored and when looked up, and the two sides must stay alike. The translation order is
 * an enumeration whose description is shared by all configurations.
 */
#include "model/EditorConfiguration.h"

#include "core/Error.h"
#include "model/IFrameworkInfo.h"
#include "model/Language.h"
#include "model/ModelConstants.h"
#include "property/GProject.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "property/PropertyValues.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// Returns the field with its concrete type, so that one statement both registers it and sets the
// member pointer.
template <typename P>
P* addField(PropertyStructDynamic* owner, const QString& name, P* field)
{
    owner->addProperty(name, field);
    return field;
}

} // namespace

EditorConfiguration::EditorConfiguration(GProject* project)
    : PropertyStructDynamic(project)
{
    // The order of these calls is the field order, so inserting a setting between them shifts the
    // ones after it.
    m_saveEmptyTranslations =
        addField(this, QStringLiteral("save_empty_translations"), new PropertyBool(project, true));
    // The description already has its elements and default key when the property receives it,
    // because the function that returns it fills it first.
    m_translationOrder =
        addField(this, QStringLiteral("translation_order"), new PropertyEnum(project, translationOrderDescription()));
    m_copyTemplates = addField(this, QStringLiteral("copy_templates"),
                               new PropertyListT<PropertyString>(project, false, QStringLiteral("copy_template")));
    m_customLanguages = addField(this, QStringLiteral("custom_languages"),
                                 new CustomLanguageList(project, false, ModelConstants::customLanguageItemTag));
    m_idExtractorIgnores =
        addField(this, QStringLiteral("id_extractor_ignores"), new PropertyStringList(project, QStringList()));
    m_machineTranslationFormality = addField(this, QStringLiteral("machine_translation_formality"),
                                             new PropertyString(project, QStringLiteral("default")));
    m_machineTranslationContext =
        addField(this, QStringLiteral("machine_translation_context"), new PropertyString(project, QString()));
}

EditorConfiguration::~EditorConfiguration() = default;

int EditorConfiguration::translationOrder() const
{
    // The first value() gives the enum element, the second its number.
    return m_translationOrder->value().value();
}

void EditorConfiguration::setTranslationOrder(int value)
{
    // The property stores elements, not numbers, so the number is looked up first: 2 finds
    // "keep_original", while 3 matches nothing and reaches the throw with the property untouched.
    const QList<PropertyEnumElement> elements = m_translationOrder->description()->elements();
    for (const PropertyEnumElement& element : elements) {
        if (element.value() == value) {
            m_translationOrder->setValue(element, QStringLiteral("Set translation order"));
            return;
        }
    }
    throw ErrorTypeConflict(QStringLiteral("%1 is not a value of enum %2")
                                .arg(QString::number(value), m_translationOrder->description()->name()));
}

void EditorConfiguration::addIdExtractorIgnore(const QString& text)
{
    addIdExtractorIgnores({text});
}

void EditorConfiguration::addIdExtractorIgnores(const QStringList& texts)
{
    // Works on a copy, with a set beside it for fast lookup. New texts enter the set too, so
    // duplicates within the argument are also dropped: "a  b" and " a b " add a single "a b".
    // Blank text becomes an empty string and is treated like any other entry.
    QStringList ignores = m_idExtractorIgnores->value();
    QSet<QString> present(ignores.cbegin(), ignores.cend());
    const qsizetype before = ignores.size();
    for (const QString& text : texts) {
        const QString simplified = text.simplified();
        if (!present.contains(simplified)) {
            present.insert(simplified);
            ignores.append(simplified);
        }
    }
    // The loop only appends, so an equal size means that nothing was new; returning here avoids
    // recording a change that changes nothing.
    if (ignores.size() == before)
        return;
    // New entries sit at the end until this sort. Code-unit order puts "Z" before "a".
    ignores.sort(Qt::CaseSensitive);
    m_idExtractorIgnores->setValue(ignores, QStringLiteral("update ignore list"));
}

bool EditorConfiguration::isIdExtractorIgnored(const QString& text) const
{
    // Simplified in the same way as stored entries, so a text with line breaks or doubled spaces
    // still matches.
    return m_idExtractorIgnores->value().contains(text.simplified());
}

QString EditorConfiguration::machineTranslationFormality() const
{
    return m_machineTranslationFormality->value();
}

void EditorConfiguration::setMachineTranslationFormality(const QString& formality)
{
    m_machineTranslationFormality->setValue(formality, QStringLiteral("set machine translation formality"));
}

QString EditorConfiguration::machineTranslationContext() const
{
    return m_machineTranslationContext->value();
}

void EditorConfiguration::setMachineTranslationContext(const QString& context)
{
    m_machineTranslationContext->setValue(context, QStringLiteral("set machine translation context"));
}

void EditorConfiguration::setDefaultConfiguration(const IFrameworkInfo* framework)
{
    fillUpCopyTemplates(framework);
    const QString undoText = QStringLiteral("set default configuration");
    // This value is set before the order key is looked up, so it stays changed if that lookup
    // throws.
    m_saveEmptyTranslations->setValue(framework->saveEmptyTranslationsDefault(), undoText);
    m_translationOrder->setValue(translationOrderDescription()->elementByKey(framework->translationOrderDefault()),
                                 undoText);
}

void EditorConfiguration::applyFrameworkDefaults(const IFrameworkInfo* framework)
{
    fillUpCopyTemplates(framework);
}

void EditorConfiguration::fillUpCopyTemplates(const IFrameworkInfo* framework)
{
    const QStringList defaults = framework->copyTemplateDefaults();
    // Compares counts only: with one template present and three defaults, the defaults at index 1
    // and 2 are added. With as many templates as defaults, or more, nothing happens, so repeated
    // calls add no duplicates.
    for (int i = m_copyTemplates->count(); i < defaults.size(); ++i) {
        auto* copyTemplate = new PropertyString(project(), defaults.at(i));
        m_copyTemplates->add(static_cast<Property*>(copyTemplate));
    }
}

PropertyDescriptionEnum* EditorConfiguration::translationOrderDescription()
{
    static PropertyDescriptionEnum* const description =
        new PropertyDescriptionEnum(QStringLiteral("translation_order"), QStringLiteral("Translation order"),
                                    QStringLiteral("Sort order of translation IDs in saved files"),
                                    PropertyEnumElement());
    // Process-wide, so a first fill from two threads must not add twice.
    static QMutex mutex;
    // Initialising the static pointer is thread-safe by itself, but filling the object is a
    // separate step, hence the lock. The emptiness test then lets only the first caller add
    // elements.
    QMutexLocker lock(&mutex);
    if (description->elements().isEmpty()) {
        // The last argument is the number that translationOrder() returns and
        // setTranslationOrder() accepts; the middle one is the key by which a framework names its
        // default. Changing either affects those callers.
        description->addElement(
            PropertyEnumElement(QStringLiteral("Alphabetically sorted"), QStringLiteral("alphabetically"), 0));
        description->addElement(PropertyEnumElement(QStringLiteral("Order of the source language file"),
                                                    QStringLiteral("primary_language"), 1));
        description->addElement(PropertyEnumElement(QStringLiteral("Keep original order for each file"),
                                                    QStringLiteral("keep_original"), 2));
        description->setDefaultKey(QStringLiteral("alphabetically"));
    }
    return description;
}
