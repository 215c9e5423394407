/*
 * Shows the progress of runner work: a dialog with a 0 to 1000 bar and an optional cancel button,
 * driven by JobProgress. begin() starts a single-shot timer whose timeout builds the dialog with
 * the last reported fraction; end() stops the timer and removes the dialog. A cancel from the
 * dialog sets the remembered flag and cancels the runner. JobProgress is parented to the runner
 * and lives as long as it.
 */
#include "presentation/common/job_progress.h"

#include "core/jobs/job_runner.h"
#include "core/widgets/layout_helpers.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

JobProgressDialog::JobProgressDialog(QWidget* parent, const JobProgressTexts& texts) : QDialog(parent)
{
    setObjectName(QStringLiteral("jobProgressDialog"));
    setWindowTitle(texts.title);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(360);
    QVBoxLayout* column = layout::dialogColumn(this, texts.caption, 12);
    m_bar = new QProgressBar(this);
    // A thousand steps turn a fraction into tenths of a percent: 0.4567 shows as 456.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(texts.caption);
    column->addWidget(m_bar);
    // Without the cancel button m_cancel stays null, and reject then ignores Escape and closing.
    if (texts.cancellable) {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_cancel = layout::dialogButton(QStringLiteral("Abbrechen"), this);
        m_cancel->setObjectName(QStringLiteral("cancelJob"));
        connect(m_cancel, &QPushButton::clicked, this, &JobProgressDialog::reject);
        buttons->addWidget(m_cancel);
        column->addLayout(buttons);
        m_cancel->setFocus();
    }
}

void JobProgressDialog::setFraction(std::optional<double> fraction)
{
    if (!fraction) {
        // A bar without a range runs to and fro: busy.
        m_bar->setRange(0, 0);
        return;
    }
    m_bar->setRange(0, 1000);
    // Out-of-range fractions are clamped: 1.3 fills the bar, -0.2 empties it.
    m_bar->setValue(int(std::clamp(*fraction, 0.0, 1.0) * 1000));
}

void JobProgressDialog::reject()
{
    // Work that cannot be stopped keeps its dialog until it ends.
    if (!m_cancel)
        return;
    // The dialog closes when the work has stopped; until then it says so.
    m_cancel->setEnabled(false);
    m_cancel->setText(QStringLiteral("Wird abgebrochen …"));
    Q_EMIT cancelRequested();
}

JobProgress::JobProgress(QWidget* screen, jobs::JobRunner* runner, JobProgressTexts texts)
    : QObject(runner), m_screen(screen), m_runner(runner), m_texts(std::move(texts))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(showDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &JobProgress::show);
}

JobProgress::~JobProgress()
{
    delete m_dialog;
}

void JobProgress::setFraction(std::optional<double> fraction)
{
    m_fraction = fraction;
    if (m_dialog)
        m_dialog->setFraction(fraction);
}

void JobProgress::cancel()
{
    m_cancelRequested = true;
    m_runner->cancel();
}

void JobProgress::begin()
{
    m_cancelRequested = false;
    m_fraction.reset();
    // A dialog still open from an earlier run is kept instead of waiting again.
    if (!m_dialog)
        m_delay.start();
}

void JobProgress::end()
{
    m_delay.stop();
    close();
}

void JobProgress::show()
{
    // Nothing is shown once the screen is gone or while a dialog already exists.
    if (m_dialog || !m_screen)
        return;
    // Parenting to the screen's window makes the dialog window-modal over that window only.
    m_dialog = new JobProgressDialog(m_screen->window(), m_texts);
    m_dialog->setFraction(m_fraction);
    connect(m_dialog, &JobProgressDialog::cancelRequested, this, &JobProgress::cancel);
    m_dialog->open();
}

void JobProgress::close()
{
    if (!m_dialog)
        return;
    // The dialog is hidden at once and deleted by the event loop; clearing the pointer lets the
    // next show() build a new one.
    m_dialog->hide();
    m_dialog->deleteLater();
    m_dialog = nullptr;
}

} // namespace tavrel
