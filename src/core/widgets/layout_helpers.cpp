#include "core/widgets/layout_helpers.h"

#include "core/widgets/keyboard_focus.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrel::layout {

namespace {

// The widest a centred text grows before it wraps: a line that can be read at a glance.
constexpr int kReadingWidth = 420;

// A centred text asks for the width of its longest line, up to the reading width. A
// plain word-wrapping label asks for a quarter of that whenever its text is short, so a
// centred column wrapped a short title or hint into a narrow box.
class CentredLabel final : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        int longest = 0;
        for (const QString& line : text().split(QLatin1Char('\n')))
            longest = std::max(longest, fontMetrics().horizontalAdvance(line));
        const QMargins margins = contentsMargins();
        const int width =
            std::min(longest + 2 + 2 * margin() + margins.left() + margins.right(), kReadingWidth);
        return {width, heightForWidth(width)};
    }
};

} // namespace

QVBoxLayout* centredColumn(QWidget* owner, int spacing)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignCenter);
    return column;
}

QLabel* centredText(const QString& text, QWidget* parent, int pixelSize, Weight weight)
{
    auto* label = new CentredLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(weight == Weight::bold);
    label->setFont(font);
    return label;
}

void setTextColor(QLabel* label, const QColor& color)
{
    // Only the text's role is the label's own; the rest it inherits.
    QPalette palette;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color);
    setOwnPalette(label, palette);
}

void setOwnPalette(QWidget* widget, const QPalette& palette)
{
    // The style keeps the palette it found when it polished the widget and restores it
    // on the next polish: hand that one back first, then let the style take this one.
    QStyle* style = widget->style();
    style->unpolish(widget);
    widget->setPalette(palette);
    style->polish(widget);
}

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

QLabel* centredImage(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString labelTexts(const QWidget* widget)
{
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

bool refill(QLayout* layout, const std::function<void()>& fill)
{
    QWidget* root = layout->parentWidget();
    // The window's own focus: while a dialog over it has the keyboard (a picker whose
    // choice made the controls anew), the focus it will give back.
    const QStringList focused = root ? focusPath(root, root->window()->focusWidget()) : QStringList();
    QList<QWidget*> old;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Its successor takes the key.
            w->setProperty("focusKey", QVariant());
            for (QWidget* inner : w->findChildren<QWidget*>())
                inner->setProperty("focusKey", QVariant());
            old << w;
        }
        delete item;
    }
    fill();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget())
            w->show();
    const bool stayed = focused.isEmpty() || restoreFocus(root, focused);
    for (QWidget* w : std::as_const(old)) {
        w->hide();
        w->deleteLater();
    }
    return stayed;
}

