#pragma once

#include "support/TestSupport.h"

#include <QString>
#include <QTemporaryDir>

// A desktop of its own for one test: the XDG configuration and data folders point into a
// temporary folder, with one user folder and one system folder of each kind, and no desktop name.
class TempDesktop
{
public:
    enum Level { User, System };

    TempDesktop();
    QString Path() const { return m_dir.path(); }
    // Installs a desktop entry under <data folder>/applications/<strRelativePath>.
    void AddApplication(const QString &strRelativePath, const QString &strEntry,
                        Level level = System);
    // An application's entry with the given Exec line, handling the MIME types listed.
    static QString Entry(const QString &strExec, const QString &strMimeTypes = QString());
    // Writes a mimeapps.list (or <desktop>-mimeapps.list) into the configuration folder.
    void WriteMimeApps(const QString &strText, Level level = User,
                       const QString &strFileName = QStringLiteral("mimeapps.list"));

private:
    QString Folder(const char *pszKind, Level level) const;

    QTemporaryDir m_dir;
    ScopedEnvironment m_environment;
};
