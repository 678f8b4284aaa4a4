// Feeds arbitrary bytes to the hand-over parser, whole and as every beginning a receiver sees
// while they arrive; a complete message must be exactly the encoding of what it parsed to, and the
// paths it carries must be absolute and fit into one message again.
#include "app/instance/HandOverMessage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArrayView data(pData, qsizetype(nSize));
    for (qsizetype n = 0; n <= data.size(); ++n) {
        const HandOverParse parse = ParseHandOver(data.first(n));
        if (parse.status == HandOverParse::Status::Complete) {
            if (EncodeHandOver(parse.request) != data.first(n))
                std::abort();
            QStringList paths = parse.request.paths;
            for (const QString &strPath : paths)
                if (!strPath.startsWith(QLatin1Char('/')))
                    std::abort();
            if (FitHandOverPaths(paths) != 0)
                std::abort();
        }
        if (parse.status == HandOverParse::Status::Invalid)
            break;
    }
    return 0;
}
