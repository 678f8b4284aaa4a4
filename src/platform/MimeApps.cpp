/*
 * Finds the application a MIME type opens with. AssociationLists gives the candidate mimeapps.list
 * paths in order. InstalledApplications scans desktop entries, where earlier folders win.
 * DefaultApplication loads the lists that can be read and consults them in three passes: defaults,
 * then added associations minus removals, then the MimeType keys. Every call rescans the folders
 * and reloads the lists.
 */
#include "platform/MimeApps.h"

#include "platform/KnownFolders.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <algorithm>
#include <vector>

namespace
{

// The mimeapps.list files, most important first.
QStringList AssociationLists()
{
    QStringList desktops;
    // "GNOME:Unity" yields "gnome" and "unity", matching the lower-case file prefixes.
    for (const QString &strDesktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << strDesktop.toLower();
    QStringList folders = QStringList{XdgConfigHome()} + XdgConfigDirs();
    folders << XdgDataHome() + QLatin1String("/applications");
    for (const QString &strData : XdgDataDirs())
        folders << strData + QLatin1String("/applications");
    QStringList lists;
    // Within each folder the desktop-specific lists come before the generic one, for example
    // gnome-mimeapps.list before mimeapps.list.
    for (const QString &strFolder : folders) {
        for (const QString &strDesktop : desktops)
            lists << strFolder + QLatin1Char('/') + strDesktop + QLatin1String("-mimeapps.list");
        lists << strFolder + QLatin1String("/mimeapps.list");
    }
    return lists;
}

// Every application's entry, most important folder first and by name within a folder. An id
// seen in a more important folder hides the same id further down, even when that entry is not
// an application's.
std::vector<DesktopEntry> InstalledApplications()
{
    QStringList folders{XdgDataHome() + QLatin1String("/applications")};
    for (const QString &strData : XdgDataDirs())
        folders << strData + QLatin1String("/applications");
    std::vector<DesktopEntry> apps;
    QSet<QString> seen;
    for (const QString &strFolder : folders) {
        const QDir folder(strFolder);
        QStringList paths;
        QDirIterator it(strFolder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        // Sorting makes the order within a folder independent of the order the directory returns.
        std::sort(paths.begin(), paths.end());
        for (const QString &strPath : paths) {
            // A file in a subfolder gets dashes: "kde/foo.desktop" becomes the id
            // "kde-foo.desktop".
            const QString strId =
                folder.relativeFilePath(strPath).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(strId))
                continue;
            // The id is marked seen before the entry is read, so an unreadable entry still hides
            // the same id further down.
            seen.insert(strId);
            if (auto entry = ReadDesktopEntry(strPath, strId))
                apps.push_back(std::move(*entry));
        }
    }
    return apps;
}

QStringList IdsOf(const CProfileFile &file, const char *pszGroup, const QString &strMimeType)
{
    QStringList ids;
    const QString strValue = file.Value(QLatin1String(pszGroup), strMimeType).value_or(QString());
    // "a.desktop; b.desktop;" yields two ids; the blank and trailing parts are dropped.
    for (const QString &strId : strValue.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!strId.trimmed().isEmpty())
            ids << strId.trimmed();
    return ids;
}

} // namespace

std::optional<DesktopEntry> DefaultApplication(const QString &strMimeType)
{
    const std::vector<DesktopEntry> apps = InstalledApplications();
    const auto installed = [&](const QString &strId) -> const DesktopEntry * {
        const auto it = std::find_if(apps.begin(), apps.end(),
                                     [&](const DesktopEntry &app) { return app.strId == strId; });
        // A hidden entry counts as not installed.
        return it != apps.end() && !it->bHidden ? &*it : nullptr;
    };

    std::vector<CProfileFile> lists;
    for (const QString &strList : AssociationLists()) {
        CProfileFile file;
        QString strReason;
        // Lists that are missing or cannot be read are skipped, and their reason is discarded.
        if (file.Load(strList, strReason))
            lists.push_back(std::move(file));
    }
    // Every list's defaults are tried before any added association is considered.
    for (const CProfileFile &file : lists)
        for (const QString &strId : IdsOf(file, "Default Applications", strMimeType))
            if (const DesktopEntry *pApp = installed(strId))
                return *pApp;

    // A removal in one list takes the association away in that list and the less important ones.
    QSet<QString> removed;
    // Removals collect as the loop moves down. Because a list's removals go in before its own
    // additions, they block those additions and the additions of every later list.
    for (const CProfileFile &file : lists) {
        for (const QString &strId : IdsOf(file, "Removed Associations", strMimeType))
            removed.insert(strId);
        for (const QString &strId : IdsOf(file, "Added Associations", strMimeType))
            if (const DesktopEntry *pApp = installed(strId); pApp && !removed.contains(strId))
                return *pApp;
    }
    // The last resort follows the order of the installed entries; the type is compared
    // case-insensitively.
    for (const DesktopEntry &app : apps)
        if (!app.bHidden && !removed.contains(app.strId) &&
            app.mimeTypes.contains(strMimeType, Qt::CaseInsensitive))
            return app;
    return std::nullopt;
}
