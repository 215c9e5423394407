// Writes the program's icon for the desktop's icon theme into the given folder, laid
// out as the hicolor theme wants it: <size>x<size>/apps/tavrel.png for each size and
// scalable/apps/tavrel.svg. Run by the build; `cmake --install` copies the folder.

#include "core/widgets/app_icon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const int size : tavrel::appIconSizes()) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!root.mkpath(folder) || !tavrel::appIconImage(size).save(root.filePath(folder + "/tavrel.png"), "PNG")) {
            std::fprintf(stderr, "cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    QFile svg(root.filePath(QStringLiteral("scalable/apps/tavrel.svg")));
    if (!root.mkpath(QStringLiteral("scalable/apps")) || !svg.open(QIODevice::WriteOnly)
        || svg.write(tavrel::appIconSvg()) < 0) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
