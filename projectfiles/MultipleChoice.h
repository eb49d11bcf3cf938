#pragma once

#include "ProjectFileEntry.h"

#include <QStringList>

class QWidget;

// Lets the user pick one option in a frameless chooser whose top-left corner sits at the
// window's centre: the prompt (when not empty), one radio button per option with the first
// selected, and "Submit", the only way out. The window goes on handling events meanwhile,
// so further choosers may open; each call returns its own answer, the option itself.
// Without options nothing is shown and the empty value is returned.
ProjectFileEntry ask_multiple_choice_question(QWidget* window, const QString& prompt,
                                              const ProjectFileEntries& options);
QString ask_multiple_choice_question(QWidget* window, const QString& prompt,
                                     const QStringList& options);
