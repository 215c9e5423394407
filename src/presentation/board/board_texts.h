/*
 * Screens and cards get their wording by passing their wb flag to boardTexts. The flag picks one
 * of two complete sets that differ only in wording.
 */
#pragma once

// The texts of the board screens, by data mode: the local group's board ("og") or the
// election unit's faction ("lf").

#include <QString>

namespace tavrel {

// Filled by brace initialisation in declaration order, so the field order must match both lists in
// boardTexts.
struct BoardTexts {
    QString title;
    QString emptyLine;
    QString emailSubject;
    QString addTitle;
    QString positionLabel;
    QString positionHint;
    QString addedNotice;
    QString editTitle;
    QString removeTitle;
    // Completes the remove confirmation "<name> wird … entfernt.".
    QString removePhrase;
    QString removedNotice;
};

// True gives the faction wording, false the board wording.
inline BoardTexts boardTexts(bool wb)
{
    if (wb)
        return {QStringLiteral("Fraktionsmitglieder"),
                QStringLiteral("Keine Fraktionsmitglieder"),
                QStringLiteral("Nachricht an Fraktionsmitglieder"),
                QStringLiteral("Fraktionsmitglied hinzufügen"),
                QStringLiteral("Funktion (optional)"),
                QStringLiteral("z.B. Betriebsratsvorsitzender..."),
                QStringLiteral("Fraktionsmitglied hinzugefügt"),
                QStringLiteral("Fraktionsmitglied bearbeiten"),
                QStringLiteral("Fraktionsmitglied entfernen?"),
                QStringLiteral("aus der Fraktion"),
                QStringLiteral("Fraktionsmitglied entfernt")};
    return {QStringLiteral("Vorstand"),
            QStringLiteral("Keine Vorstandsmitglieder"),
            QStringLiteral("Nachricht an Vorstand"),
            QStringLiteral("Vorstandsmitglied hinzufügen"),
            QStringLiteral("Position (optional)"),
            QStringLiteral("z.B. Vorsitzender, Kassenwart..."),
            QStringLiteral("Vorstandsmitglied hinzugefügt"),
            QStringLiteral("Vorstandsmitglied bearbeiten"),
            QStringLiteral("Vorstandsmitglied entfernen?"),
            QStringLiteral("aus dem Vorstand"),
            QStringLiteral("Vorstandsmitglied entfernt")};
}

} // namespace tavrel
