#pragma once

// The jubilee card's export: the jubilee list of the current year as workbook or PDF,
// or Formblatt 21 for a period, all of the active data mode.

#include "core/state/provider.h"

class QWidget;

namespace tavrel {

// Asks for the format (and for Formblatt 21 its head), then builds and saves the file;
// the notices appear on `screen`.
void exportJubilees(QWidget* screen, state::ProviderContainer& container);

} // namespace tavrel
