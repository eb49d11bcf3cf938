/*
 * Fixes the row height and picks the text colours just before a row is painted, from the machine's
 * reachability and the background behind the text.
 */
#include "MachineRowDelegate.h"

#include "ui/MachineListModel.h"
#include "ui/TagColours.h"

QSize MachineRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(RowHeight);
    return size;
}

void MachineRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const
{
    // Kept from before the base call, which may put the index's own foreground colour into the
    // palette.
    const QPalette theme = option->palette;
    QStyledItemDelegate::initStyleOption(option, index);
    const auto reachability =
        static_cast<Reachability>(index.data(MachineListModel::ReachabilityRole).toInt());
    const QVariant group = index.data(Qt::BackgroundRole);
    // Both states are set, so the colours also fit when the window loses the focus. A row without
    // a group colour is measured against the list's Base, and selected text against Highlight.
    for (const QPalette::ColorGroup state : {QPalette::Active, QPalette::Inactive}) {
        const QColor background =
            group.isValid() ? group.value<QColor>() : theme.color(state, QPalette::Base);
        option->palette.setColor(
            state, QPalette::Text,
            rowTextColour(reachability, background, theme.color(state, QPalette::Text)));
        option->palette.setColor(state, QPalette::HighlightedText,
                                 rowTextColour(reachability,
                                               theme.color(state, QPalette::Highlight),
                                               theme.color(state, QPalette::HighlightedText)));
    }
}
