#pragma once

#include <QString>

class QWidget;

namespace tavrel {

enum class ConfirmStyle { plain, destructive };

// A modal question with "Abbrechen" and an accepting button (red for a destructive
// action); true only when the accepting button was chosen.
bool confirmDialog(QWidget* parent, const QString& title, const QString& text, const QString& acceptText,
                   ConfirmStyle style = ConfirmStyle::plain);

} // namespace tavrel
