#pragma once

// The one object through which screens produce and save export files. It owns the four
// exporters; each export reads fresh data through the services at the moment it runs,
// which is on a worker (the screens run them on a job runner), never on the window's
// thread. Saving is common to all of them.

#include "core/data_mode.h"
#include "domain/common/ordered_text_map.h"
#include "domain/export/board_exporter.h"
#include "domain/export/committee_exporter.h"
#include "domain/export/file_share_utils.h"
#include "domain/export/jubilee_exporter.h"
#include "domain/export/member_list_exporter.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavrel {

class AuditorService;
class BoardService;
class JubileeService;
class StrikeLeaderService;

// Asks for the password of a workbook: nothing when the user cancelled, the empty text
// for no protection, otherwise the password as typed.
using PasswordPrompt = std::function<std::optional<QString>(QWidget* context)>;

class ExportService {
public:
    ExportService(std::shared_ptr<AuditorService> auditors, std::shared_ptr<BoardService> board,
                  std::shared_ptr<JubileeService> jubilees, std::shared_ptr<StrikeLeaderService> strikeLeaders);

    const JubileeExporter jubileeExporter;
    const BoardExporter boardExporter;
    const CommitteeExporter committeeExporter;
    const MemberListExporter memberListExporter;

    // --- Exports; each returns the file's bytes and throws what fails ---
    QByteArray exportJubileesToPdf(int year, DataMode dataMode, ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportJubileesToExcel(int year, DataMode dataMode, ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportFormblatt21Pdf(const Formblatt21Request& request, ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportBoardToPdf(const BoardColumns& columns, DataMode dataMode = DataMode::localGroup,
                                ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportBoardToExcel(const BoardColumns& columns, DataMode dataMode = DataMode::localGroup,
                                  ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportBoardFormblattPdf(const Formblatt20Head& head, ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportAuditorsToPdf(ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportAuditorsToExcel(ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportStrikeLeadersToPdf(ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportStrikeLeadersToExcel(ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportMembersToPdf(const QList<MemberData>& members, const QStringList& keys, const FieldLabels& labels,
                                  ExportTask& task = ExportTask::unwatched()) const;
    QByteArray exportMembersToExcel(const QList<MemberData>& members, const QStringList& keys,
                                    const ColumnMapping& headers, ExportTask& task = ExportTask::unwatched()) const;

    // --- Saving, on the window's thread ---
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
