#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The program's window and list state: values in named sections, kept in the INI file
// $XDG_CONFIG_HOME/Brellam Corporation/Sonwick/<executable base name>.ini. Integers are stored
// in decimal, byte blocks as "hex:" followed by comma-separated pairs of hex digits, the
// section's unnamed value ("") under the key "@". A value that is missing or malformed reads as
// absent; every write replaces the file at once. Call from the user-interface thread.
QString StateFilePath();

int GetProfileInt(const QString &strSection, const QString &strEntry, int nDefault);
std::optional<QByteArray> GetProfileBinary(const QString &strSection, const QString &strEntry);
bool WriteProfileInt(const QString &strSection, const QString &strEntry, int nValue);
bool WriteProfileBinary(const QString &strSection, const QString &strEntry, const QByteArray &data);

// The texts of stored values; the decoders refuse anything but the exact forms.
QString EncodeBinaryValue(const QByteArray &data);
std::optional<QByteArray> DecodeBinaryValue(const QString &strText);
std::optional<int> DecodeIntValue(const QString &strText);
