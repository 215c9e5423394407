#pragma once

// The Roboto fonts that every PDF of the program is written in. They are compiled into
// the library from Debian's fonts-roboto-unhinted, so a PDF never depends on the fonts
// of the machine it is made on.

#include <QByteArray>
#include <QString>

namespace tavrel::pdf {

struct FontFiles {
    QString regular;
    QString bold;
    QString italic;
};

// What could be loaded. A style that failed stays empty; without the regular style the
// family is empty and texts take the writer's default font.
struct FontSet {
    QString family;
    bool regular = false;
    bool bold = false;
    bool italic = false;
    // Qt draws the family from these files, not from a copy installed on the machine.
    bool ownFontsInUse = false;
    QByteArray regularData; // for form fields whose text Helvetica cannot show
};

// The fonts compiled into the library: ":/assets/fonts/Roboto-Regular.ttf" and its kin.
FontFiles embeddedFontFiles();

// Registers the files with Qt's font database. Any failure leaves that style empty,
// without a message.
FontSet loadFonts(const FontFiles& files);

// The embedded fonts, loaded on the first call of the process and kept. Call it first
// on the window's thread; afterwards it may be read from any thread.
const FontSet& embeddedFonts();

} // namespace tavrel::pdf
