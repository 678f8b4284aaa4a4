#pragma once

class QWidget;

// Restores a window when it is minimised (a maximised one comes back maximised), raises and
// activates it, then does the same for the application's active modal window, so that a dialog
// waiting over the window ends up in front of it.
void BringWindowToFront(QWidget &window);
