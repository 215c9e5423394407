#include "core/widgets/app_icon.h"
#include "main.h"

#include <QApplication>
#include <QSettings>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace tavrel;

namespace {

// A key of the desktop entry as written (the entry's values are plain UTF-8 text).
QString desktopEntryValue(const QString& key)
{
    QSettings entry(QStringLiteral(TAVREL_DESKTOP_ENTRY), QSettings::IniFormat);
    return entry.value(QStringLiteral("Desktop Entry/") + key).toString();
}

} // namespace

// The launcher groups a window under its desktop entry by the window's class (X11) or
// application id (Wayland), and shows the entry's icon: all three must name the same.
TEST(DesktopIdentity, WindowClassApplicationIdAndIconMatchTheDesktopEntry)
{
    prepareApplication(*qApp);
    EXPECT_EQ(QCoreApplication::applicationName(), desktopEntryValue(QStringLiteral("StartupWMClass")));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("tavrel"));
    EXPECT_EQ(desktopEntryValue(QStringLiteral("Icon")), QStringLiteral("tavrel"));
    EXPECT_EQ(desktopEntryValue(QStringLiteral("Exec")), QStringLiteral("tavrel"));

    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (const int size : appIconSizes())
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST(DesktopIdentity, IconIsTheGreenSquareInEverySizeAndAsSvg)
{
    for (const int size : appIconSizes()) {
        const QImage image = appIconImage(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        // Transparent in the corner, the local group's green above the heads, white in
        // the middle (the person in front).
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        EXPECT_EQ(image.pixelColor(size / 2, size * 3 / 20), QColor(0x2E, 0x7D, 0x32)) << size;
        EXPECT_EQ(image.pixelColor(size / 2, size * 3 / 4), QColor(Qt::white)) << size;
    }

    // The scalable form is well-formed SVG with the same colours.
    QXmlStreamReader svg(appIconSvg());
    QStringList fills;
    while (!svg.atEnd()) {
        if (svg.readNext() == QXmlStreamReader::StartElement)
            if (const QString fill = svg.attributes().value(QStringLiteral("fill")).toString(); !fill.isEmpty())
                fills << fill;
    }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    ASSERT_FALSE(fills.isEmpty());
    EXPECT_EQ(fills.first(), QStringLiteral("#2e7d32"));
    EXPECT_EQ(fills.last(), QStringLiteral("#ffffff"));
}
