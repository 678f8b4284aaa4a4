#pragma once

#include <QStringList>

// The running instance's main window, as a second start of the program reaches it.
class IInstanceWindow
{
public:
    virtual ~IInstanceWindow() = default;
    // Restores the window when it is minimised, raises and activates it, then does the same for
    // its active modal window (the progress window, a message box), so that what waits for the
    // user comes to the front.
    virtual void BringToFront() = 0;
    // Loads files and folders a second start names, as a drop onto the list does, or once the
    // window can take them. Absolute paths.
    virtual void OpenFiles(const QStringList &paths) = 0;
};
