#include "presentation/phone_list/delegates_management_screen.h"

#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "data/database/tables/delegates_table.h"
#include "domain/phone_list/delegate_service.h"
#include "domain/phone_list/phone_list_providers.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/committees/committee_screen.h"
#include "presentation/phone_list/phone_list_colors.h"
#include "presentation/phone_list/phone_list_view.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace tavrel {

namespace {

constexpr int kSwatchSize = 36;
constexpr int kDelegateNotesWidth = 360; // the notes line is cut with an ellipsis here

// One colour of the palette: a circle; the chosen one has a black ring and a tick.
class DelegateSwatch : public QAbstractButton {
public:
    DelegateSwatch(qint64 argb, QWidget* parent) : QAbstractButton(parent), m_argb(argb)
    {
        setObjectName(QStringLiteral("delegateSwatch"));
        setCheckable(true);
        setAutoExclusive(true);
        setFixedSize(kSwatchSize, kSwatchSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Farbe %1").arg(QColor::fromRgba(static_cast<QRgb>(argb)).name()));
    }
    qint64 argb() const { return m_argb; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = QColor::fromRgba(static_cast<QRgb>(m_argb));
        const QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(circle);
        if (isChecked()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::black, 2.5));
            p.drawEllipse(circle.adjusted(-1.25, -1.25, 1.25, 1.25));
            p.drawPixmap(QRect(9, 9, 18, 18), icons::pixmap(IconKind::check, Qt::white, 18, devicePixelRatioF()));
        }
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(AppTheme::current().onSurface, 1, Qt::DotLine));
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    qint64 m_argb;
};

QLabel* delegateRowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

const QList<qint64>& delegatePalette()
{
    static const QList<qint64> palette = {0xFF00796B, 0xFF1E88E5, 0xFFFB8C00, 0xFF8E24AA,
                                          0xFFE53935, 0xFF43A047, 0xFF3949AB, 0xFFD81B60};
    return palette;
}

QString assignedMembersText(int count)
{
    return germanMemberCount(count) + QStringLiteral(" zugewiesen");
}

QString deleteDelegateText(const QString& name, int count)
{
    if (count < 1)
        return name + QStringLiteral(" wird gelöscht.");
    return name + QStringLiteral(" wird gelöscht. Die Zuweisung von ")
        + germanCountOf(count, QStringLiteral("Mitglied"), QStringLiteral("Mitgliedern"))
        + QStringLiteral(" wird aufgehoben.");
}

// --- DelegateRow ---------------------------------------------------------------------------

