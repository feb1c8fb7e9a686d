#pragma once

#include <QList>
#include <QString>

class ConceptNode;

// What one consistency check (or its cost estimate) covers. The concepts
// belong to the project and must outlive the request; they are checked in
// list order.
struct ConsistencyCheckRequest
{
    // Code of the reference texts: the project's source language.
    QString sourceLanguage;
    // Code of the translations the service reviews.
    QString languageToCheck;
    QList<ConceptNode*> concepts;
    // The user's own instructions for the service; may start with "mode:".
    QString instructions;
};
