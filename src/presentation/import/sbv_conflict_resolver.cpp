/*
 * Builds the dialog that shows one member's SBV conflict and runs the asking over all conflicts of
 * an import. resolveSbvConflicts opens one SbvConflictDialog per conflict until the user applies
 * an answer to all further ones, and from then on reuses that answer without asking. Each choice
 * becomes a pair of member number and mark. A scope guard writes all collected pairs in one
 * transaction through writeInOrder when the function leaves, whether the loop finished or stopped
 * early. The dialog's answer stays empty unless a button was pressed, and that empty answer is
 * what ends the loop when a dialog is dismissed.
 */
#include "presentation/import/sbv_conflict_resolver.h"

#include "core/theme/widget_theme.h"
#include "core/platform/platform.h"
#include "core/widgets/labeled_checkbox.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/members/member_providers.h"
#include "domain/providers/ordered_writes.h"
#include "domain/providers/providers.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// A bordered box with a coloured heading and the value below it.
QFrame* valueBox(const QString& heading, const QString& value, const theme::Shade& color, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("valueBox"));
    theme::setStyleSheet(box, [color](const ThemeData& look) {
        // The border colour is computed from the look passed in, and the object-name selector
        // keeps the border on the box rather than on its child labels.
        return QStringLiteral("QFrame#valueBox { border: 1px solid %1; border-radius: 6px; }").arg(cssColor(color(look)));
    });
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* title = new QLabel(heading, box);
    title->setTextFormat(Qt::PlainText);
    theme::setTextColor(title, color);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // The raw mark is shown through displayValue, so "1" appears as "Ja" and "0" or an empty value
    // as "Nein".
    auto* text = new QLabel(SbvConflictDialog::displayValue(value), box);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("value"));
    layout->addWidget(text);
    return box;
}

} // namespace

SbvConflictDialog::SbvConflictDialog(const SbvConflict& conflict, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sbvConflictDialog"));
    setWindowTitle(QStringLiteral("SBV bereits gesetzt"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(12);

    // The name comes from the imported file: shown as the text it is.
    auto* name = new QLabel(conflict.memberName, this);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("memberName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);

    layout->addWidget(valueBox(QStringLiteral("Bereits vorhanden (manuell)"), conflict.existingValue,
                               &ThemeData::mutedText, this));
    layout->addWidget(valueBox(QStringLiteral("Import"), conflict.importedValue, &ThemeData::primary, this));

    m_applyAll = new LabeledCheckbox(QStringLiteral("Für alle weiteren Konflikte anwenden"), false,
                                     [this](bool value) { m_applyAll->setValue(value); }, true, false, this);
    layout->addWidget(m_applyAll);

    auto* buttons = new QDialogButtonBox(this);
    m_keep = buttons->addButton(QStringLiteral("Bestehenden behalten"), QDialogButtonBox::ActionRole);
    m_takeImport = buttons->addButton(QStringLiteral("Import übernehmen"), QDialogButtonBox::ActionRole);
    m_keep->setProperty("variant", QStringLiteral("text"));
    m_takeImport->setProperty("variant", QStringLiteral("filled"));
    // Both buttons go through choose(): keep passes true and take-import passes false.
    connect(m_keep, &QPushButton::clicked, this, [this] { choose(true); });
    connect(m_takeImport, &QPushButton::clicked, this, [this] { choose(false); });
    layout->addWidget(buttons);
}

void SbvConflictDialog::choose(bool keepExisting)
{
    // The answer is stored before accept() closes the dialog, so answer() is set once exec
    // returns. Closing the dialog any other way leaves it empty.
    m_answer = Answer{m_applyAll->value(), keepExisting};
    accept();
}

QString SbvConflictDialog::displayValue(const QString& value)
{
    return value == QLatin1String("1") ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

void resolveSbvConflicts(QWidget* context, state::ProviderContainer& container, const QList<SbvConflict>& conflicts,
                         DataMode dataMode)
{
    if (conflicts.isEmpty())
        return;
    // The QPointer becomes null if the context widget is destroyed during a modal dialog, which
    // lets the isMounted check stop before the next one.
    const QPointer<QWidget> screen(context);
    // Member number -> chosen mark, written together once the asking ends.
    QList<std::pair<QString, QString>> chosen;
    // Runs on every way out, including the early returns below, so marks chosen before a dismissal
    // are still written. The list is captured by value because the local goes away when this
    // function returns.
    const auto writeChosen = qScopeGuard([&] {
        if (chosen.isEmpty())
            return;
        writeInOrder(container, nullptr, [chosen, dataMode](AppDatabase& database) {
            // All updates run in one transaction, so either every chosen mark is stored or none
            // is.
            database.transaction([&] {
                for (const auto& [memberId, mark] : chosen)
                    database.updateMemberSbv(memberId, dataMode, mark);
            });
        });
    });
    // Set only when "apply to all" was checked. For conflicts A, B and C, choosing keep with the
    // box checked on A gives B and C their existing marks without a dialog.
    std::optional<bool> rememberedKeep;
    for (const SbvConflict& conflict : conflicts) {
        bool keepExisting = false;
        if (rememberedKeep) {
            keepExisting = *rememberedKeep;
        } else {
            if (!SnackBarUtils::isMounted(screen))
                return;
            SbvConflictDialog dialog(conflict, screen);
            platform::Platform::messageBoxes().exec(dialog);
            const std::optional<SbvConflictDialog::Answer> answer = dialog.answer();
            if (!answer)
                return;
            keepExisting = answer->keepExisting;
            if (answer->applyAll)
                rememberedKeep = keepExisting;
        }
        // Keeping writes the existing mark back unchanged, so every answered conflict produces one
        // update.
        chosen.append({conflict.memberId, keepExisting ? conflict.existingValue : conflict.importedValue});
    }
}

} // namespace tavrel
