#include "formats/pdf/pdf_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

#include <mutex>

// Outside any namespace: the resource is compiled into whichever library holds this
// file, a static one included.
static void initFontResource()
{
    Q_INIT_RESOURCE(tavrel_fonts);
}

namespace tavrel::pdf {

namespace {

QByteArray readFont(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Registers one file; its family, or nothing when the file is missing or no font.
QString registerFont(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

FontFiles embeddedFontFiles()
{
    initFontResource();
    return {QStringLiteral(":/assets/fonts/Roboto-Regular.ttf"), QStringLiteral(":/assets/fonts/Roboto-Bold.ttf"),
            QStringLiteral(":/assets/fonts/Roboto-Italic.ttf")};
}

FontSet loadFonts(const FontFiles& files)
{
    // Qt lets the fonts registered last win over equal ones it finds on the machine,
    // but only once it has read the machine's fonts; so they are read first.
    (void)QFontDatabase::families();

    FontSet set;
    const QByteArray regular = readFont(files.regular);
    const QString family = registerFont(regular);
    if (family.isEmpty())
        return set;
    set.family = family;
    set.regular = true;
    set.regularData = regular;
    set.bold = registerFont(readFont(files.bold)) == family;
    set.italic = registerFont(readFont(files.italic)) == family;

    QRawFont own;
    own.loadFromData(regular, 10, QFont::PreferNoHinting);
    const QRawFont used = QRawFont::fromFont(QFont(family));
    set.ownFontsInUse = own.isValid() && used.isValid() && own.fontTable("head") == used.fontTable("head")
        && own.fontTable("name") == used.fontTable("name");
    return set;
}

const FontSet& embeddedFonts()
{
    static FontSet fonts;
    static std::once_flag loaded;
    std::call_once(loaded, [] { fonts = loadFonts(embeddedFontFiles()); });
    return fonts;
}

} // namespace tavrel::pdf
