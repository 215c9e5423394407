#include "formats/format_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace tavrel {

QString formatModuleFolder()
{
    // The folder of the object that holds this function: the App library, or the
    // program itself where the formats are linked into it.
    Dl_info info{};
    QString home;
    if (dladdr(reinterpret_cast<const void*>(&formatModuleFolder), &info) != 0 && info.dli_fname)
        home = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir(home).filePath(QStringLiteral("modules"));
}

ModuleEntry openFormatModule(const QString& fileName, const char* symbol)
{
    const QString path = QDir(formatModuleFolder()).filePath(fileName);
    const auto failed = [&](const char* cause) {
        return ModuleEntry{nullptr, QStringLiteral("Der Programmteil \u201E%1\u201C fehlt oder ist beschädigt (%2). "
                                                   "Bitte installieren Sie das Programm neu.")
                                        .arg(QDir::toNativeSeparators(path),
                                             cause ? QString::fromLocal8Bit(cause) : QStringLiteral("?"))};
    };
    // Local: the module's own libraries do not take part in the lookups of the rest.
    // A module once opened stays, so a second open only counts the reference up.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return failed(dlerror());
    void* function = dlsym(handle, symbol);
    if (!function)
        return failed(dlerror());
    return ModuleEntry{function, QString()};
}

} // namespace tavrel