DelegateRow::DelegateRow(const DelegateData& delegate, int count, QWidget* parent) : QWidget(parent), m_id(delegate.id)
{
    setObjectName(QStringLiteral("delegateRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(12);

    const QColor color = delegateColor(delegate, phone_colors::delegateTeal);
    auto* badge = new QLabel(this);
    badge->setPixmap(delegateBadge(color, 40, 24, 0.15, devicePixelRatioF()));
    row->addWidget(badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = delegateRowLabel(delegate.name, this);
    QFont bold = name->font();
    bold.setWeight(QFont::DemiBold);
    name->setFont(bold);
    name->setWordWrap(true);
    texts->addWidget(name);
    m_labels << name;
    QLabel* countLine = delegateRowLabel(assignedMembersText(count), this);
    theme::setTextColor(countLine, &ThemeData::mutedText);
    texts->addWidget(countLine);
    m_labels << countLine;
    if (delegate.notes && !delegate.notes->isEmpty()) {
        QString oneLine = *delegate.notes;
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QLabel* notes = delegateRowLabel(QString(), this);
        notes->setText(notes->fontMetrics().elidedText(oneLine, Qt::ElideRight, kDelegateNotesWidth));
        notes->setToolTip(layout::plainToolTip(*delegate.notes));
        theme::setTextColor(notes, &ThemeData::mutedText);
        texts->addWidget(notes);
        m_labels << notes;
    }
    row->addLayout(texts, 1);

    m_edit = new QPushButton(this);
    theme::setIcon(m_edit, IconKind::edit, &ThemeData::mutedText, 22);
    m_edit->setToolTip(QStringLiteral("Bearbeiten"));
    m_edit->setAccessibleName(QStringLiteral("Bearbeiten"));
    m_delete = new QPushButton(icons::icon(IconKind::trash, phone_colors::danger, 22), QString(), this);
    m_delete->setToolTip(QStringLiteral("Löschen"));
    m_delete->setAccessibleName(QStringLiteral("Löschen"));
    for (QPushButton* button : {m_edit, m_delete}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(40, 40);
        row->addWidget(button);
    }
}

QString DelegateRow::texts() const
{
    QStringList lines;
    for (const QLabel* label : m_labels)
        lines << label->text();
    return lines.join(QLatin1Char('\n'));
}

// --- DelegatesManagementScreen ---------------------------------------------------------------

DelegatesManagementScreen::DelegatesManagementScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this))
{
    setObjectName(QStringLiteral("delegatesManagementScreen"));
    setTitle(QStringLiteral("Delegierte verwalten"));
    setTitleBarColor(AppTheme::lfAccent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    column->addWidget(m_body);

    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 8, 0, 88); // free space below the last row for the add button
    m_list->setSpacing(0);
    m_list->addStretch(1);
    scroll->setWidget(content);
    m_listPage = scroll;
    m_body->addWidget(m_listPage);

    m_add = new QPushButton(icons::icon(IconKind::add, Qt::white, 28), QString(), this);
    m_add->setObjectName(QStringLiteral("addDelegate"));
    m_add->setToolTip(QStringLiteral("Delegierten anlegen"));
    m_add->setAccessibleName(QStringLiteral("Delegierten anlegen"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFixedSize(56, 56);
    m_add->setIconSize(QSize(28, 28));
    theme::setStyleSheet(m_add, [](const ThemeData& look) {
        return QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: 28px; }"
                              " QPushButton:focus { border: 3px solid %2; }")
            .arg(cssColor(AppTheme::lfAccent), cssColor(look.onSurface));
    });
    connect(m_add, &QPushButton::clicked, this, [this] { showDelegateDialog(std::nullopt); });

    connect(m_watcher, &state::ProviderWatcher::changed, this, &DelegatesManagementScreen::rebuild);
    rebuild();
}

QString DelegatesManagementScreen::stateText() const
{
    if (m_body->currentWidget() != m_state || !m_state || m_state->findChild<Spinner*>())
        return QString();
    return layout::labelTexts(m_state);
}

void DelegatesManagementScreen::rebuild()
{
    const auto delegates = m_watcher->watch(delegatesProvider);
    const DelegateMemberCounts counts = m_watcher->watch(delegateMemberCountsProvider).valueOr({});
    QWidget* state = nullptr;
    if (delegates.isLoading()) {
        if (!m_rows.isEmpty())
            return; // the list shown stays until the new one replaces it
        state = new LoadingIndicator(QStringLiteral("Lade Delegierte..."));
    } else if (delegates.hasError()) {
        state = centredMessage(QStringLiteral("Fehler: ") + delegates.error());
    } else if (delegates.value().isEmpty()) {
        state = new QWidget;
        QVBoxLayout* centred = layout::centredColumn(state);
        auto* symbol = layout::centredImage(state);
        theme::setPixmap(symbol, IconKind::people, &ThemeData::mutedText, 64);
        centred->addWidget(symbol);
        centred->addWidget(layout::centredText(QStringLiteral("Noch keine Delegierten angelegt"), state, 16,
                                               layout::Weight::bold));
        QLabel* hint = layout::centredText(QStringLiteral("Tippe auf + um einen Delegierten hinzuzufügen"), state);
        theme::setTextColor(hint, &ThemeData::mutedText);
        centred->addWidget(hint);
    }

    for (DelegateRow* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    while (m_list->count() > 1) {
        QLayoutItem* item = m_list->takeAt(0);
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (state) {
        layout::replacePage(m_body, m_state, state);
        placeAddButton();
        return;
    }
    int position = 0;
    for (const DelegateData& delegate : delegates.value()) {
        if (position > 0) {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            theme::setStyleSheet(
                line, [](const ThemeData& look) { return QStringLiteral("color: %1;").arg(cssColor(look.divider)); });
            m_list->insertWidget(position++, line);
        }
        const int count = counts.value(delegate.id, 0);
        auto* row = new DelegateRow(delegate, count);
        connect(row->editButton(), &QPushButton::clicked, this, [this, delegate] { showDelegateDialog(delegate); });
        connect(row->deleteButton(), &QPushButton::clicked, this,
                [this, delegate, count] { confirmDelete(delegate, count); });
        m_list->insertWidget(position++, row);
        m_rows << row;
    }
    m_body->setCurrentWidget(m_listPage);
    if (m_state) {
        m_body->removeWidget(m_state);
        m_state->deleteLater();
        m_state = nullptr;
    }
    placeAddButton();
}

int DelegatesManagementScreen::showDelegateDialog(const std::optional<DelegateData>& delegate)
{
    // The rows stay while the dialog is open: the button that opened it is one of them.
    const state::ProviderWatcher::Hold keepRows(*m_watcher);
    const bool editing = delegate.has_value();
    CommitteeDialog dialog(editing ? QStringLiteral("Delegierten bearbeiten") : QStringLiteral("Delegierten anlegen"),
                           editing ? QStringLiteral("Speichern") : QStringLiteral("Anlegen"), this);
    QLineEdit* name = addTextField(dialog.content(), QStringLiteral("Name *"), QString(),
                                   editing ? delegate->name : QString(), &dialog);
    name->setObjectName(QStringLiteral("delegateName"));
    auto* message = new QLabel(&dialog);
    message->setObjectName(QStringLiteral("delegateNameMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setVisible(false);
    theme::setTextColor(message, [](const ThemeData& look) { return look.accentText(phone_colors::danger); });
    dialog.content()->addWidget(message);
    // The field does not stop at the limit, so that nothing typed or pasted is cut
    // without a word: a name past it is told at once with the service's refusal (an
    // empty field only when saving, not while the user starts to type).
    const auto tellLength = [name, message] {
        const QString typed = name->text().trimmed();
        const std::optional<QString> refusal =
            typed.isEmpty() ? std::nullopt : DelegateService::nameRefusal(typed);
        message->setText(refusal.value_or(QString()));
        message->setVisible(refusal.has_value());
    };
    connect(name, &QLineEdit::textChanged, &dialog, tellLength);
    tellLength();
    QPlainTextEdit* notes = addTextArea(dialog.content(), QStringLiteral("Notiz (optional)"), QString(), 2,
                                        editing ? delegate->notes.value_or(QString()) : QString(), &dialog);
    notes->setObjectName(QStringLiteral("delegateNotes"));
    auto* heading = new QLabel(QStringLiteral("Farbe"), &dialog);
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    dialog.content()->addWidget(heading);
    // The chosen colour: the stored one when editing, none when creating; a swatch
    // replaces it, nothing clears it.
    auto chosen = std::make_shared<std::optional<qint64>>(editing ? delegate->color : std::nullopt);
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(8);
    for (qint64 argb : delegatePalette()) {
        auto* swatch = new DelegateSwatch(argb, &dialog);
        swatch->setChecked(*chosen == argb);
        connect(swatch, &QAbstractButton::clicked, &dialog, [chosen, argb, swatch] {
            *chosen = argb;
            swatch->setChecked(true);
        });
        swatches->addWidget(swatch);
    }
    swatches->addStretch(1);
    dialog.content()->addLayout(swatches);
    name->setFocus();

    const std::optional<qint64> id = editing ? std::optional<qint64>(delegate->id) : std::nullopt;
    dialog.setAction(
        [this, name, notes, message, chosen, id]() -> std::optional<std::function<void()>> {
            const QString typedName = name->text().trimmed();
            if (const std::optional<QString> refusal = DelegateService::nameRefusal(typedName)) {
                message->setText(*refusal);
                message->setVisible(true);
                name->setFocus();
                return std::nullopt;
            }
            message->setVisible(false);
            const QString typedNotes = notes->toPlainText().trimmed();
            const std::optional<QString> storedNotes =
                typedNotes.isEmpty() ? std::nullopt : std::optional<QString>(typedNotes);
            const auto service = m_container.read(delegateServiceProvider);
            const std::optional<qint64> color = *chosen;
            if (id)
                return [service, id, typedName, storedNotes, color] {
                    service->updateDelegate(*id, typedName, storedNotes, color);
                };
            const DataMode mode = m_container.read(activeViewProvider);
            return [service, typedName, mode, color, storedNotes] {
                service->createDelegate(typedName, mode, color, storedNotes);
            };
        },
        QString());
    return dialog.run();
}

int DelegatesManagementScreen::confirmDelete(const DelegateData& delegate, int count)
{
    const state::ProviderWatcher::Hold keepRows(*m_watcher);
    const auto service = m_container.read(delegateServiceProvider);
    const qint64 id = delegate.id;
    return confirmWrite(this, QStringLiteral("Delegierten löschen?"), deleteDelegateText(delegate.name, count),
                        QStringLiteral("Löschen"), [service, id] { service->deleteDelegate(id); }, QString());
}

void DelegatesManagementScreen::placeAddButton()
{
    m_add->move(width() - m_add->width() - 20, height() - m_add->height() - 20);
    m_add->raise();
}

void DelegatesManagementScreen::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    placeAddButton();
}

void DelegatesManagementScreen::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    placeAddButton();
}

DelegateDialogFields delegateDialogFields(CommitteeDialog& dialog)
{
    DelegateDialogFields fields;
    fields.name = dialog.findChild<QLineEdit*>(QStringLiteral("delegateName"));
    fields.notes = dialog.findChild<QPlainTextEdit*>(QStringLiteral("delegateNotes"));
    fields.message = dialog.findChild<QLabel*>(QStringLiteral("delegateNameMessage"));
    for (QAbstractButton* swatch : dialog.findChildren<QAbstractButton*>(QStringLiteral("delegateSwatch")))
        fields.swatches << swatch;
    return fields;
}

} // namespace tavrel
