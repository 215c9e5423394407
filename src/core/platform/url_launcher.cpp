#include "core/platform/url_launcher.h"

#include "core/platform/xdg_mime.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace tavrel::platform {

DesktopUrlLauncher::DesktopUrlLauncher() : m_query(&DesktopUrlLauncher::queryXdgMime) {}

DesktopUrlLauncher::DesktopUrlLauncher(HandlerQuery query) : m_query(std::move(query)) {}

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
    return !m_query(scheme).isEmpty();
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
