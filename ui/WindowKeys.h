#pragma once

#include <functional>

class QWidget;

// Keys that work anywhere in a small window, whichever of its items has the focus.

// Escape closes the window, as its Cancel or Close would.
void closeOnEscape(QWidget* window);
// Return and Enter do what the window's default button does.
void actOnReturn(QWidget* window, const std::function<void()>& action);
