#pragma once

// What the PDF form module ("tavrel-pdf-forms.so", built on PoDoFo) provides: the work
// on finished documents that Qt cannot do. The module is opened on first use (see
// formats/format_module.h); callers use the functions of pdf_form_fields.h.

#include "formats/pdf/pdf_fonts.h"
#include "formats/pdf/pdf_writer.h"

#include <QByteArray>

#include <vector>

namespace tavrel::pdf {

class FormFieldWriter {
public:
    virtual QByteArray addTextFields(const QByteArray& pdf, const std::vector<PlacedField>& fields,
                                     const FontSet& fonts) const = 0;
    virtual QByteArray enableNeedAppearances(const QByteArray& pdf) const = 0;

protected:
    ~FormFieldWriter() = default;
};

// The module's file and entry. The entry returns the module's writer (it lives as long
// as the process), or null when the module was built for another version of this
// interface.
inline constexpr const char* formFieldModuleFile = "tavrel-pdf-forms.so";
inline constexpr const char* formFieldModuleEntry = "tavrel_pdf_form_field_writer";
inline constexpr int formFieldWriterVersion = 1;
using FormFieldWriterEntry = const FormFieldWriter* (*)(int version);

} // namespace tavrel::pdf
