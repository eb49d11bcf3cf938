#pragma once

#include <QKeySequence>
#include <QList>

class QMenu;
class QToolButton;
class QWidget;

// The toolbar's buttons as entries of a menu, for the keyboard: each named as its button, with
// its key, enabled while its button is, and pressing it when chosen.
void mirrorToolbar(QMenu* menu, QWidget* window, const QList<QToolButton*>& buttons,
                   const QList<QKeySequence>& keys);
