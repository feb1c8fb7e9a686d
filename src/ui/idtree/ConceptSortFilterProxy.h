#pragma once

#include "ui/idtree/FilterOptions.h"

#include <QSortFilterProxyModel>
#include <QString>

#include <functional>
#include <memory>

class ConceptNode;
class IXrefCheck;
class PropertyTreeViewItem;
class PropertyTreeViewModel;
class QModelIndex;
class Translation;
class TreeNode;

// The proxy between an ID view and its property tree model: keeps the IDs
// that match the filter (folders, packages and files always pass) and orders
// siblings in the tree's display order. Rows that come or change take their
// places as they do; a row keeps its filter verdict until setFilter filters
// again, and the view's sort trigger re-sorts what a change can leave out of
// order without a row signal (a moved, renamed or re-flagged folder's rows).
// GUI thread only.
class ConceptSortFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // How many translations of one language a language test looks at.
    enum class PluralForms { All, Any, FirstOnly };

    // The check is not owned, must outlive the proxy and is asked only by a
    // source-usage filter.
    ConceptSortFilterProxy(QObject* parent, IXrefCheck* xrefCheck);
    ~ConceptSortFilterProxy() override;

    // Takes the filter and the project's source language and embedded-texts
    // flag, and filters every row again. A source-usage filter set while the
    // sources are being scanned hides every ID until it is set again.
    void setFilter(const FilterOptions& filter, const QString& sourceLanguage, bool embeddedSourceTexts);
    FilterOptions filter() const { return m_filter; }
    bool isWaitingForXrefScan() const { return m_waitingForXrefScan; }

    // Whether enough languages of the concept satisfy the predicate: every
    // language it has for scope 10, one for 11, the named language for 12.
    // The source language is passed over (one language fewer required, never
    // less than one) when skipSource is set and more languages are looked at.
    bool matchesLanguages(const ConceptNode* concept, int scope, const QString& language,
                          const std::function<bool(const Translation*)>& predicate, bool skipSource,
                          PluralForms forms) const;

    // Takes the keys prepared for the model, drops any others.
    void setSourceModel(QAbstractItemModel* model) override;
    // As setSourceModel(nullptr), but frees the keys and verdicts of the
    // rows afterwards, beating WorkPulse without cancel between them: those
    // of a large project take a while to free. The proxy shows no rows by
    // the first beat.
    void releaseSourceModel();
    // Works out each row's sort key (shown text and its collation) once and
    // keeps it until the row changes, goes or stands elsewhere. Sorts only
    // when a kept key turned out stale, or by another column or order: the
    // rows are in order otherwise.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Makes the next sort sort every row: a folder's rename moves the rows
    // below it in the flat list without a row signal.
    void markOrderStale();
    // Works out the sort keys of the rows below the parent of a model that
    // is not yet this proxy's source, for its first sort once it is: the
    // collation of tens of thousands of names is the dearest part of it.
    // Beats WorkPulse between rows and while it orders them, so the first
    // sort compares their places; keys prepared for another model are
    // dropped first. The source model's rows that it announces through
    // PropertyTreeViewModel::rowsAboutToArrive get their keys so too
    // (beating without cancel there).
    void prepareSortKeys(const PropertyTreeViewModel* model, const QModelIndex& parent);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool acceptsConcept(ConceptNode* concept) const;
    // The keys of sibling rows of the model by their items, ordered; beat
    // is WorkPulse's beat or its beat without cancel.
    void prepareSortKeys(const PropertyTreeViewModel* model, const QList<const PropertyTreeViewItem*>& items,
                         void (*beat)());
    // Keys prepared for the source model become its rows' keys.
    void adoptPreparedSortKeys();
    struct SortKey;
    struct RowKey;
    struct SortKeys;
    // Null for a row that shows no node.
    const SortKey* sortKeyOf(const QModelIndex& sourceIndex) const;
    // The same with its place, through the keys of the index's siblings by
    // row; valid until the next call.
    const RowKey* rowKeyOf(const QModelIndex& sourceIndex) const;
    void dropSortKeys();
    void dropRowKeys();
    // The keys and verdicts of the rows and every row below them.
    void dropSortKeysBelow(const QModelIndex& sourceParent, int first, int last);

    FilterOptions m_filter;
    QString m_sourceLanguage;
    bool m_embeddedSourceTexts = false;
    IXrefCheck* const m_xrefCheck;
    bool m_waitingForXrefScan = false;
    // Rows are compared many times per sort, and building a concept's shown
    // text and collating it is what the first sort of a large project spends
    // its time on.
    std::unique_ptr<SortKeys> m_sortKeys;
    bool m_orderStale = false;
};
