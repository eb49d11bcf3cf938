#pragma once

#include <QStyledItemDelegate>

// Paints the machine list's rows 20 pixels high, with text colours that stay readable on the
// background each row is painted on: its group colour, the theme's list colour or the
// selection.
class MachineRowDelegate final : public QStyledItemDelegate
{
public:
    static constexpr int RowHeight = 20;

    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
