/*
 * Builds the shared dialog frame: a heading column, a scrolling body whose layout subclasses fill
 * through content(), and a button row with Abbrechen followed by the confirming button. The role
 * chosen at construction decides how that button looks, what Enter does and where the focus
 * starts; keyPressEvent and showEvent handle these. ConfirmDialog adds a plain-text label to the
 * body, and styleDestructive restyles a button through dynamic properties the style sheet reads.
 */
#include "core/widgets/form_dialog.h"

#include "core/theme/app_theme.h"
#include "core/widgets/layout_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavrel {

FormDialog::FormDialog(const QString& title, const QString& confirmText, QWidget* parent, DialogRole role)
    : QDialog(parent), m_role(role)
{
    setObjectName(QStringLiteral("formDialog"));
    setWindowTitle(title);
    setMinimumWidth(400);
    QVBoxLayout* column = layout::dialogColumn(this, title, 12);
    // A long form scrolls between the heading and the buttons once the dialog has grown
    // to the screen's height.
    m_content = static_cast<QVBoxLayout*>(layout::addScrollingBody(column, this, 8)->layout());
    m_buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right end of the row, so anything inserted at the
    // row's start sits to their left.
    m_buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    connect(m_cancel, &QPushButton::clicked, this, &FormDialog::reject);
    m_buttons->addWidget(m_cancel);
    m_confirm = new QPushButton(confirmText, this);
    m_confirm->setObjectName(QStringLiteral("acceptButton"));
    if (role == DialogRole::destructive) {
        // Never pressed by an Enter meant for anything else.
        m_confirm->setAutoDefault(false);
        styleDestructive(m_confirm);
    } else {
        m_confirm->setDefault(true);
        m_confirm->setProperty("variant", QStringLiteral("filled"));
    }
    // Connected to the virtual confirm, so a subclass can check its fields before accepting, or
    // refuse to.
    connect(m_confirm, &QPushButton::clicked, this, &FormDialog::confirm);
    m_buttons->addWidget(m_confirm);
    column->addLayout(m_buttons);
}

void FormDialog::confirm()
{
    accept();
}

void FormDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // In a destructive dialog, Enter clicks the red button only while it holds the focus, and
    // cancels everywhere else. The event is accepted so that QDialog does not also press a default
    // button.
    if (m_role == DialogRole::destructive && enter) {
        event->accept();
        if (focusWidget() == m_confirm)
            m_confirm->click();
        else
            m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set after QDialog::showEvent has run, so the focus lands on Abbrechen once the window is up.
    if (m_role == DialogRole::destructive)
        m_cancel->setFocus(Qt::OtherFocusReason);
}

ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& acceptText, QWidget* parent)
    : FormDialog(title, acceptText, parent, DialogRole::destructive)
{
    setObjectName(QStringLiteral("confirmDialog"));
    auto* body = new QLabel(text, this);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setTextFormat(Qt::PlainText); // texts may name members or files
    body->setWordWrap(true);
    content()->addWidget(body);
}

QString ConfirmDialog::text() const
{
    // Finds the label by the object name the constructor gave it.
    return findChild<QLabel*>(QStringLiteral("confirmText"))->text();
}

void styleDestructive(QPushButton* button)
{
    // The theme's style sheet makes it red (AppTheme, kDangerTone).
    button->setProperty("variant", QStringLiteral("filled"));
    button->setProperty(kToneProperty, QLatin1String(kDangerTone));
    // Unpolishing and then polishing makes the style sheet re-read the new properties; without it
    // the button keeps its old look.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

} // namespace tavrel
