// The PDF form module: opened from the folder beside the App library when a document
// first needs form fields; a module that is missing, lacks its entry or was built for
// another interface gives a German text that names it.

#include "formats/format_module.h"
#include "formats/pdf/form_field_writer.h"
#include "formats/pdf/pdf_layout.h"
#include "formats/pdf/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::pdf;

namespace {

// Returns the text of the process's memory map, one mapped object per line; if the map cannot be
// read, the result is an empty string.
QString loadedObjects()
{
    // The memory map under /proc is Linux-only, so this check only works on Linux.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

} // namespace

// The write comes before any check because the module is opened only when a document first needs
// form fields; one field in the report shows that a field was actually laid out.
TEST(PdfFormModule, WritingFieldsOpensTheModuleBesideTheAppLibrary)
{
    Document doc;
    Section& section = doc.addSection({Orientation::portrait, QMarginsF(40, 40, 40, 40)});
    section.body = {field({QStringLiteral("ort"), QStringLiteral("Köln"), 10, 0, false}, 120, 14)};
    LayoutReport report;
    EXPECT_FALSE(writePdf(doc, &report).isEmpty());
    ASSERT_EQ(report.fields.size(), 1u);

    // The folder is "modules" in the folder of the library that holds the formats.
    Dl_info info{};
    // dladdr looks up the shared object that holds the address of formatModuleFolder; zero means
    // the address lies in no loaded object.
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&formatModuleFolder), &info), 0);
    // The path is made canonical so it can be compared with the other canonical paths below.
    const QString library = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    EXPECT_TRUE(library.contains(QStringLiteral("libtavrel-app"))) << library.toStdString();
    // Both sides are canonical paths, so links or relative parts in either one cannot cause a
    // false mismatch.
    EXPECT_EQ(QFileInfo(formatModuleFolder()).canonicalFilePath(), QFileInfo(library).dir().filePath(QStringLiteral("modules")));
    const QString module = QDir(formatModuleFolder()).filePath(QString::fromLatin1(formFieldModuleFile));
    // The module's canonical path appears in the memory map only if the write above loaded it from
    // this folder.
    EXPECT_TRUE(loadedObjects().contains(QFileInfo(module).canonicalFilePath())) << "the fields came from the module";
}

TEST(PdfFormModule, FailuresToOpenNameTheModuleInGerman)
{
    QTemporaryDir dir;
    // The file holds plain text rather than a shared object, so loading fails because of its
    // content, not because it is missing.
    const QString damaged = dir.filePath(QStringLiteral("beschaedigt.so"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kein Programmteil");
    file.close();
    struct Case {
        const char* what;
        QString file;
        const char* entry;
    };
    // Three different ways to fail: no such file, a file that is not a loadable object, and a real
    // module that lacks the named entry. Each must give a null function and the same German
    // wording.
    const Case cases[] = {
        {"missing file", QStringLiteral("gibt-es-nicht.so"), formFieldModuleEntry},
        {"damaged file", damaged, formFieldModuleEntry},
        {"entry missing", QString::fromLatin1(formFieldModuleFile), "tavrel_gibt_es_nicht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModuleEntry opened = openFormatModule(c.file, c.entry);
        EXPECT_EQ(opened.function, nullptr);
        // Only the file name is checked, because the message names the module by its file name,
        // not its folder.
        EXPECT_TRUE(opened.error.contains(QFileInfo(c.file).fileName())) << opened.error.toStdString();
        EXPECT_TRUE(opened.error.contains(QStringLiteral("fehlt oder ist beschädigt"))) << opened.error.toStdString();
        EXPECT_TRUE(opened.error.contains(QStringLiteral("Bitte installieren Sie das Programm neu.")));
    }
}

TEST(PdfFormModule, EntryRefusesAnotherInterfaceVersion)
{
    const ModuleEntry opened = openFormatModule(QString::fromLatin1(formFieldModuleFile), formFieldModuleEntry);
    ASSERT_NE(opened.function, nullptr) << opened.error.toStdString();
    // The entry takes the interface version the caller was built for and hands back the writer
    // only for a version it knows.
    const auto entry = reinterpret_cast<FormFieldWriterEntry>(opened.function);
    EXPECT_NE(entry(formFieldWriterVersion), nullptr);
    // One above the current version stands for a caller built against a newer interface; the entry
    // must return null for it.
    EXPECT_EQ(entry(formFieldWriterVersion + 1), nullptr);
}
