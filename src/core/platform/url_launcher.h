#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tavrel::platform {

enum class LaunchMode {
    platformDefault,      // let the system decide (browser for web links)
    externalApplication,  // hand to the registered application of the scheme
};

// Hands links (tel:, sms:, mailto:, messenger and web links) to the system.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Whether some application is registered for the link's scheme.
    virtual bool canLaunch(const QString& url) = 0;
    // Hands the link over exactly as given; false when the system refused it.
    virtual bool launch(const QString& url, LaunchMode mode = LaunchMode::platformDefault) = 0;
};

// Linux: QDesktopServices opens the link; whether a scheme has a handler is asked of
// the desktop's MIME database (`xdg-mime query default x-scheme-handler/<scheme>`).
// That query starts a shell script, which can take a second on a busy machine: the
// answers are kept, the usual schemes are asked for in the background once the window
// has shown (askUsualSchemes), and an answer older than a few seconds is renewed in the
// background when it is used, so that a program installed meanwhile is noticed at the
// next click. Only a scheme never asked before makes the caller wait.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    using HandlerQuery = std::function<QString(const QString& scheme)>;

    DesktopUrlLauncher();
    explicit DesktopUrlLauncher(HandlerQuery query);
    // Waits for the questions still running.
    ~DesktopUrlLauncher() override;
    DesktopUrlLauncher(const DesktopUrlLauncher&) = delete;
    DesktopUrlLauncher& operator=(const DesktopUrlLauncher&) = delete;

    // Asks for the schemes of calls, messages, e-mails and the messengers' app and web
    // links in the background. The program calls it after its first frame: the scripts
    // it starts (hundreds of small processes) would otherwise compete with the start.
    void askUsualSchemes();

    bool canLaunch(const QString& url) override;
    bool launch(const QString& url, LaunchMode mode) override;

    static QString schemeOf(const QString& url);
    static QString queryXdgMime(const QString& scheme);

private:
    struct Answers;
    void askInBackground(const QString& scheme);

    HandlerQuery m_query;
    std::unique_ptr<Answers> m_answers;
};

} // namespace tavrel::platform
