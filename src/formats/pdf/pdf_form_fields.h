#pragma once

// The part of a PDF that Qt does not write: AcroForm text fields. PoDoFo opens the
// finished document, adds the fields and writes it anew; it sits in the PDF form module,
// opened on the first call (form_field_writer.h). When the module is missing, both
// functions throw ExportException with a German text that names it.

#include "formats/pdf/pdf_fonts.h"
#include "formats/pdf/pdf_writer.h"

#include <QByteArray>

#include <vector>

namespace tavrel::pdf {

// Adds the fields to the document and sets /NeedAppearances. Each field gets the
// default appearance Helvetica ("/Helv <size> Tf 0 g") with the font in the form's /DR,
// the print flag, /MaxLen when limited, the multi-line flag when asked, and, when it
// holds a value, an appearance of its own for viewers that ignore NeedAppearances. A
// value with letters outside Helvetica's Windows-1252 set is drawn with the regular
// font of `fonts` (its TrueType data embedded whole, so that viewers can redraw any
// edit); a value with letters that font lacks too (Arabic, Hebrew, emoji) is drawn by
// Qt, with the same fallback fonts as the document's texts. The value is kept exactly
// (NUL included); what cannot be drawn is left out of the appearance. Throws
// ExportException when the document cannot be read or written.
QByteArray addTextFields(const QByteArray& pdf, const std::vector<PlacedField>& fields, const FontSet& fonts);

// Looks up /AcroForm in the catalogue, creates an empty one when it is missing and sets
// its /NeedAppearances to true, keeping everything else.
QByteArray enableNeedAppearances(const QByteArray& pdf);

} // namespace tavrel::pdf
