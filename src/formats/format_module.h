#pragma once

// Parts of the file formats that bring large libraries of their own (PoDoFo and its
// image and font libraries) are modules of their own, opened on their first use, so
// that starting the program does not load them. A module lies in the folder "modules"
// beside the App library: lib/<architecture>/tavrel/modules/ when installed, the
// library's build folder's "modules" folder in a build. It exports one function, its entry, under C linkage.

#include <QString>

namespace tavrel {

struct ModuleEntry {
    void* function = nullptr; // the entry; null when the module could not be opened
    QString error; // then a German text that names the module and the cause
};

// The folder the modules are looked for in.
QString formatModuleFolder();

// Opens the module `fileName` from that folder (once per process; it stays loaded)
// and looks up its entry `symbol`.
ModuleEntry openFormatModule(const QString& fileName, const char* symbol);

} // namespace tavrel
