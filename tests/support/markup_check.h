#pragma once

// Finds widgets that would render data as markup: a label whose text looks like
// markup and is not shown as plain text, or a tool tip that Qt would take for rich
// text without it being escaped.

#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace tavrel::testing {

// "label <text>" or "tooltip <text>" for each offending widget below `root` (itself
// included).
inline QStringList markupRenderedBy(QWidget* root)
{
    QStringList offending;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (rich)
                offending << QStringLiteral("label ") + label->text();
        }
        const QString tip = widget->toolTip();
        if (Qt::mightBeRichText(tip) && !tip.startsWith(QLatin1String("<qt>")))
            offending << QStringLiteral("tooltip ") + tip;
    }
    return offending;
}

// Whether some label below `root` shows exactly `text` (as the plain text it is).
inline bool showsText(QWidget* root, const QString& text)
{
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text().contains(text) && label->textFormat() == Qt::PlainText)
            return true;
    return false;
}

} // namespace tavrel::testing
