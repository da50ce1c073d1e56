/*
 * Hands the parent to QAbstractListModel; the row syncing is a header template.
 */
#include "features/shared/presentation/row_list_model.h"

RowListModelBase::RowListModelBase(QObject* parent) : QAbstractListModel(parent) {}
