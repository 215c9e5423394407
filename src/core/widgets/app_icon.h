#pragma once

// The program's own icon: a green rounded square with three people, the one in front
// white. One description of its shapes gives both the pictures the window shows and
// the files that `cmake --install` puts into the desktop's icon theme (hicolor PNGs of
// each size and a scalable SVG), so the two cannot drift apart.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>

namespace tavrel {

// The edge lengths of the hicolor theme's fixed-size folders the icon is made for.
const QList<int>& appIconSizes();

// The icon drawn at `size` x `size` pixels, transparent around the rounded square.
QImage appIconImage(int size);

// The same shapes as an SVG document (the hicolor theme's "scalable" size).
QByteArray appIconSvg();

// The icon drawn in every size of appIconSizes(), in that order. It touches no window
// system, so a worker can draw it while the window's thread builds the window.
QList<QImage> appIconImages();

// The icon of those images (drawn here when none are given), for the window and the
// task bar.
QIcon appIcon(const QList<QImage>& images = appIconImages());

} // namespace tavrel
