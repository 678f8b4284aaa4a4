#pragma once

#include "platform/FileChooser.h"

// Files chosen in Qt's file dialog.
class CQtFileChooser : public IFileChooser
{
public:
    QStringList ChooseFiles(const QString &strFilter, const QString &strDefaultSuffix) override;
};
