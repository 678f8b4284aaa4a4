#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// One scripted state of the program's windows, photographed as <strName>.png. SetUp builds the
// window, shows it and brings it into the state (popups opened without blocking, say); the
// picture covers every top-level window then visible. Destroying the returned window ends the
// state.
struct ScreenshotState {
    QString strName;
    std::function<std::unique_ptr<QWidget>()> setUp;
};

// Every state, in the order they are taken. Add a state by adding a row to the table.
const std::vector<ScreenshotState> &ScreenshotStates();
