#pragma once

#include "property/PropertyValues.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class GProject;

// One placeholder of a translation ID: a name and attributes that the data
// model does not interpret (the parameters editor uses "type", "format",
// "example", "description" and "optionalParameters"). Equal when the names are
// equal, case-sensitive, and the attribute objects are equal.
class ConceptParameter
{
public:
    ConceptParameter() = default;
    ConceptParameter(const QString& name, const QJsonObject& attributes);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QJsonObject& attributes() const { return m_attributes; }
    void setAttributes(const QJsonObject& attributes) { m_attributes = attributes; }

    bool operator==(const ConceptParameter& other) const;
    bool operator!=(const ConceptParameter& other) const { return !(*this == other); }

private:
    QString m_name;
    QJsonObject m_attributes;
};

// The field "parameters" of a concept: a string list with one compact JSON
// object per parameter, {"<name>":{<attributes>}}, attribute keys in the JSON
// object's sorted order. It comes from the translation files and lives in
// memory only.
class ConceptParameters : public PropertyStringList
{
public:
    explicit ConceptParameters(GProject* project);
    ~ConceptParameters() override;

    // The stored parameters in order. Each element's first member (smallest
    // key) is the parameter; a member value that is no object gives empty
    // attributes. Elements that are no JSON object or an empty one (nothing
    // here writes such) are skipped, so they never turn into a nameless
    // parameter that a later setParameters would store.
    QList<ConceptParameter> parameters() const;
    QStringList parameterNames() const;

    // One undoable change of the whole list, with the observers notified.
    void setParameters(const QList<ConceptParameter>& parameters, const QString& undoText);

    // The element text of one parameter.
    static QString elementText(const ConceptParameter& parameter);
};
