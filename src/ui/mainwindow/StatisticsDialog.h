#pragma once

#include "model/Project.h"

#include <QDialog>

class QLabel;
class QTreeWidget;

// How far the project is translated: one row per language with untranslated,
// translated and approved IDs, words and characters. The numbers are counted
// once, in the constructor (TranslationStatistics); the dialog does not follow
// later changes. Window-modal over its parent.
class StatisticsDialog : public QDialog
{
    Q_OBJECT

public:
    StatisticsDialog(QWidget* parent, const ProjectPtr& project);
    ~StatisticsDialog() override;

private:
    QLabel* m_titleLabel;
    QTreeWidget* m_statisticsTable;
};
