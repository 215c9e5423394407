#include "presentation/phone_list/member_details_sheet.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "domain/phone_list/phone_list_providers.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/common/background_write.h"
#include "presentation/phone_list/phone_list_colors.h"
#include "presentation/phone_list/phone_list_view.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// The sheet's height at first, as a share of the window's.
constexpr int kSheetStartPercent = 55;

QPushButton* sheetCallButton(const QString& text, IconKind icon, const QColor& fill, QWidget* parent)
{
    auto* button = new QPushButton(icons::icon(icon, textOnFill(fill), 20), text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    theme::setStyleSheet(button, [fill](const ThemeData& look) {
        return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                              " border-radius: 8px; padding: 8px 12px; font-weight: bold; }"
                              " QPushButton:focus { border: 2px solid %3; }"
                              " QPushButton:disabled { background-color: %4; }")
            .arg(cssColor(fill), cssColor(textOnFill(fill)), cssColor(look.onSurface), cssColor(look.divider));
    });
    return button;
}

QLabel* sheetLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

MemberDetailsSheet::MemberDetailsSheet(state::ProviderContainer& container, MemberDetails details,
                                       const QColor& accent, QWidget* screen)
    : BottomSheet(screen, kSheetStartPercent, 10), m_container(container), m_details(std::move(details)),
      m_accent(accent)
{
    setObjectName(QStringLiteral("memberDetailsSheet"));
    setWindowTitle(m_details.member.firstName + QLatin1Char(' ') + m_details.member.lastName);
    m_gate = new WriteGate(this, screen);
    QWidget* content = sheetContent();
    QVBoxLayout* column = sheetColumn();

    const MemberListRow& member = m_details.member;
    auto* name = sheetLabel(member.firstName + QLatin1Char(' ') + member.lastName, content);
    name->setObjectName(QStringLiteral("sheetName"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(18);
    nameFont.setBold(true);
    name->setFont(nameFont);
    column->addWidget(name);
    if (member.ogName && !member.ogName->isEmpty()) {
        auto* og = sheetLabel(QStringLiteral("OG: ") + *member.ogName, content);
        theme::setTextColor(og, &ThemeData::mutedText);
        column->addWidget(og);
    }

    m_note = new QPlainTextEdit(content);
    m_note->setObjectName(QStringLiteral("callNote"));
    m_note->setPlaceholderText(QStringLiteral("Notiz zum Anruf (optional)"));
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 2 + 16);
    auto* noteRow = new QHBoxLayout;
    auto* noteIcon = new QLabel(content);
    theme::setPixmap(noteIcon, IconKind::note, &ThemeData::mutedText, 20);
    noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
    noteRow->addWidget(m_note, 1);
    column->addLayout(noteRow);

    auto* buttons = new QHBoxLayout;
    m_reached = sheetCallButton(QStringLiteral("Erreicht"), IconKind::callReceived, accent, content);
    m_notReached = sheetCallButton(QStringLiteral("Nicht erreicht"), IconKind::callMissed, phone_colors::missedButton, content);
    connect(m_reached, &QPushButton::clicked, this, [this] { recordCall(true); });
    connect(m_notReached, &QPushButton::clicked, this, [this] { recordCall(false); });
    buttons->addWidget(m_reached, 1);
    buttons->addWidget(m_notReached, 1);
    auto* spinner = new Spinner(content);
    spinner->setFixedSize(24, 24);
    buttons->addWidget(spinner);
    m_gate->setSpinner(spinner);
    column->addLayout(buttons);

    m_documents = new QCheckBox(QStringLiteral("Unterlagen vorhanden"), content);
    m_documents->setObjectName(QStringLiteral("documentsSwitch"));
    m_documents->setChecked(m_details.hasDocuments);
    const bool hasDocuments = m_details.hasDocuments;
    theme::setIcon(m_documents, IconKind::document,
                   [hasDocuments](const ThemeData& look) { return hasDocuments ? phone_colors::reached : look.mutedText; },
                   20);
    connect(m_documents, &QCheckBox::clicked, this, [this](bool checked) { setDocuments(checked); });
    column->addWidget(m_documents);
    // After a write the switch shows what is stored again: a failed one changed nothing,
    // and a successful one closes the sheet.
    connect(m_gate, &WriteGate::busyChanged, this, [this](bool busy) {
        if (!busy)
            m_documents->setChecked(m_details.hasDocuments);
    });
    for (QWidget* control : {static_cast<QWidget*>(m_reached), static_cast<QWidget*>(m_notReached),
                             static_cast<QWidget*>(m_documents)})
        m_gate->guard(control);

    if (!m_details.delegates.isEmpty()) {
        auto* line = new QHBoxLayout;
        m_delegateIcon = new QLabel(content);
        line->addWidget(m_delegateIcon);
        m_delegateLabel = sheetLabel(QString(), content);
        line->addWidget(m_delegateLabel, 1);
        m_delegateButton = new QToolButton(content);
        theme::setIcon(m_delegateButton, IconKind::edit, &ThemeData::mutedText, 20);
        m_delegateButton->setToolTip(QStringLiteral("Delegierten zuweisen"));
        m_delegateButton->setAccessibleName(QStringLiteral("Delegierten zuweisen"));
        m_delegateButton->setAutoRaise(true);
        m_delegateButton->setPopupMode(QToolButton::InstantPopup);
        m_delegateMenu = new QMenu(m_delegateButton);
        QAction* none = m_delegateMenu->addAction(QStringLiteral("Keine Zuweisung"));
        connect(none, &QAction::triggered, this, [this] { chooseDelegate(std::nullopt); });
        m_delegateMenu->addSeparator();
        for (const DelegateData& delegate : std::as_const(m_details.delegates)) {
            const QColor color = delegateColor(delegate, m_accent);
            // A delegate name can look like markup; a menu entry never renders it.
            QAction* entry = m_delegateMenu->addAction(icons::icon(IconKind::person, color, 16), delegate.name);
            const qint64 id = delegate.id;
            connect(entry, &QAction::triggered, this, [this, id] { chooseDelegate(id); });
        }
        m_delegateButton->setMenu(m_delegateMenu);
        m_gate->guard(m_delegateButton);
        line->addWidget(m_delegateButton);
        column->addLayout(line);
        showDelegate();
    }

    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    theme::setStyleSheet(divider, [](const ThemeData& look) { return QStringLiteral("color: %1;").arg(cssColor(look.divider)); });
    column->addWidget(divider);
    m_historyHeading = new QLabel(QStringLiteral("Anruf-Historie (%1)").arg(m_details.records.size()), content);
    QFont headingFont = m_historyHeading->font();
    headingFont.setPixelSize(16);
    headingFont.setWeight(QFont::DemiBold);
    m_historyHeading->setFont(headingFont);
    column->addWidget(m_historyHeading);
    addHistory(column);
    column->addStretch(1);
    m_note->setFocus();
}

void MemberDetailsSheet::addHistory(QVBoxLayout* column)
{
    QWidget* parent = column->parentWidget();
    if (m_details.records.isEmpty()) {
        auto* none = layout::centredText(QStringLiteral("Noch keine Anrufe verzeichnet"), parent);
        QFont italic = none->font();
        italic.setItalic(true);
        none->setFont(italic);
        theme::setTextColor(none, &ThemeData::mutedText);
        column->addWidget(none);
        return;
    }
    for (const PhoneCallRecordData& record : std::as_const(m_details.records)) {
        auto* line = new QWidget(parent);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(line);
        const QColor hue = record.reached ? m_accent : phone_colors::missed;
        theme::setPixmap(icon, record.reached ? IconKind::callReceived : IconKind::callMissed,
                         [hue](const ThemeData& look) { return look.accentText(hue); }, 20);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        QString when = record.callDate.toString(QStringLiteral("dd.MM.yyyy – HH:mm"));
        if (!record.reached)
            when += QStringLiteral("  (nicht erreicht)");
        texts->addWidget(sheetLabel(when, line));
        if (record.notes && !record.notes->isEmpty()) {
            auto* note = sheetLabel(*record.notes, line);
            theme::setTextColor(note, &ThemeData::mutedText);
            texts->addWidget(note);
        }
        row->addLayout(texts, 1);
        auto* remove = new QPushButton(icons::icon(IconKind::trash, phone_colors::deleteRecord, 20), QString(), line);
        remove->setObjectName(QStringLiteral("deleteCallRecord"));
        remove->setToolTip(QStringLiteral("Anruf löschen"));
        remove->setAccessibleName(QStringLiteral("Anruf löschen"));
        remove->setFlat(true);
        remove->setCursor(Qt::PointingHandCursor);
        const qint64 id = record.id;
        connect(remove, &QPushButton::clicked, this, [this, id] { deleteRecord(id); });
        m_gate->guard(remove);
        row->addWidget(remove, 0, Qt::AlignTop);
        column->addWidget(line);
        m_historyLines << line;
        m_deleteButtons << remove;
    }
}

QString MemberDetailsSheet::delegateText() const
{
    return m_delegateLabel ? m_delegateLabel->text() : QString();
}

QString MemberDetailsSheet::historyHeading() const
{
    return m_historyHeading->text();
}

QStringList MemberDetailsSheet::historyTexts() const
{
    QStringList texts;
    for (const QWidget* line : m_historyLines) {
        QStringList parts;
        for (const QLabel* label : line->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                parts << label->text();
        texts << parts.join(QLatin1Char('\n'));
    }
    return texts;
}

bool MemberDetailsSheet::isBusy() const
{
    return m_gate->isBusy();
}

DataMode MemberDetailsSheet::mode() const
{
    return m_container.read(activeViewProvider);
}

void MemberDetailsSheet::showDelegate()
{
    if (!m_delegateLabel)
        return;
    const std::optional<DelegateData>& delegate = m_details.delegate;
    const std::optional<QColor> hue = delegate ? std::optional<QColor>(delegateColor(*delegate, m_accent)) : std::nullopt;
    // Called again when the delegate changes: the same slots replace the earlier colouring.
    theme::setPixmap(m_delegateIcon, IconKind::person,
                     [hue](const ThemeData& look) { return hue ? look.accentText(*hue) : look.mutedText; }, 20);
    m_delegateLabel->setText(delegate ? QStringLiteral("Delegiert an: ") + delegate->name
                                      : QStringLiteral("Nicht delegiert"));
    theme::setTextColor(m_delegateLabel, delegate ? theme::Shade(&ThemeData::onSurface) : theme::Shade(&ThemeData::mutedText));
}

void MemberDetailsSheet::recordCall(bool reached)
{
    const QString typed = m_note->toPlainText().trimmed();
    const std::optional<QString> note = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    const auto service = m_container.read(phoneListServiceProvider);
    const QString memberId = m_details.member.memberId;
    const DataMode dataMode = mode();
    m_gate->run([service, memberId, dataMode, note, reached] { service->addCallRecord(memberId, dataMode, note, reached); },
                [this] { accept(); });
}

void MemberDetailsSheet::setDocuments(bool hasDocuments)
{
    const auto service = m_container.read(phoneListServiceProvider);
    const QString memberId = m_details.member.memberId;
    const DataMode dataMode = mode();
    if (!m_gate->run(
            [service, memberId, dataMode, hasDocuments] { service->setDocuments(memberId, dataMode, hasDocuments); },
            [this] { accept(); }))
        m_documents->setChecked(m_details.hasDocuments);
}

void MemberDetailsSheet::chooseDelegate(std::optional<qint64> delegateId)
{
    const auto service = m_container.read(delegateServiceProvider);
    const QString memberId = m_details.member.memberId;
    const DataMode dataMode = mode();
    m_gate->run([service, memberId, dataMode, delegateId] { service->assignDelegate(memberId, delegateId, dataMode); },
                [this, delegateId] {
                    m_details.delegate.reset();
                    for (const DelegateData& delegate : std::as_const(m_details.delegates))
                        if (delegate.id == delegateId)
                            m_details.delegate = delegate;
                    showDelegate();
                });
}

void MemberDetailsSheet::deleteRecord(qint64 recordId)
{
    const auto service = m_container.read(phoneListServiceProvider);
    m_gate->run([service, recordId] { service->deleteCallRecord(recordId); }, [this] { accept(); });
}

int MemberDetailsSheet::run()
{
    return platform::Platform::messageBoxes().exec(*this);
}

void MemberDetailsSheet::reject()
{
    // A write that has started ends first; then the sheet tells how it went.
    if (!m_gate->isBusy())
        QDialog::reject();
}

} // namespace tavrel
