#pragma once

#include "property/GProject.h"

#include <QSharedPointer>

class FolderNode;
class IFileLoader;
class IFrameworkInfo;
class PropertyString;

// The document root of a translation project. Fields after GProject's
// "preset_collections", in this order: "framework" (the name of the framework
// definition), "folder_node" (the root of the ID tree, whose children are the
// package nodes) and "primary_language" (the source language code, empty
// while none is chosen). Its undo stack keeps at most 64 commands.
//
// A project is built on a file loader, whose framework description it borrows
// for its whole life; it shares the loader with whoever created it. Held
// through ProjectPtr. GUI thread only.
class Project : public GProject
{
public:
    explicit Project(const QSharedPointer<IFileLoader>& fileLoader);
    ~Project() override;

    PropertyString* frameworkProperty() const { return m_framework; }
    FolderNode* folderNode() const { return m_folderNode; }
    PropertyString* primaryLanguageProperty() const { return m_primaryLanguage; }

    QSharedPointer<IFileLoader> fileLoader() const { return m_fileLoader; }
    // The loader's description; null only when the project was given no loader.
    IFrameworkInfo* frameworkInfo() const;

private:
    void setFileLoader(const QSharedPointer<IFileLoader>& fileLoader);

    PropertyString* m_framework = nullptr;
    FolderNode* m_folderNode = nullptr;
    PropertyString* m_primaryLanguage = nullptr;
    QSharedPointer<IFileLoader> m_fileLoader;
};

using ProjectPtr = QSharedPointer<Project>;
