#include "platform/qt/QtFileChooser.h"

#include "platform/LocalUrl.h"
#include "platform/PathStatus.h"

#include <QApplication>
#include <QFileDialog>

QStringList CQtFileChooser::ChooseFiles(const QString &strFilter, const QString &strDefaultSuffix)
{
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Open"), QString(), strFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(strDefaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A dialog of the desktop hands over addresses that keep a name's bytes; Qt's own dialog
    // has decoded them lossily already, and the names are looked up again.
    QStringList paths;
    for (const QUrl &url : dialog.selectedUrls())
        paths << RecoverLossyPath(LocalPathOfUrl(url));
    return paths;
}
