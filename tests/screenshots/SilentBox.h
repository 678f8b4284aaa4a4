#pragma once

#include "platform/MessageBox.h"

// Nothing the pictures show asks or tells anything in a box.
class CSilentBox : public IMessageBoxService
{
public:
    MsgResult Show(const QString &, MsgIcon, MsgButtons) override { return MsgResult::Ok; }
};
