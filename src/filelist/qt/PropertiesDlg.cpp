#include "filelist/qt/PropertiesDlg.h"

#include "dialogkit/qt/DialogTemplate.h"
#include "platform/PathBytes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CPropertiesDlg::CPropertiesDlg(const QString &strTitle, const std::vector<PropertyLine> &lines,
                               QWidget *pParent)
    : QDialog(pParent)
{
    // Names and folders may hold bytes that are not UTF-8: shown escaped.
    setWindowTitle(DisplayPath(strTitle));
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    auto *pForm = new QFormLayout;
    pForm->setLabelAlignment(Qt::AlignRight);
    pForm->setHorizontalSpacing(12);
    for (const PropertyLine &line : lines) {
        auto *pValue = new QLabel(DisplayPath(line.strValue));
        pValue->setTextFormat(Qt::PlainText);
        // Names and folders can be long; they may be copied from here.
        pValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
        pValue->setWordWrap(true);
        pForm->addRow(line.strLabel, pValue);
    }
    auto *pButtons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
    // Wide enough that a usual folder fits on one line.
    setMinimumWidth(MapDialogRect(*this, QRect(0, 0, 260, 0)).width());
}
