#pragma once

#include "filelist/PropertyLine.h"

#include <QString>
#include <functional>
#include <vector>

class CSettingsFile;
struct EncoderSettings;

// The program's other dialogs, which the main window runs modally over itself. The real dialogs
// in the program; a recorder in tests.
class IAppDialogs
{
public:
    virtual ~IAppDialogs() = default;
    // The options dialog over the main window's settings, which it stores into settingsFile;
    // onSettingsReset runs when its Reset has brought the default settings back while it stays
    // open; nameExample gives the path below the output folder that settings give the MP3 of the
    // file it shows as the name pattern's example.
    virtual void RunOptions(EncoderSettings &settings, CSettingsFile &settingsFile,
                            const std::function<void()> &onSettingsReset,
                            const std::function<QString(const EncoderSettings &)> &nameExample) = 0;
    virtual void RunAbout() = 0;
    // A file's details, one line each, until the user closes them.
    virtual void ShowProperties(const QString &strTitle,
                                const std::vector<PropertyLine> &lines) = 0;
};
