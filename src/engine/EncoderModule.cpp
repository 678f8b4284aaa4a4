/*
 * Loads the MP3 encoder shared module with dlopen and fills a table of its entry points by symbol
 * name. Five lookups decide the result. The last three may fail and leave their pointers null, so
 * callers must check them before use.
 */
#include "engine/EncoderModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>

QString DefaultEncoderModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QLatin1String("/../lib/sonwick/lame_enc.so"));
}

EncoderLoad LoadEncoderModule(const QString &strPath, EncoderEntryPoints &entry)
{
    if (!QDir::isAbsolutePath(strPath))
        return EncoderLoad::NotFound;
    // RTLD_NOW resolves every symbol at load time, so a broken module fails here rather than
    // partway through encoding. The handle is never closed.
    void *pModule = dlopen(QFile::encodeName(strPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!pModule)
        return EncoderLoad::NotFound;
    const auto lookup = [&](auto &pfn, const char *pszName) {
        pfn = reinterpret_cast<std::remove_reference_t<decltype(pfn)>>(dlsym(pModule, pszName));
        return pfn != nullptr;
    };
    bool bComplete = lookup(entry.beInitStream, "beInitStream");
    bComplete &= lookup(entry.beEncodeChunkFloatS16NI, "beEncodeChunkFloatS16NI");
    bComplete &= lookup(entry.beDeinitStream, "beDeinitStream");
    bComplete &= lookup(entry.beCloseStream, "beCloseStream");
    bComplete &= lookup(entry.beWriteVBRHeader, "beWriteVBRHeader");
    lookup(entry.beWriteInfoTag, "beWriteInfoTag");
    lookup(entry.beGetInfoTag, "beGetInfoTag");
    lookup(entry.beGetStreamBitrate, "beGetStreamBitrate");
    return bComplete ? EncoderLoad::Loaded : EncoderLoad::MissingEntryPoint;
}
