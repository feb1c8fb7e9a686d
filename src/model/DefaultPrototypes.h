#pragma once

class ConceptNode;
class FolderNode;
class Project;
class Translation;

// The project that holds the registered default instances, built on a
// NullFileLoader; created on the first call (once, also under concurrent
// first calls) and never destroyed.
Project* defaultProject();

// Creates the missing default instances of Translation, FolderNode (shared by
// PackageNode and FileNode) and ConceptNode on the default project; a second
// call changes nothing. Called once at start-up, on the GUI thread, before any
// project exists; the instances are only read afterwards.
void createDefaultPrototypes();

// The registered instances; null before createDefaultPrototypes.
Translation* translationPrototype();
FolderNode* folderNodePrototype();
ConceptNode* conceptNodePrototype();
