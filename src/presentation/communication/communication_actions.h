#pragma once

// What the communication lists do for one member or a whole list: calls, messenger
// messages, single e-mails from a template and bulk e-mails. A failure of the launcher
// ends in an error notice.

#include "core/state/provider.h"
#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tavrel {

// A template field of the settings row.
using SettingsTemplate = std::optional<QString> SettingsData::*;

// The number a call goes to: the mobile number when present, else the landline one.
template <typename Member>
std::optional<QString> callNumberOf(const Member& member)
{
    return member.mobilePrivate ? member.mobilePrivate : member.phonePrivate;
}

// The warning for a number that holds no digit and no "+": it is not dialled.
QString unusableNumberText(const QString& number);

// Whether anything of the number is left to dial; otherwise a warning says why.
bool dialable(QWidget* context, const QString& number);
// Links that no program on this computer opens are not handed over: a warning says so
// and the number or address goes to the clipboard (core/utils/link_actions.h).

// Calls the number, unless nothing of it is left to dial: then a warning says why.
void callMember(QWidget* context, const QString& number);
// Sends `text` to the number through the messenger named by the key (the setting
// "defaultMessenger"; Signal takes no text).
void openMessenger(QWidget* context, const QString& messengerKey, const QString& number,
                   const std::optional<QString>& text = std::nullopt);
// Opens one e-mail to the (first) address of the field.
void mailTo(QWidget* context, const QString& address, const std::optional<QString>& subject = std::nullopt,
            const std::optional<QString>& body = std::nullopt);
// Sends `text` to the number through the messenger of the settings (Signal takes no
// text); a number without anything to dial gets the warning instead.
void messageMember(state::ProviderContainer& container, QWidget* context, const QString& number,
                   const std::optional<QString>& text = std::nullopt);
// Opens one e-mail to the member's address with the subject and the template filled
// with the member's data and the stored signature.
void mailMember(state::ProviderContainer& container, QWidget* context, const MemberListRow& member,
                SettingsTemplate templateField, const QString& subject);
// One e-mail to all `addresses` in blind copy: with the template as a body for all
// (member placeholders removed, the signature filled), or without a body when there is
// no template field. The screen of `context` must still be open when the settings are
// read.
void mailAll(state::ProviderContainer& container, QWidget* context, const QStringList& addresses,
             const QString& subject, std::optional<SettingsTemplate> templateField);

} // namespace tavrel
