#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tavrel::platform {

struct ContactPhone {
    enum class Label { mobile, home, work };
    QString number;
    Label label = Label::mobile;
    bool operator==(const ContactPhone&) const = default;
};

struct ContactEmail {
    enum class Label { home, work };
    QString address;
    Label label = Label::home;
    bool operator==(const ContactEmail&) const = default;
};

struct Contact {
    QString givenName;
    QString familyName;
    QList<ContactPhone> phones;
    QList<ContactEmail> emails;
    QString company; // empty: no organisation
    QString note;    // empty: no note

    bool operator==(const Contact&) const = default;
};

// vCard 3.0 text of a contact (CRLF line ends, values escaped).
QByteArray toVCard(const Contact& contact);

class AddressBook {
public:
    virtual ~AddressBook() = default;
    // False when the user or system refused access to the contacts.
    virtual bool requestPermission() = 0;
    // Adds the contact; throws AppException when no address book takes it. Called off
    // the window's thread: finding the address book program may take a while.
    virtual void insertContact(const Contact& contact) = 0;
};

// Linux has no common contacts service: the contact is written as a vCard file and
// handed to the application registered for text/vcard (an address book program). The
// file and its folder (contacts/ in the data folder unless given) are the user's alone.
class VCardAddressBook final : public AddressBook {
public:
    using HandlerQuery = std::function<QString(const QString& mimeType)>;
    using Opener = std::function<bool(const QString& path)>;

    VCardAddressBook();
    VCardAddressBook(HandlerQuery query, Opener opener, QString folder);

    bool requestPermission() override { return true; }
    void insertContact(const Contact& contact) override;

private:
    HandlerQuery m_query;
    Opener m_opener;
    QString m_folder;
};

} // namespace tavrel::platform
