/*
 * Builds the delegation screen's dialogs and one question text. CallListDetailsSheet is a bottom
 * sheet with a member's contact rows, call notes and two buttons that store the mark in m_mark and
 * accept. It also collects every shown line as text in m_texts. TransferConflictDialog sets the
 * newest stored call record beside the imported mark and notes, and stores keep-or-replace
 * together with the apply-to-all box in m_decision. Both dialogs run through the platform's
 * message-box exec. resultExportQuestion turns a call list's counts into the question before an
 * export.
 */
#include "presentation/delegation/delegation_dialogs.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "domain/delegation/call_list_files.h"
#include "presentation/delegation/delegation_widgets.h"
#include "presentation/phone_list/phone_list_colors.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace tavrel {

namespace {

// The details sheet opens over half the window.
constexpr int kCallListSheetStartPercent = 50;

QLabel* sheetPlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(wrappableText(text), parent);
    // Plain text shows names and notes that contain markup characters literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QFrame* sheetDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    theme::setStyleSheet(line, [](const ThemeData& look) { return QStringLiteral("color: %1;").arg(cssColor(look.divider)); });
    return line;
}

// A box across the width in a light wash of `hue`: a small bold title and the text.
QFrame* conflictBox(const QString& title, const QString& text, const QColor& hue, theme::Shade titleColor,
                    QWidget* parent)
{
    auto* box = new QFrame(parent);
    // The wash uses 8 % of the hue and the border 40 %. HexArgb is needed because name() drops the
    // alpha by default.
    QColor wash = hue;
    wash.setAlphaF(0.08);
    QColor border = hue;
    border.setAlphaF(0.4);
    box->setObjectName(QStringLiteral("conflictBox"));
    box->setStyleSheet(QStringLiteral("QFrame#conflictBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(wash.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    QLabel* heading = sheetPlainLabel(title, box);
    QFont bold = heading->font();
    bold.setBold(true);
    // The title uses 90 % of the label's point size.
    bold.setPointSizeF(bold.pointSizeF() * 0.9);
    heading->setFont(bold);
    theme::setTextColor(heading, std::move(titleColor));
    column->addWidget(heading);
    column->addWidget(sheetPlainLabel(text, box));
    return box;
}

QString markText(bool reached)
{
    return reached ? QStringLiteral("erreicht") : QStringLiteral("nicht erreicht");
}

} // namespace

CallListDetailsSheet::CallListDetailsSheet(const CallListMember& member, QWidget* screen)
    : BottomSheet(screen, kCallListSheetStartPercent, 8)
{
    setObjectName(QStringLiteral("callListDetailsSheet"));
    setWindowTitle(member.displayName());
    QWidget* content = sheetContent();
    QVBoxLayout* column = sheetColumn();
    QLabel* name = sheetPlainLabel(member.displayName(), content);
    name->setObjectName(QStringLiteral("sheetName"));
    QFont large = name->font();
    large.setPixelSize(20);
    large.setBold(true);
    name->setFont(large);
    column->addWidget(name);

    // The lambda captures content and column by reference. Each row also appends "label: value" to
    // m_texts, so m_texts follows the order shown on the sheet.
    const auto addRow = [&](IconKind icon, const QString& label, const QString& value) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* symbol = new QLabel(content);
        theme::setPixmap(symbol, icon, [](const ThemeData& look) { return look.accentText(delegationAccent()); }, 20);
        row->addWidget(symbol, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        QLabel* caption = sheetPlainLabel(label, content);
        QFont small = caption->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        caption->setFont(small);
        theme::setTextColor(caption, &ThemeData::mutedText);
        texts->addWidget(caption);
        QLabel* shown = sheetPlainLabel(value, content);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(shown);
        row->addLayout(texts, 1);
        column->addLayout(row);
        m_texts << label + QStringLiteral(": ") + value;
    };
    // Numbers and e-mail also when empty (the file named them); the rest when filled.
    if (member.mobile)
        addRow(IconKind::phone, QStringLiteral("Handy"), *member.mobile);
    if (member.landline)
        addRow(IconKind::phone, QStringLiteral("Festnetz"), *member.landline);
    if (member.email)
        addRow(IconKind::email, QStringLiteral("E-Mail"), *member.email);
    if (member.address && !member.address->isEmpty())
        addRow(IconKind::publicBuilding, QStringLiteral("Adresse"), *member.address);
    if (member.ogName && !member.ogName->isEmpty())
        addRow(IconKind::people, QStringLiteral("OG"), *member.ogName);
    if (member.company && !member.company->isEmpty())
        addRow(IconKind::work, QStringLiteral("Betrieb"), *member.company);

    if (!member.callNotes.isEmpty()) {
        column->addWidget(sheetDivider(content));
        QLabel* heading = sheetPlainLabel(QStringLiteral("Notizen"), content);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        // Notes go into m_texts with the same bullet they show with.
        for (const QString& note : member.callNotes) {
            column->addWidget(sheetPlainLabel(QStringLiteral("• ") + note, content));
            m_texts << QStringLiteral("• ") + note;
        }
    }
    column->addWidget(sheetDivider(content));
    auto* buttons = new QHBoxLayout;
    m_reached = delegationFilledButton(QStringLiteral("Erreicht"), content, delegationAccent(), IconKind::callReceived);
    m_notReached =
        delegationFilledButton(QStringLiteral("Nicht erreicht"), content, phone_colors::missedButton, IconKind::callMissed);
    m_reached->setMinimumHeight(44);
    m_notReached->setMinimumHeight(44);
    connect(m_reached, &QPushButton::clicked, this, [this] {
        // The mark is set before accept(), so it is already set when exec returns.
        m_mark = true;
        accept();
    });
    connect(m_notReached, &QPushButton::clicked, this, [this] {
        m_mark = false;
        accept();
    });
    buttons->addWidget(m_reached, 1);
    buttons->addWidget(m_notReached, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    // The reached button takes the focus, so Enter or Space marks the member as reached.
    m_reached->setFocus();
}

int CallListDetailsSheet::run()
{
    // Returns whatever the platform's message-box exec returns for this sheet.
    return platform::Platform::messageBoxes().exec(*this);
}


TransferConflictDialog::TransferConflictDialog(const CallListMember& member, const PhoneCallRecordData& newest,
                                               QWidget* screen)
    : QDialog(screen)
{
    setObjectName(QStringLiteral("transferConflictDialog"));
    setWindowTitle(QStringLiteral("Datensatz bereits vorhanden"));
    QVBoxLayout* column = layout::dialogColumn(this, QStringLiteral("Datensatz bereits vorhanden"), 12);

    auto* scroll = new QScrollArea(this);
    // With resizable content and no horizontal scroll bar, long notes wrap to the dialog's width
    // and scroll only vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    QLabel* name = sheetPlainLabel(member.displayName(), content);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    inner->addWidget(name);

    // The stored side reads call time · mark, with the record's notes on a new line when they are
    // not empty.
    m_existingText = callTimeText(newest.callDate) + QStringLiteral(" · ") + markText(newest.reached);
    if (newest.notes && !newest.notes->isEmpty())
        m_existingText += QLatin1Char('\n') + *newest.notes;
    // The import side reads the imported mark, then each call note on its own line.
    m_importText = markText(member.reached);
    if (!member.callNotes.isEmpty())
        m_importText += QLatin1Char('\n') + member.callNotes.join(QLatin1Char('\n'));
    const QColor grey = QColor(0x75, 0x75, 0x75);
    // The stored box uses a neutral grey. Its title is dark grey on a light theme and the muted
    // text colour on a dark one.
    inner->addWidget(conflictBox(QStringLiteral("Bereits vorhanden"), m_existingText, grey,
                                 [](const ThemeData& look) { return look.isDark() ? look.mutedText : QColor(0x42, 0x42, 0x42); },
                                 content));
    inner->addWidget(conflictBox(QStringLiteral("Import"), m_importText, delegationAccent(),
                                 [](const ThemeData& look) { return look.accentText(delegationAccent()); }, content));
    m_applyToAll = new QCheckBox(QStringLiteral("Für alle weiteren Konflikte anwenden"), content);
    m_applyToAll->setObjectName(QStringLiteral("applyToAll"));
    inner->addWidget(m_applyToAll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_keep = layout::dialogButton(QStringLiteral("Bestehenden behalten"), this);
    m_replace = delegationFilledButton(QStringLiteral("Import übernehmen"), this);
    // A button with autoDefault would become the default while it has focus; switching that off
    // keeps Enter on keeping the records.
    m_replace->setAutoDefault(false);
    buttons->addWidget(m_keep);
    buttons->addWidget(m_replace);
    column->addLayout(buttons);
    const auto decide = [this](bool keep) {
        // The check box is read at the moment of the click, so the decision carries the box's
        // state at that moment.
        m_decision = ConflictDecision{keep, m_applyToAll->isChecked()};
        accept();
    };
    connect(m_keep, &QPushButton::clicked, this, [decide] { decide(true); });
    connect(m_replace, &QPushButton::clicked, this, [decide] { decide(false); });
    // Replacing deletes the records there are: keeping them is what Enter does.
    m_keep->setDefault(true);
    m_keep->setFocus();
    // The dialog is 440 pixels wide, with its height taken from the layout's size hint.
    resize(440, sizeHint().height());
}

int TransferConflictDialog::run()
{
    return platform::Platform::messageBoxes().exec(*this);
}

QString resultExportQuestion(const CallList& list)
{
    // The reached, not-reached and open counts fill %1, %2 and %3 in that order.
    return QStringLiteral("Aktueller Stand:\n• %1 erreicht\n• %2 nicht erreicht\n• %3 offen\n\n"
                          "Eine JSON-Datei mit allen Markierungen wird erstellt und kann per WhatsApp, Mail o.ä. "
                          "zurückgesendet werden.")
        .arg(list.reachedCount())
        .arg(list.notReachedCount())
        .arg(list.openCount());
}

} // namespace tavrel
