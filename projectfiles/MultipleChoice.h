#pragma once

#include "ProjectFileEntry.h"

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Opens a chooser (as below) and returns at once; `answered` is called once, with the
// option's position or nothing when cancelled (or at once, without a chooser, when there are
// no options or the window is closing). Null when no chooser was opened.
QWidget* openChooser(QWidget* window, const QString& title, const QString& prompt,
                     const QStringList& options, std::function<void(std::optional<int>)> answered);

// Lets the user pick one option in a chooser (a dialog of the window, titled as asked) whose
// top-left corner sits at the window's centre, moved inside the screen when it would stick
// out: the prompt (when not empty), one radio button per option with the first selected, and
// "Submit" (or Return). Options too long for the screen are shortened in the middle and
// shown whole as their tooltip.
// Escape or closing it cancels. The window goes on handling events meanwhile, so further
// choosers may open; each call returns its own answer, the option itself, or the empty value
// when cancelled. Without options nothing is shown and the empty value is returned.
ProjectFileEntry ask_multiple_choice_question(QWidget* window, const QString& prompt,
                                              const ProjectFileEntries& options);
QString ask_multiple_choice_question(QWidget* window, const QString& prompt,
                                     const QStringList& options);

// The window is closing: its choosers still waiting are cancelled, and any it opens later
// are cancelled at once.
void cancelChoosers(QWidget* window);
