#pragma once

// Opening a link from a screen, and saying so when nothing on this computer opens links
// of its kind: the warning names what is missing, and what the link would have carried
// (the address or number) goes to the clipboard instead, so that it can be pasted into
// a web mail or a phone.

#include "core/utils/url_launcher_utils.h"

#include <QString>

#include <functional>

class QWidget;

namespace tavrel {

// What goes to the clipboard when no program opens the link.
struct LinkFallback {
    enum class Kind { address, addresses, number };
    Kind kind = Kind::address;
    QString text; // empty: nothing to copy
};

// "Kein E-Mail-Programm eingerichtet – die Adresse wurde in die Zwischenablage kopiert."
// and its kin for calls, text messages and the messengers.
QString noProgramText(LinkKind kind, const LinkFallback& fallback);

// Runs `open` when a program opens links of `kind` and returns its result. Otherwise
// copies the fallback, shows the warning on `context` (while its screen is open) and
// returns false without running `open`.
bool openLinkOrSayWhy(QWidget* context, LinkKind kind, const LinkFallback& fallback,
                      const std::function<bool()>& open);

} // namespace tavrel
