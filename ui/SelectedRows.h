#pragma once

#include <QList>

class QAbstractItemView;

// The selected rows of a list, top to bottom.
QList<int> selectedRows(const QAbstractItemView* view);
