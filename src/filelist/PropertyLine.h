#pragma once

#include <QString>

// One line of a file's details: what it is, and its value.
struct PropertyLine {
    QString strLabel;
    QString strValue;

    bool operator==(const PropertyLine &) const = default;
};