void replacePage(QStackedWidget* stack, QWidget*& current, QWidget* next)
{
    if (current) {
        stack->removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    current = next;
    stack->addWidget(next);
    stack->setCurrentWidget(next);
}

QVBoxLayout* dialogColumn(QDialog* dialog, const QString& heading, int spacing, const QString& headingName)
{
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(spacing);
    auto* title = new QLabel(heading, dialog);
    title->setObjectName(headingName);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(19);
    title->setFont(font);
    column->addWidget(title);
    return column;
}

QWidget* addScrollingBody(QVBoxLayout* outer, QDialog* dialog, int spacing)
{
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("dialogBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The fields inside are the stops of the Tab order, not the area that holds them.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return content;
}

namespace {

constexpr const char* kKeepsOwnSize = "tavrelKeepsOwnSize";
constexpr const char* kFitsScreen = "tavrelFitsScreen";

// The scroll areas that hold a dialog's fields: shown, with content that follows their
// size, and not inside another scroll area.
QList<QScrollArea*> fieldScrollAreas(QDialog& dialog)
{
    QList<QScrollArea*> found;
    for (QScrollArea* scroll : dialog.findChildren<QScrollArea*>()) {
        if (!scroll->widget() || !scroll->widgetResizable() || !scroll->isVisibleTo(&dialog))
            continue;
        bool nested = false;
        for (QWidget* up = scroll->parentWidget(); up && up != &dialog && !nested; up = up->parentWidget())
            nested = qobject_cast<QScrollArea*>(up) != nullptr;
        if (!nested)
            found << scroll;
    }
    return found;
}

// The height `content` needs at `width`.
int neededHeight(QWidget* content, int width)
{
    const QSize least = content->minimumSizeHint();
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(std::max(width, least.width()))
                                                    : content->sizeHint().height();
    return std::max(wanted, least.height());
}

// The width a window needs to show its title whole in a title bar, beside the bar's
// symbol and buttons.
int titleBarWidth(const QWidget& window)
{
    constexpr int kTitleBarControls = 160;
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(window.windowTitle()))) + kTitleBarControls;
}

// Grows and shrinks a dialog with its content (see fitDialogToScreen). A scroll area's
// own size hint stops at a couple of dozen lines, and the layout of a dialog keeps only
// its minimum when a part of it appears later, so without this a dialog opened small
// stays small and hides what it shows later behind a scroll bar.
class DialogFitter : public QObject {
public:
    explicit DialogFitter(QDialog& dialog) : QObject(&dialog), m_dialog(dialog) { dialog.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            // Before the dialog centres itself over its window: it centres at its size.
            m_shownHeight = -1;
            fit(false);
        } else if (event->type() == QEvent::LayoutRequest && m_dialog.isVisible() && !m_pending) {
            // After the layouts have taken the change in.
            m_pending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pending = false;
                    fit(true);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void fit(bool placed)
    {
        if (m_dialog.property(kKeepsOwnSize).toBool())
            return;
        if (QLayout* own = m_dialog.layout())
            own->activate();
        const QList<QScrollArea*> areas = fieldScrollAreas(m_dialog);
        // A change inside an area is told to its content, not to the dialog.
        for (QScrollArea* scroll : areas)
            scroll->widget()->installEventFilter(this);

        const QScreen* screen = m_dialog.screen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
        const QSize frame = m_dialog.frameGeometry().size() - m_dialog.size();
        const QSize most(std::min(m_dialog.maximumWidth(), room.width() - frame.width()),
                         std::min(m_dialog.maximumHeight(), room.height() - frame.height()));

        int wider = 0;
        for (QScrollArea* scroll : std::as_const(areas))
            wider = std::max(wider, scroll->widget()->minimumSizeHint().width() - scroll->maximumViewportSize().width());
        const int wanted = std::max(m_dialog.width() + wider, titleBarWidth(m_dialog));
        const int width = std::max(m_dialog.minimumWidth(), std::min(wanted, most.width()));
        int taller = 0;
        for (QScrollArea* scroll : std::as_const(areas)) {
            const QSize view = scroll->maximumViewportSize();
            taller += neededHeight(scroll->widget(), view.width() + width - m_dialog.width()) - view.height();
        }
        if (m_shownHeight < 0)
            m_shownHeight = m_dialog.height();
        const int least = std::max(m_dialog.minimumHeight(), std::min(m_shownHeight, most.height()));
        const int height = std::max(least, std::min(m_dialog.height() + taller, most.height()));
        if (QSize(width, height) == m_dialog.size())
            return;
        const QPoint centre = m_dialog.geometry().center();
        m_dialog.resize(width, height);
        if (!placed)
            return;
        // Round the same centre, inside the screen.
        const QSize outer = m_dialog.frameGeometry().size();
        const int left = std::clamp(centre.x() - m_dialog.width() / 2 - frame.width() / 2, room.left(),
                                    std::max(room.left(), room.right() + 1 - outer.width()));
        const int top = std::clamp(centre.y() - m_dialog.height() / 2 - frame.height() / 2, room.top(),
                                   std::max(room.top(), room.bottom() + 1 - outer.height()));
        m_dialog.move(left, top);
    }

    QDialog& m_dialog;
    int m_shownHeight = -1;
    bool m_pending = false;
};

} // namespace

void fitDialogToScreen(QDialog& dialog)
{
    if (dialog.property(kFitsScreen).toBool())
        return;
    dialog.setProperty(kFitsScreen, true);
    new DialogFitter(dialog);
}

void keepDialogSize(QDialog* dialog)
{
    dialog->setProperty(kKeepsOwnSize, true);
}

QWidget* readableColumn(QWidget* outer, int maxWidth)
{
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* inner = new QWidget(outer);
    inner->setMaximumWidth(maxWidth);
    // The room beyond the column is shared by the two sides.
    row->addStretch(0);
    row->addWidget(inner, 1);
    row->addStretch(0);
    return inner;
}

QPushButton* dialogButton(const QString& text, QWidget* parent, const QString& variant)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", variant);
    button->setAutoDefault(false);
    return button;
}

} // namespace tavrel::layout
