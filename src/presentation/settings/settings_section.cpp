/*
 * Builds the collapsible settings section and the small shared pieces of the settings pages. A
 * private click row turns a plain frame into something a click, Space or Enter activates, and both
 * the section header and the entry rows are made from it, laid out by symbolAndTexts. The section
 * keeps its content only while open: setExpanded asks the stored builder for a new widget, puts it
 * in the column under the header, and on closing hides it and schedules its deletion. isExpanded
 * reads m_content, so the chevron and expandedChanged follow every change. The remaining functions
 * make tinted boxes, small muted labels, dialog button rows and entry rows.
 */
#include "presentation/settings/settings_section.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// A row that acts like a button: a click, Space or Enter runs it, and it shows where
// the keyboard focus is.
class SettingsClickRow : public QFrame {
public:
    // The callback is moved in and run on every activation. StrongFocus lets both Tab and a click
    // give the row the focus, which the key handler and the focus outline need.
    SettingsClickRow(std::function<void()> activate, QWidget* parent) : QFrame(parent), m_activate(std::move(activate))
    {
        setObjectName(QStringLiteral("settingsClickRow"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground, true);
        // The 2 px border is always there, transparent while unfocused, so gaining the focus
        // changes only its colour and never the row's size.
        theme::setStyleSheet(this, [](const ThemeData& look) {
            return QStringLiteral("QFrame#settingsClickRow { border: 2px solid transparent; border-radius: 8px; }"
                                  " QFrame#settingsClickRow:focus { border-color: %1; }")
                .arg(cssColor(look.focusedOutline));
        });
    }

protected:
    // Accepting the left press keeps it from reaching the parent. The action itself waits for the
    // release, and other buttons go on to QFrame.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            QFrame::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The row runs only when the release lands inside it, so pressing and then dragging off
        // the row cancels the click, as on a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            event->accept();
            m_activate();
            return;
        }
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return is the main keyboard's key and Enter the keypad's, so both are checked.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            m_activate();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_activate;
};

// The line of a clickable row: its symbol, then a column for the texts (returned); the
// caller adds the texts and what ends the line.
QVBoxLayout* symbolAndTexts(QWidget* row, IconKind icon, const theme::Shade& color, int verticalMargin,
                           QHBoxLayout*& line)
{
    // The row gets the line as its layout. The line is handed back through `line` so the caller
    // can add an item, such as a chevron, after the texts.
    line = new QHBoxLayout(row);
    line->setContentsMargins(12, verticalMargin, 12, verticalMargin);
    line->setSpacing(14);
    auto* symbol = new QLabel(row);
    theme::setPixmap(symbol, icon, color, 24);
    symbol->setFixedSize(28, 28);
    symbol->setAlignment(Qt::AlignCenter);
    line->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Stretch 1 lets the texts take all spare width, which pushes whatever the caller adds next to
    // the right edge.
    line->addLayout(texts, 1);
    return texts;
}

} // namespace

