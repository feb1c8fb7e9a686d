/*
 * Converts between parameter objects and the JSON strings held by the list property. Reading
 * parses the elements anew on each call and returns copies, so changing a returned parameter has
 * no effect until the whole list is passed to setParameters.
 */
#include "model/ConceptParameters.h"

#include <QJsonDocument>

ConceptParameter::ConceptParameter(const QString& name, const QJsonObject& attributes)
    : m_name(name)
    , m_attributes(attributes)
{
}

bool ConceptParameter::operator==(const ConceptParameter& other) const
{
    return m_name == other.m_name && m_attributes == other.m_attributes;
}

ConceptParameters::ConceptParameters(GProject* project)
    : PropertyStringList(project, QStringList())
{
}

ConceptParameters::~ConceptParameters() = default;

QList<ConceptParameter> ConceptParameters::parameters() const
{
    QList<ConceptParameter> result;
    const QStringList elements = value();
    result.reserve(elements.size());
    for (const QString& element : elements) {
        // Text that does not parse gives a null document and an array has no object, so both yield
        // an empty object here and are skipped by the same test as "{}".
        const QJsonObject object = QJsonDocument::fromJson(element.toUtf8()).object();
        if (object.isEmpty())
            continue;
        const auto first = object.constBegin();
        result.append(ConceptParameter(first.key(), first.value().toObject()));
    }
    return result;
}

QStringList ConceptParameters::parameterNames() const
{
    QStringList names;
    const QList<ConceptParameter> all = parameters();
    names.reserve(all.size());
    for (const ConceptParameter& parameter : all)
        names.append(parameter.name());
    return names;
}

void ConceptParameters::setParameters(const QList<ConceptParameter>& parameters, const QString& undoText)
{
    QStringList elements;
    elements.reserve(parameters.size());
    for (const ConceptParameter& parameter : parameters)
        elements.append(elementText(parameter));
    setValue(elements, undoText);
}

QString ConceptParameters::elementText(const ConceptParameter& parameter)
{
    // The name becomes the only key: "count" with the attribute "type" set to "int" gives
    // {"count":{"type":"int"}}.
    QJsonObject object;
    object.insert(parameter.name(), parameter.attributes());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
