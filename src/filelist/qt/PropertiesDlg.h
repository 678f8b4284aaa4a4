#pragma once

#include "filelist/PropertyLine.h"

#include <QDialog>
#include <vector>

// A small dialog of a file's details, one line each, closed by OK.
class CPropertiesDlg : public QDialog
{
public:
    CPropertiesDlg(const QString &strTitle, const std::vector<PropertyLine> &lines,
                   QWidget *pParent = nullptr);
};
