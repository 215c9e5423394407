/*
 * Builds the modal "Sync-Konflikt erkannt" dialog and returns the sync strategy that the officer
 * clicks. For each of three committees, it lists the names found only on this device and the names
 * found only in the cloud file. showSyncConflictDialog constructs a SyncConflictDialog, runs it
 * through the platform's message-box executor, and then reads the choice stored in the dialog.
 * addConflictSection adds a committee's heading and a coloured name list for each side that has
 * names. A button click stores its strategy before accepting, so an accepted dialog reports that
 * strategy, and any other way of closing returns nothing.
 */
#include "presentation/config/sync_conflict_dialog.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "presentation/config/config_options_dialog.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// One side of a committee section: its heading text, icon, hue and the names it lists. names
// points at a list owned by the caller, so a ConflictSide must not outlive the call that built it.
struct ConflictSide {
    QString heading;
    IconKind icon;
    QColor hue; // shown as the theme's readable text of this hue
    const QStringList* names;
};

// A committee whose two lists are both empty gets no heading at all. Otherwise it gets a heading
// row and a block for each non-empty side. For example, board names {"A"} only local and none in
// the file give the Vorstand heading plus only the "Nur auf diesem Gerät" block.
void addConflictSection(QVBoxLayout* column, QWidget* parent, const QString& title, IconKind icon,
                        const QStringList& onlyLocal, const QStringList& onlyInFile)
{
    if (onlyLocal.isEmpty() && onlyInFile.isEmpty())
        return;
    auto* head = new QHBoxLayout;
    auto* symbol = new QLabel(parent);
    theme::setPixmap(symbol, icon, &ThemeData::onSurface, 20);
    head->addWidget(symbol);
    head->addWidget(boldLabel(title, 14, parent), 1);
    column->addSpacing(8);
    column->addLayout(head);
    // The device side always comes before the file side, and each side keeps its own icon and hue.
    const QList<ConflictSide> sides{
        {QStringLiteral("Nur auf diesem Gerät"), IconKind::phone, palette::blue, &onlyLocal},
        {QStringLiteral("Nur in der Cloud-Datei"), IconKind::download, palette::orange, &onlyInFile},
    };
    for (const ConflictSide& side : sides) {
        if (side.names->isEmpty())
            continue;
        auto* row = new QHBoxLayout;
        auto* sideSymbol = new QLabel(parent);
        const QColor hue = side.hue;
        // The colour is passed as a function of the theme look rather than as a fixed colour. It
        // captures the hue by value, so it does not depend on side, which ends with this loop
        // turn.
        const auto sideColor = [hue](const ThemeData& look) { return look.accentText(hue); };
        theme::setPixmap(sideSymbol, side.icon, sideColor, 16);
        row->addSpacing(8);
        row->addWidget(sideSymbol);
        auto* heading = new QLabel(side.heading, parent);
        theme::setTextColor(heading, sideColor);
        row->addWidget(heading, 1);
        column->addLayout(row);
        QStringList bullets;
        for (const QString& name : *side.names)
            bullets << QStringLiteral("• ") + name;
        // The bullets are joined into one label, one name per line. Plain text makes a name
        // containing markup characters show literally, and the 32-pixel left margin indents the
        // list under its side heading.
        auto* list = new QLabel(bullets.join(QLatin1Char('\n')), parent);
        list->setTextFormat(Qt::PlainText);
        list->setObjectName(QStringLiteral("conflictNames"));
        list->setContentsMargins(32, 0, 0, 0);
        column->addWidget(list);
    }
}

// Lives in the anonymous namespace, so the only way in from outside is showSyncConflictDialog.
class SyncConflictDialog : public QDialog {
public:
    SyncConflictDialog(const SyncConflict& conflict, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("syncConflictDialog"));
        setWindowTitle(QStringLiteral("Sync-Konflikt erkannt"));
        QVBoxLayout* column = layout::dialogColumn(this, QStringLiteral("Sync-Konflikt erkannt"), 6);
        QVBoxLayout* inner = configDialogBody(this, column);
        // The labels are parented to the widget that holds inner, not to the dialog itself, so
        // they sit inside the body that configDialogBody set up.
        QWidget* body = inner->parentWidget();
        auto* intro = new QLabel(QStringLiteral("Die Cloud-Datei enthält andere Daten als dieses Gerät."), body);
        theme::setTextColor(intro, &ThemeData::mutedText);
        inner->addWidget(intro);
        addConflictSection(inner, body, QStringLiteral("Vorstand"), IconKind::people, conflict.boardOnlyLocal,
                           conflict.boardOnlyInFile);
        addConflictSection(inner, body, QStringLiteral("Kassenprüfer"), IconKind::publicBuilding,
                           conflict.auditorsOnlyLocal, conflict.auditorsOnlyInFile);
        addConflictSection(inner, body, QStringLiteral("Streikleiter"), IconKind::flag, conflict.strikeLeadersOnlyLocal,
                           conflict.strikeLeadersOnlyInFile);
        // The stretch keeps the sections at the top when the body is taller than its content.
        inner->addStretch(1);

        // Each choice is its label, button variant, strategy and object name. Only
        // "Zusammenführen" is filled, which marks merging as the main action.
        const QList<std::tuple<QString, QString, SyncStrategy, const char*>> choices{
            {QStringLiteral("Zusammenführen"), QStringLiteral("filled"), SyncStrategy::union_, "unionButton"},
            {QStringLiteral("Datei verwenden"), QStringLiteral("outlined"), SyncStrategy::useFile, "useFileButton"},
            {QStringLiteral("Lokal behalten"), QStringLiteral("outlined"), SyncStrategy::keepLocal, "keepLocalButton"},
        };
        for (const auto& [text, variant, strategy, name] : choices) {
            QPushButton* button = layout::dialogButton(text, this, variant);
            button->setObjectName(QLatin1String(name));
            // The strategy is copied into a plain variable so the lambda can capture it, because
            // structured bindings cannot be captured before C++20.
            const SyncStrategy chosen = strategy;
            connect(button, &QPushButton::clicked, this, [this, chosen] {
                m_choice = chosen;
                accept();
            });
            // The buttons go into the outer column below the body, not into inner, so they stay
            // outside the committee lists.
            column->addWidget(button);
        }
        resize(440, 480);
    }

    std::optional<SyncStrategy> choice() const { return m_choice; }

private:
    // Stays empty until one of the three buttons is clicked.
    std::optional<SyncStrategy> m_choice;
};

} // namespace

// Returns nullopt whenever exec reports anything other than Accepted, for example when the window
// is closed. Otherwise it returns whatever the clicked button stored.
std::optional<SyncStrategy> showSyncConflictDialog(QWidget* parent, const SyncConflict& conflict)
{
    SyncConflictDialog dialog(conflict, parent);
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace tavrel
