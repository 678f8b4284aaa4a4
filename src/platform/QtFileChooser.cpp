/*
 * Asks the user, in a modal Open dialog over the active window, for one or more existing files; a
 * cancelled dialog gives an empty list.
 */
#include "platform/QtFileChooser.h"

#include <QApplication>
#include <QFileDialog>

QStringList CQtFileChooser::ChooseFiles(const QString &strFilter, const QString &strDefaultSuffix)
{
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Open"), QString(), strFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(strDefaultSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}
