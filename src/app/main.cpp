#include "app/StartWindow.h"
#include "platform/QtMessageBox.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CQtMessageBox messageBox;
    SetMessageBoxService(&messageBox);
    int nResult = 0;
    {
        CStartWindow window;
        window.show();
        nResult = app.exec();
    }
    SetMessageBoxService(nullptr);
    return nResult;
}