SettingsSection::SettingsSection(IconKind icon, const theme::Shade& iconColor, const QString& title,
                                 const theme::Shade& accent, std::function<QWidget*()> buildContent, QWidget* parent)
    : QFrame(parent), m_accent(accent), m_buildContent(std::move(buildContent))
{
    setObjectName(QStringLiteral("settingsSection"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // Every activation of the header flips the section between open and closed.
    m_header = new SettingsClickRow([this] { toggle(); }, this);
    QHBoxLayout* row = nullptr;
    // A 10 px vertical margin, against 8 px for entry rows, gives section headers a little more
    // height.
    QVBoxLayout* texts = symbolAndTexts(m_header, icon, iconColor, 10, row);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(6);
    m_title = boldLabel(title, 15, m_header);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_titleRow->addWidget(m_title);
    // The trailing stretch keeps the title and any title widgets together at the left;
    // addTitleWidget inserts in front of it.
    m_titleRow->addStretch(1);
    texts->addLayout(m_titleRow);
    m_subtitle = settingsSmallLabel(QString(), m_header);
    m_subtitle->setObjectName(QStringLiteral("sectionSubtitle"));
    // Stays hidden until setSubtitle gives it non-empty text, so an empty subtitle takes no
    // height.
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    m_chevron = new QLabel(m_header);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    m_column->addWidget(m_header);
    // m_content is still null here, so the chevron starts as expandMore.
    updateChevron();
}

QString SettingsSection::title() const
{
    return m_title->text();
}

void SettingsSection::setSubtitle(const QString& text, const theme::Shade& color)
{
    m_subtitle->setText(text);
    // An empty text hides the line again, so clearing the subtitle also frees its height.
    m_subtitle->setVisible(!text.isEmpty());
    theme::setTextColor(m_subtitle, color);
}

QString SettingsSection::subtitle() const
{
    return m_subtitle->text();
}

void SettingsSection::addTitleWidget(QWidget* widget)
{
    widget->setParent(m_header);
    // The new widget goes just before the stretch. Title plus stretch gives count 2, so the first
    // widget lands at index 1; a second one lands at index 2, after the first. Reparenting to the
    // header keeps it inside the clickable row.
    m_titleRow->insertWidget(m_titleRow->count() - 1, widget, 0, Qt::AlignVCenter);
}

void SettingsSection::setTitleColor(const theme::Shade& color)
{
    theme::setTextColor(m_title, color);
}

void SettingsSection::setExpanded(bool expanded)
{
    // A repeated request does nothing, so the builder is not run twice and no duplicate signal
    // goes out.
    if (expanded == isExpanded())
        return;
    if (expanded) {
        // The builder runs again on each opening and must return a new, non-null widget. From here
        // on the section owns that widget.
        QWidget* content = m_buildContent();
        content->setParent(this);
        content->setObjectName(QStringLiteral("sectionContent"));
        // The widget's own style sheet is captured once, at opening. Each theme change then
        // rebuilds its sheet as that original plus the outline, instead of appending onto the
        // previous result.
        theme::follow(content, "fieldOutline", [content, own = content->styleSheet(), accent = m_accent](const ThemeData& look) {
            content->setStyleSheet(own + fieldOutlineStyle(accent(look)));
        });
        m_column->addWidget(content);
        // Shown now, not after the next event, so that the keyboard can reach it at once.
        content->show();
        m_content = content;
    } else {
        // m_content is cleared first, so isExpanded is already false when the widget goes.
        // Deletion waits for the event loop, so handlers still running in the content are not
        // deleted under themselves.
        QWidget* content = m_content;
        m_content = nullptr;
        content->hide();
        content->deleteLater();
    }
    updateChevron();
    // The signal goes out after the chevron is redrawn, so listeners already see the new state.
    Q_EMIT expandedChanged(expanded);
}

// The focused border is 1 px thicker and the padding 1 px thinner, so the text does not shift.
// Vertically 1+5 and 2+4 both give 6 px; horizontally 1+7 and 2+6 both give 8 px.
QString SettingsSection::fieldOutlineStyle(const QColor& accent)
{
    return QStringLiteral(" QLineEdit, QPlainTextEdit { border: 1px solid %1; border-radius: 6px; padding: 5px 7px; }"
                          " QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid %1; padding: 4px 6px; }")
        .arg(cssColor(accent));
}

void SettingsSection::updateChevron()
{
    theme::setPixmap(m_chevron, isExpanded() ? IconKind::expandLess : IconKind::expandMore, m_accent, 22);
}

// The column is installed as the box's layout; callers reach it through box->layout().
QFrame* settingsTintedBox(const QColor& hue, QWidget* parent, const char* name)
{
    auto* box = new QFrame(parent);
    theme::setTintedBox(box, QLatin1String(name), hue, 8);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    return box;
}

QLabel* settingsSmallLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so nothing in the label can be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    theme::setTextColor(label, &ThemeData::mutedText);
    return label;
}

// The layout comes back without a parent, and the caller adds it to the dialog. The leading
// stretch pushes Cancel to the right, and buttons added later follow it.
QHBoxLayout* settingsDialogButtons(QDialog* dialog)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = layout::dialogButton(QStringLiteral("Abbrechen"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    return buttons;
}

QWidget* settingsEntryRow(IconKind icon, const theme::Shade& iconColor, const QString& title, const QString& subtitle,
                          std::function<void()> open, QWidget* parent)
{
    auto* entry = new SettingsClickRow(std::move(open), parent);
    entry->setProperty("entryTitle", title);
    QHBoxLayout* row = nullptr;
    QVBoxLayout* texts = symbolAndTexts(entry, icon, iconColor, 8, row);
    auto* titleLabel = new QLabel(title, entry);
    titleLabel->setTextFormat(Qt::PlainText);
    texts->addWidget(titleLabel);
    // Without a subtitle only the title line is added, so the row shrinks to one line.
    if (!subtitle.isEmpty())
        texts->addWidget(settingsSmallLabel(subtitle, entry));
    auto* chevron = new QLabel(entry);
    theme::setPixmap(chevron, IconKind::chevronRight, &ThemeData::mutedText, 20);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    return entry;
}

} // namespace tavrel
