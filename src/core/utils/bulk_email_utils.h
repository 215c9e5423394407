#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tavrel {

// The longest "mailto:" link that still goes to the mail program with every address in
// blind copy.
inline constexpr int maxMailtoLength = 1800;

// The warning when the mail program did not open the draft without the addresses.
QString noMailProgramText();

// Whether the blind-copy mail link (no direct recipient) for these values would be
// longer than maxMailtoLength characters; the body counts as well.
bool mailtoExceedsLimit(const QStringList& addresses, const QString& subject,
                        const std::optional<QString>& body = std::nullopt);

// One e-mail draft to many members, all addresses in blind copy. An empty list gives
// the warning "Keine Email-Adressen gefunden"; without a mail program the addresses go
// to the clipboard and a warning says so (link_actions.h). When the link would be too
// long, the addresses go to the clipboard and a question offers to open the draft
// without them, to paste them into its blind-copy field; the notice that says so
// follows only when the draft opened (else the warning noMailProgramText). `context` is
// a widget of the calling screen: the question and the closing notice are skipped once
// that screen is gone.
void sendBulkEmail(QWidget* context, const QStringList& addresses, const QString& subject,
                   const std::optional<QString>& body = std::nullopt);

} // namespace tavrel
