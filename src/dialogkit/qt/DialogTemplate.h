#pragma once

#include "dialogkit/DialogUnits.h"

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

// A font the design names, or the desktop's sans-serif family at the same size when this
// system does not have it.
QFont DesignFont(const QString &strFamily, qreal dPointSize);
// The dialog units of a font: its average character width and its height in pixels.
DialogBaseUnits BaseUnitsOf(const QFont &font);
// A rectangle of the dialog's template in pixels, measured with the dialog's font.
QRect MapDialogRect(const QWidget &dialog, const QRect &rcUnits);

// Controls keep their template ids as object names.
void SetDlgItemId(QWidget &control, int nId);
QWidget *GetDlgItem(const QWidget &dialog, int nId);
