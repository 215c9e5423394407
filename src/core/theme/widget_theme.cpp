#include "core/theme/widget_theme.h"

#include "core/widgets/layout_helpers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavrel::theme {

namespace {

// What a widget's theme depends on: light or dark, and the accent it inherits (0 for
// the theme's own green).
using LookKey = std::pair<Brightness, QRgb>;

QRgb accentKey(const QWidget* widget)
{
    const std::optional<QColor> accent = accentOf(widget);
    if (!accent || accent->rgb() == AppTheme::ogAccent.rgb())
        return 0;
    return accent->rgba();
}

LookKey lookKeyOf(const QWidget* widget)
{
    return {AppTheme::current().brightness, accentKey(widget)};
}

const ThemeData& themeForKey(const LookKey& key)
{
    // A handful of looks at most: both brightnesses times the accents in use.
    static std::map<LookKey, ThemeData> looks;
    auto found = looks.find(key);
    if (found == looks.end())
        found = looks.emplace(key, key.second ? AppTheme::themeFor(key.first, QColor::fromRgba(key.second))
                                              : AppTheme::themeFor(key.first))
                    .first;
    return found->second;
}

class Follower;

std::unordered_map<const QWidget*, Follower*>& followers()
{
    static std::unordered_map<const QWidget*, Follower*> all;
    return all;
}

// The colourings of one widget, run again when its look changes. It lives as a child
// of the widget and watches it being shown or moved to another parent, the moments
// at which the accent it inherits may have changed.
class Follower final : public QObject {
public:
    explicit Follower(QWidget* widget) : QObject(widget), m_widget(widget), m_key(lookKeyOf(widget))
    {
        followers()[widget] = this;
        widget->installEventFilter(this);
    }

    ~Follower() override { followers().erase(m_widget); }

    static Follower* of(QWidget* widget)
    {
        const auto found = followers().find(widget);
        return found != followers().end() ? found->second : new Follower(widget);
    }

    static const Follower* existing(const QWidget* widget)
    {
        const auto found = followers().find(widget);
        return found != followers().end() ? found->second : nullptr;
    }

    // The accent the widget declares for itself and what it holds.
    std::optional<QColor> accent;
    // Whether the widget carries the palette of its accent.
    bool carriesAccentPalette = false;
    // The widget's own style sheet, after the theme's in its accent when it declares one.
    std::function<QString(const ThemeData&)> ownSheet;

    void applyStyleSheet(QWidget* widget, const ThemeData& look) const
    {
        QString sheet = accent ? look.styleSheet : QString();
        if (ownSheet)
            sheet += ownSheet(look);
        widget->setStyleSheet(sheet);
    }

    void set(const char* slot, Apply apply)
    {
        // Colourings already here catch up first, so that all of them show one look.
        recheck();
        apply(themeForKey(m_key));
        for (auto& entry : m_slots)
            if (entry.first == slot) {
                entry.second = std::move(apply);
                return;
            }
        m_slots.emplace_back(QByteArray(slot), std::move(apply));
    }

    // A widget inside a hidden one that waits for its next showing (see
    // kThemeWhenShown) looks again when it is shown.
    bool waitsForShow() const
    {
        for (const QWidget* w = m_widget; w; w = w->parentWidget())
            if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)
                && w->property(kThemeWhenShown).toBool())
                return true;
        return false;
    }

    void recheck()
    {
        const LookKey key = lookKeyOf(m_widget);
        if (key == m_key)
            return;
        m_key = key;
        const ThemeData& look = themeForKey(key);
        // A copy: a colouring may follow again with a slot of this widget.
        const auto colourings = m_slots;
        for (const auto& entry : colourings)
            entry.second(look);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
            recheck();
        return false;
    }

private:
    QWidget* m_widget;
    LookKey m_key;
    std::vector<std::pair<QByteArray, Apply>> m_slots;
};

} // namespace

const ThemeData& of(const QWidget* widget)
{
    return themeForKey(lookKeyOf(widget));
}

std::optional<QColor> accentOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const Follower* follower = Follower::existing(w); follower && follower->accent)
            return follower->accent;
    return std::nullopt;
}

void setAccent(QWidget* widget, std::optional<QColor> hue)
{
    Follower* follower = Follower::of(widget);
    if (follower->accent == hue)
        return;
    follower->accent = hue;
    // The declaring widget carries the theme in its accent, which its standard controls
    // inherit; without an accent of its own it shows what holds it.
    follow(widget, "styleSheet", [widget, follower](const ThemeData& look) { follower->applyStyleSheet(widget, look); });
    follow(widget, "palette", [widget, follower](const ThemeData& look) {
        if (follower->accent)
            layout::setOwnPalette(widget, look.palette);
        else if (follower->carriesAccentPalette)
            layout::setOwnPalette(widget, QPalette());
        follower->carriesAccentPalette = follower->accent.has_value();
    });
    refresh();
}

void follow(QWidget* widget, const char* slot, Apply apply)
{
    Follower::of(widget)->set(slot, std::move(apply));
}

void followChanges(QWidget* widget, const char* slot, std::function<void()> again)
{
    // `follow` colours at once, but the content is already built in the current theme.
    // The content is made again after a change, not inside it: the change may come
    // while the screen is building (declaring its accent), and several changes in a row
    // make it once.
    auto pending = std::make_shared<bool>(false);
    follow(widget, slot, [widget, again = std::move(again), pending, now = true](const ThemeData&) mutable {
        if (std::exchange(now, false) || std::exchange(*pending, true))
            return;
        QMetaObject::invokeMethod(
            widget,
            [again, pending] {
                *pending = false;
                again();
            },
            Qt::QueuedConnection);
    });
}

void setStyleSheet(QWidget* widget, std::function<QString(const ThemeData&)> sheet)
{
    Follower* follower = Follower::of(widget);
    follower->ownSheet = std::move(sheet);
    follow(widget, "styleSheet", [widget, follower](const ThemeData& look) { follower->applyStyleSheet(widget, look); });
}

void setTextColor(QLabel* label, Shade shade)
{
    follow(label, "textColor",
           [label, shade = std::move(shade)](const ThemeData& look) { layout::setTextColor(label, shade(look)); });
}

void setIcon(QAbstractButton* button, IconKind kind, Shade shade, int size)
{
    follow(button, "icon", [button, kind, size, shade = std::move(shade)](const ThemeData& look) {
        button->setIcon(icons::icon(kind, shade(look), size));
    });
}

void setPixmap(QLabel* label, IconKind kind, Shade shade, int size)
{
    follow(label, "pixmap", [label, kind, size, shade = std::move(shade)](const ThemeData& look) {
        label->setPixmap(icons::pixmap(kind, shade(look), size, label->devicePixelRatioF()));
    });
}

void setTintedBox(QWidget* box, const QString& objectName, const Shade& hue, int radius)
{
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(box, [objectName, hue, radius](const ThemeData& look) {
        const ThemeData::Tint tint = look.tint(hue(look));
        return QStringLiteral("#%1 { background-color: %2; border: 1px solid %3; border-radius: %4px; }")
            .arg(objectName, cssColor(tint.background), cssColor(tint.border))
            .arg(radius);
    });
}

void refresh()
{
    std::vector<QPointer<Follower>> all;
    all.reserve(followers().size());
    for (const auto& entry : followers())
        all.emplace_back(entry.second);
    for (const QPointer<Follower>& follower : all)
        if (follower && !follower->waitsForShow())
            follower->recheck();
}

} // namespace tavrel::theme
