/*
 * Holds one instance of each platform service in a process-wide registry. Each accessor reads its
 * slot and throws std::logic_error naming the service when nothing is registered there. Each
 * register call replaces the slot's previous service, which is destroyed. reset assigns an empty
 * registry, destroying all registered services at once.
 */
#include "core/platform/platform.h"

#include <stdexcept>
#include <string>

namespace tavrel::platform {

namespace {

struct Registry {
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<LocalNotifications> notifications;
    std::unique_ptr<UrlLauncher> urlLauncher;
    std::unique_ptr<AddressBook> addressBook;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Directories> directories;
    std::unique_ptr<FileOpener> fileOpener;
    std::unique_ptr<MessageBoxes> messageBoxes;
};

// A function-local static is built on first use, so registering during other static initialisation
// still finds it constructed.
Registry& registry()
{
    static Registry r;
    return r;
}

// Shared by all accessors, so a missing registration fails loudly with the service's name, e.g.
// "platform service not registered: clipboard", instead of dereferencing null.
template <typename T>
T& required(const std::unique_ptr<T>& service, const char* name)
{
    if (!service)
        throw std::logic_error(std::string("platform service not registered: ") + name);
    return *service;
}

} // namespace

FileDialogs& Platform::fileDialogs() { return required(registry().fileDialogs, "file dialogs"); }
LocalNotifications& Platform::notifications() { return required(registry().notifications, "notifications"); }
UrlLauncher& Platform::urlLauncher() { return required(registry().urlLauncher, "URL launcher"); }
AddressBook& Platform::addressBook() { return required(registry().addressBook, "address book"); }
Clipboard& Platform::clipboard() { return required(registry().clipboard, "clipboard"); }
Directories& Platform::directories() { return required(registry().directories, "directories"); }
FileOpener& Platform::fileOpener() { return required(registry().fileOpener, "file opener"); }
MessageBoxes& Platform::messageBoxes() { return required(registry().messageBoxes, "message boxes"); }

void Platform::registerFileDialogs(std::unique_ptr<FileDialogs> s) { registry().fileDialogs = std::move(s); }
void Platform::registerNotifications(std::unique_ptr<LocalNotifications> s) { registry().notifications = std::move(s); }
void Platform::registerUrlLauncher(std::unique_ptr<UrlLauncher> s) { registry().urlLauncher = std::move(s); }
void Platform::registerAddressBook(std::unique_ptr<AddressBook> s) { registry().addressBook = std::move(s); }
void Platform::registerClipboard(std::unique_ptr<Clipboard> s) { registry().clipboard = std::move(s); }
void Platform::registerDirectories(std::unique_ptr<Directories> s) { registry().directories = std::move(s); }
void Platform::registerFileOpener(std::unique_ptr<FileOpener> s) { registry().fileOpener = std::move(s); }
void Platform::registerMessageBoxes(std::unique_ptr<MessageBoxes> s) { registry().messageBoxes = std::move(s); }

// True only when all eight slots are filled; a single missing service makes it false.
bool Platform::isRegistered()
{
    const Registry& r = registry();
    return r.fileDialogs && r.notifications && r.urlLauncher && r.addressBook && r.clipboard
        && r.directories && r.fileOpener && r.messageBoxes;
}

void Platform::reset()
{
    // Assigning a fresh Registry destroys the old services, so a reference obtained earlier from
    // an accessor dangles afterwards.
    registry() = Registry{};
}

} // namespace tavrel::platform
