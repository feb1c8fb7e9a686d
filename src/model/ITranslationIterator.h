#pragma once

class ConceptNode;
class Translation;

// A flat, ordered walk over (translation ID, translation) positions with a
// current position, as the editor search steps through the shown texts.
class ITranslationIterator
{
public:
    virtual ~ITranslationIterator() = default;

    // Null when there are no positions.
    virtual ConceptNode* currentConcept() const = 0;
    virtual Translation* currentTranslation() const = 0;
    // Moves on, after the last position back to the first; false only when
    // there are no positions.
    virtual bool next() = 0;
    // Moves back, before the first position to the last; false only when
    // there are no positions.
    virtual bool previous() = 0;
    // Makes that translation current and returns its index; -1, and the
    // position stays, when it is not listed.
    virtual int setCurrentTranslation(Translation* translation) = 0;
};
