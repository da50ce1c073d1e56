/*
 * Defines the constructor that row models inherit, passing the parent to QAbstractListModel.
 */
#include "features/routing/presentation/bloc/row_list_model.h"

RowListModelBase::RowListModelBase(QObject* parent) : QAbstractListModel(parent) {}
