#pragma once

// The one object through which screens produce and save export files. The exporters
// of the member lists, the board, the committees and the jubilees join it as they are
// built; saving is common to all of them.

#include "domain/export/file_share_utils.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrel {

// Asks for the password of a workbook: nothing when the user cancelled, the empty text
// for no protection, otherwise the password as typed.
using PasswordPrompt = std::function<std::optional<QString>(QWidget* context)>;

class ExportService {
public:
    // Asks for an optional password, encrypts the workbook off the window's thread when
    // one is given, then saves through FileShareUtils::saveOrShare. Cancelled when the
    // user cancels or the screen is closed meanwhile (nothing is written); failed when
    // the password is refused or the encryption fails (the too-large message
    // included).
    QFuture<SaveOutcome> saveExcelFile(QWidget* context, const QByteArray& bytes, const QString& fileName,
                                       const PasswordPrompt& askPassword) const;
    // Exactly FileShareUtils::saveOrShare.
    QFuture<SaveOutcome> savePdfFile(QWidget* context, const QByteArray& bytes, const QString& fileName) const;

    // Why a typed password cannot be used, or nothing. A password is used as typed, so
    // one of blanks only would lock the file with something nobody sees.
    static std::optional<QString> passwordProblem(const QString& password);
};

} // namespace tavrel
