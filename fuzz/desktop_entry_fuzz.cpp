// Feeds arbitrary bytes to the desktop entry reader as an application's .desktop file and builds
// the command that would open an address with it.
#include "platform/DesktopEntry.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArray text(reinterpret_cast<const char *>(pData), qsizetype(nSize));
    const QString strAddress = QStringLiteral("https://example.org/a b");
    if (const auto entry =
            ParseDesktopEntry(text, QStringLiteral("/a.desktop"), QStringLiteral("a.desktop"))) {
        const auto command = ExecCommand(*entry, strAddress);
        if (command && (command->size() < 2 || command->front().isEmpty()))
            std::abort();
    }
    // The Exec line's own rules, on text that no INI reader has shaped.
    DesktopEntry raw;
    raw.strExec = UnescapeDesktopString(QString::fromUtf8(text));
    ExecCommand(raw, strAddress);
    return 0;
}
