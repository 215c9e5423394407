#include "core/widgets/layout_helpers.h"

#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QStringList>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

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

QPushButton* dialogButton(const QString& text, QWidget* parent, const QString& variant)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", variant);
    button->setAutoDefault(false);
    return button;
}

} // namespace tavrel::layout
