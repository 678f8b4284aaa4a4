#pragma once

#include <QString>
#include <QStringList>

// Lets the user choose files to open. The desktop's file dialog in the program, a fake in tests.
class IFileChooser
{
public:
    virtual ~IFileChooser() = default;
    // Runs modally over the active window: several files may be chosen, the list shows those that
    // strFilter names ("M4a File (*.m4a)"), and a typed name without an extension gets
    // strDefaultSuffix. The chosen paths in the dialog's order; none when the user cancels.
    virtual QStringList ChooseFiles(const QString &strFilter, const QString &strDefaultSuffix) = 0;
};
