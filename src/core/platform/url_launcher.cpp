#include "core/platform/url_launcher.h"

#include "core/platform/xdg_mime.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrl>

#include <mutex>
#include <optional>

namespace tavrel::platform {

namespace {

// How long a kept answer is taken as it is before it is renewed in the background.
constexpr qint64 kAnswerFreshMs = 5000;

} // namespace

struct DesktopUrlLauncher::Answers {
    struct Answer {
        QString handler;
        QElapsedTimer age;
        bool renewing = false;
    };
    std::mutex mutex;
    QHash<QString, Answer> byScheme;
    QThreadPool questions;
};

DesktopUrlLauncher::DesktopUrlLauncher() : DesktopUrlLauncher(&DesktopUrlLauncher::queryXdgMime) {}

DesktopUrlLauncher::DesktopUrlLauncher(HandlerQuery query)
    : m_query(std::move(query)), m_answers(std::make_unique<Answers>())
{
    m_answers->questions.setMaxThreadCount(1);
}

DesktopUrlLauncher::~DesktopUrlLauncher()
{
    // Questions not yet started are dropped: each one runs a shell script, and a program
    // closed soon after its start would otherwise linger until all of them had run.
    m_answers->questions.clear();
    m_answers->questions.waitForDone();
}

void DesktopUrlLauncher::askUsualSchemes()
{
    for (const char* scheme : {"mailto", "tel", "sms", "whatsapp", "tg", "sgnl", "https"})
        askInBackground(QString::fromLatin1(scheme));
}

void DesktopUrlLauncher::askInBackground(const QString& scheme)
{
    {
        const std::lock_guard guard(m_answers->mutex);
        Answers::Answer& answer = m_answers->byScheme[scheme];
        if (answer.renewing)
            return;
        answer.renewing = true;
    }
    m_answers->questions.start([this, scheme] {
        const QString handler = m_query(scheme);
        const std::lock_guard guard(m_answers->mutex);
        Answers::Answer& answer = m_answers->byScheme[scheme];
        answer.handler = handler;
        answer.age.start();
        answer.renewing = false;
    });
}

QString DesktopUrlLauncher::schemeOf(const QString& url)
{
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const auto match = schemeRe.match(url);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString DesktopUrlLauncher::queryXdgMime(const QString& scheme)
{
    // The scheme was validated by schemeOf, so it cannot smuggle options into xdg-mime.
    return xdgMimeDefault(QStringLiteral("x-scheme-handler/") + scheme);
}

bool DesktopUrlLauncher::canLaunch(const QString& url)
{
    const QString scheme = schemeOf(url);
    if (scheme.isEmpty())
        return false;
    std::optional<bool> kept;
    bool old = false;
    {
        const std::lock_guard guard(m_answers->mutex);
        const auto known = m_answers->byScheme.constFind(scheme);
        if (known != m_answers->byScheme.cend() && known->age.isValid()) {
            kept = !known->handler.isEmpty();
            old = known->age.elapsed() > kAnswerFreshMs;
        }
    }
    if (kept) {
        // An old answer serves now; a new one is asked for, for the next time.
        if (old)
            askInBackground(scheme);
        return *kept;
    }
    // Never answered yet (also while the first question in the background runs).
    const QString handler = m_query(scheme);
    const std::lock_guard guard(m_answers->mutex);
    Answers::Answer& answer = m_answers->byScheme[scheme];
    answer.handler = handler;
    answer.age.start();
    return !handler.isEmpty();
}

bool DesktopUrlLauncher::launch(const QString& url, LaunchMode)
{
    // Strict parsing keeps the text as the caller encoded it.
    const QUrl parsed = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    return QDesktopServices::openUrl(parsed);
}

} // namespace tavrel::platform
