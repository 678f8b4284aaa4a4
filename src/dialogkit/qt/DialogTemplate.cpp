/*
 * Bridges dialog templates to Qt widgets. It picks the design font, measures that font's dialog
 * base units, maps template rectangles with them, and finds controls by the numeric ids stored as
 * their object names.
 */
#include "dialogkit/qt/DialogTemplate.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

QFont DesignFont(const QString &strFamily, qreal dPointSize)
{
    QFont font(strFamily);
    font.setPointSizeF(dPointSize);
    if (!QFontInfo(font).exactMatch()) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(dPointSize);
    }
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont &font)
{
    const QFontMetrics metrics(font);
    // The average of the 52 letters, rounded, as the platform measures a dialog font.
    const int nLetters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // For an advance of 338 across the 52 letters: 338 / 26 = 13 and (13 + 1) / 2 = 7, which is
    // 6.5 rounded up.
    return {(nLetters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const QWidget &dialog, const QRect &rcUnits)
{
    return MapDialogRect(rcUnits, BaseUnitsOf(dialog.font()));
}

void SetDlgItemId(QWidget &control, int nId)
{
    control.setObjectName(QString::number(nId));
}

QWidget *GetDlgItem(const QWidget &dialog, int nId)
{
    return dialog.findChild<QWidget *>(QString::number(nId));
}
