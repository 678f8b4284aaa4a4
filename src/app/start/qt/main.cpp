/*
 * Hands the arguments to CZAROApp, whose result becomes the process's exit code.
 */
#include "app/start/qt/ZaroApp.h"

int main(int argc, char **argv)
{
    CZAROApp app;
    return app.InitInstance(argc, argv);
}
