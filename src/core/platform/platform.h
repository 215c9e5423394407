#pragma once

#include "core/platform/address_book.h"
#include "core/platform/clipboard.h"
#include "core/platform/directories.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/file_opener.h"
#include "core/platform/message_boxes.h"
#include "core/platform/notifications.h"
#include "core/platform/url_launcher.h"

#include <memory>

namespace tavrel::platform {

// The services of the operating system that the application reaches. The desktop
// program registers the real ones at start; tests register fakes. Every service must
// be registered before it is used.
class Platform {
public:
    static FileDialogs& fileDialogs();
    static LocalNotifications& notifications();
    static UrlLauncher& urlLauncher();
    static AddressBook& addressBook();
    static Clipboard& clipboard();
    static Directories& directories();
    static FileOpener& fileOpener();
    static MessageBoxes& messageBoxes();

    static void registerFileDialogs(std::unique_ptr<FileDialogs> service);
    static void registerNotifications(std::unique_ptr<LocalNotifications> service);
    static void registerUrlLauncher(std::unique_ptr<UrlLauncher> service);
    static void registerAddressBook(std::unique_ptr<AddressBook> service);
    static void registerClipboard(std::unique_ptr<Clipboard> service);
    static void registerDirectories(std::unique_ptr<Directories> service);
    static void registerFileOpener(std::unique_ptr<FileOpener> service);
    static void registerMessageBoxes(std::unique_ptr<MessageBoxes> service);

    static bool isRegistered();
    // Drops every registration (tests, and the end of the program).
    static void reset();
};

} // namespace tavrel::platform
