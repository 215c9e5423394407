/*
 * Forwards the two form operations to the writer of the PDF form module. The module is opened on
 * the first call, and its writer is kept for the rest of the process.
 */
#include "formats/pdf/pdf_form_fields.h"

#include "core/exceptions.h"
#include "formats/format_module.h"
#include "formats/pdf/form_field_writer.h"

namespace tavrel::pdf {

namespace {

const FormFieldWriter& formFieldWriter()
{
    // Opened by the first caller; a failure is thrown to it and tried again by the next.
    static const FormFieldWriter* const writer = [] {
        const ModuleEntry entry = openFormatModule(QString::fromLatin1(formFieldModuleFile), formFieldModuleEntry);
        if (!entry.function)
            throw ExportException(QStringLiteral("Das PDF-Formular konnte nicht geschrieben werden. %1").arg(entry.error));
        // The untyped entry is called as the module's entry function with this interface's
        // version; a null result means the module was built for another version.
        const FormFieldWriter* opened = reinterpret_cast<FormFieldWriterEntry>(entry.function)(formFieldWriterVersion);
        if (!opened)
            throw ExportException(QStringLiteral("Das PDF-Formular konnte nicht geschrieben werden. Der Programmteil "
                                                 "\u201E%1\u201C passt nicht zu dieser Programmversion. Bitte "
                                                 "installieren Sie das Programm neu.")
                                      .arg(QString::fromLatin1(formFieldModuleFile)));
        return opened;
    }();
    return *writer;
}

} // namespace

QByteArray addTextFields(const QByteArray& pdf, const std::vector<PlacedField>& fields, const FontSet& fonts)
{
    // An ExportException from opening the module reaches the caller here, before the document is
    // read.
    return formFieldWriter().addTextFields(pdf, fields, fonts);
}

QByteArray enableNeedAppearances(const QByteArray& pdf)
{
    return formFieldWriter().enableNeedAppearances(pdf);
}

} // namespace tavrel::pdf
