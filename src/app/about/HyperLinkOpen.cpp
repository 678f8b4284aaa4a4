#include "app/about/HyperLinkOpen.h"

#include "platform/MimeApps.h"
#include "platform/ProcessLauncher.h"
#include "platform/UrlOpener.h"

#include <cerrno>

// Tries the desktop's URL handler and, when it fails, starts the default text/html application
// directly. LaunchResult maps the launcher's error numbers onto the result codes that
// OpenErrorText puts into words.
int OpenAddress(const QString &strAddress, IUrlOpener &urlOpener, IProcessLauncher &launcher)
{
    const int nShellResult = urlOpener.OpenUrl(strAddress);
    // Above 32 means the address opened, and the handler's own value is passed back.
    if (nShellResult > 32)
        return nShellResult;
    const auto browser = DefaultApplication(QStringLiteral("text/html"));
    // Without a default browser, or without a command built from it, the handler's failure is the
    // result.
    if (!browser)
        return nShellResult;
    const auto command = ExecCommand(*browser, strAddress);
    if (!command)
        return nShellResult;
    // The command's first element is the program and the rest are its arguments.
    return LaunchResult(launcher.StartDetached(command->front(), command->mid(1)));
}

int LaunchResult(int nError)
{
    // Related error numbers are grouped onto one result: ENOTDIR, ENAMETOOLONG and ELOOP all
    // report a path that was not found.
    switch (nError) {
    case 0:
        return OPEN_SUCCEEDED;
    case ENOENT:
        return OPEN_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return OPEN_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return OPEN_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
        return OPEN_OUT_OF_RESOURCES;
    case ENOEXEC:
    case ELIBBAD:
        return OPEN_BAD_FORMAT;
    case ETXTBSY:
        return OPEN_SHARING_VIOLATION;
    default:
        // Negative, so that no other system error is ever shown as one of the known reasons.
        return -nError;
    }
}

QString OpenErrorText(int nResult)
{
    // Any value not listed, including the negative results of LaunchResult, falls to the generic
    // text with its number: a result of -99 reads "Unknown Error (-99) occurred."
    switch (nResult) {
    case 0:
        return QStringLiteral("The operating system is out\nof memory or resources.");
    case 2:
        return QStringLiteral("The specified file was not found.");
    case 3:
        return QStringLiteral("The specified path was not found.");
    case 5:
        return QStringLiteral("The operating system denied\naccess to the specified file.");
    case 8:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
    case 26:
        return QStringLiteral("A sharing violation occurred. ");
    case 27:
        return QStringLiteral("The filename association is\nincomplete or invalid.");
    case 28:
        return QStringLiteral(
            "The DDE transaction could not\nbe completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The DDE transaction could not\nbe completed because other DDE "
                              "transactions\nwere being processed.");
    case 31:
        return QStringLiteral(
            "There is no application associated\nwith the given filename extension.");
    case 32:
        return QStringLiteral("The specified dynamic-link library was not found.");
    default:
        return QStringLiteral("Unknown Error (%1) occurred.").arg(nResult);
    }
}
