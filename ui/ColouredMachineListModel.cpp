/*
 * Adds font, text colour and background to the base model's answers, worked out on each request
 * from the row's tags and its sharedBy count. Other roles go to MachineListModel::data.
 */
#include "ColouredMachineListModel.h"

#include "TagColours.h"

#include <QFont>

QVariant ColouredMachineListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Row& r = row(index.row());
    switch (role) {
    case Qt::FontRole:
        // The column is not looked at, so every cell of the row turns italic.
        if (r.sharedBy > 1) {
            QFont shared;
            shared.setItalic(true);
            return shared;
        }
        return {};
    case Qt::ForegroundRole: {
        // Readable on the row's own background, or on a white list without a group.
        const Reachability reachability = reachabilityOf(r.tags);
        if (reachability == Reachability::Unknown)
            return {};
        const QColor background = groupBackground(r.tags);
        return rowTextColour(reachability, background.isValid() ? background : QColor(Qt::white),
                             QColor());
    }
    case Qt::BackgroundRole: {
        const QColor colour = groupBackground(r.tags);
        // An empty QVariant, unlike an invalid colour, leaves the background to the view.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return MachineListModel::data(index, role);
    }
}
