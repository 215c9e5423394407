/*
 * Assembles the in-app user manual as a list of titled sections, each tied to a ManualTopic, with
 * texts that differ between the election-unit mode and the local-group mode wherever their
 * features differ. userManualSections calls one text builder per section. Each builder passes
 * German raw literals through manualText, which strips their outer line breaks, and joins the
 * pieces with explicit "\n" or "\n\n" so bullets continue a list and paragraphs stay apart. The
 * builders keep no state, so every call builds the texts anew; userManualTitle and
 * userManualVersionLine supply the heading and the version line.
 */
#include "domain/settings/user_manual.h"

namespace tavrel {

namespace {

// The texts are UTF-8 in this file; each starts and ends with a line break that the
// section trims away.
QString manualText(const char* utf8)
{
    // trimmed() strips only the whitespace at both ends, that is the line break after R"( and the
    // one before )". Blank lines inside a text stay as paragraph breaks, so whoever joins two
    // texts must add the separating line breaks.
    return QString::fromUtf8(utf8).trimmed();
}

// The same for both modes: it describes both modes and how to switch between them.
QString modesText()
{
    return manualText(R"(
Die App unterstützt zwei Betriebsmodi:

OG-Modus (Tavrel):
• Für eine Ortsgruppe
• CSV-Import von Stammdaten und Bewegungen
• Vorstand, Kassenprüfer und Streikleiter
• Neueintritte, OG-Wechsel und Austritte

WB-Modus (Pellix):
• Für einen Wahlbetrieb mit mehreren Ortsgruppen
• XLSX-Import im Listenführer-Format
• Fraktionsmitglieder
• Nur Austritte, keine Neueintritte oder OG-Wechsel

Modus wechseln:
• Menü (☰) öffnen und oben den Schalter „OG“ / „WB“ wählen
• Unter „Modi-Auswahl“ im Menü legen Sie fest, welche Modi angeboten werden
• Beide Datensätze bestehen nebeneinander und unabhängig voneinander

Wichtig: Beide Modi nutzen separate Datensätze - ein Wechsel löscht keine Daten!
)");
}

// Three numbered steps joined by blank lines: the mode's import step, the mode's settings step and
// the shared steps 3 and 4. The numbering only holds while the two mode texts stay steps 1 and 2.
QString firstStepsText(bool wb)
{
    // The local-group step names both CSV and XLSX imports and the start-page shortcut; the
    // election-unit step names only the password-capable XLSX import of the Listenführer file.
    const QString import = wb ? manualText(R"(
1. WB Daten importieren
• Menü (☰) → „Datenverwaltung“ → „WB Daten importieren“
• Die XLSX-Datei des Listenführers auswählen (auch passwortgeschützt)
)")
                              : manualText(R"(
1. Daten importieren
• Menü (☰) → „Datenverwaltung“, oder auf der Startseite „CSV Import“ / „XLSX Import“
• CSV-Import: Stammdaten und Bewegungen als zwei getrennte Dateien
• XLSX-Import: Excel-Arbeitsmappe ohne Bewegungsdaten
)");
    // Both settings steps point to the same screen, but the election-unit text tells the user to
    // type the Wahlbetrieb's label into the Ortsgruppen-Name field.
    const QString settings = wb ? manualText(R"(
2. Einstellungen konfigurieren
• Menü (☰) → „Einstellungen“ → „Persönliche Daten“
• Bezeichnung des Wahlbetriebs (z.B. R.9.3) im Feld „Ortsgruppen-Name“
• Ihr Name und Ihr Amt bzw. Ihre Funktion
• Kontakt: Handy-Nummer und E-Mail-Adresse
)")
                                : manualText(R"(
2. Einstellungen konfigurieren
• Menü (☰) → „Einstellungen“ → „Persönliche Daten“
• Name der Ortsgruppe
• Ihr Name und Ihr Amt bzw. Ihre Position
• Kontakt: Handy-Nummer und E-Mail-Adresse
)");
    const QString rest = manualText(R"(
3. Vorlagen anpassen
• Unter „Einstellungen“ → „Vorlagen & Signatur“ Signatur und Nachrichten-Vorlagen anlegen

4. Push-Benachrichtigungen aktivieren
• Unter „Einstellungen“ → „Geburtstags-Benachrichtigungen“ die Erinnerung einschalten
• Die Erinnerungen erscheinen, solange die App geöffnet ist
)");
    // Each piece was trimmed, so "\n\n" leaves exactly one empty line between the steps.
    return import + QStringLiteral("\n\n") + settings + QStringLiteral("\n\n") + rest;
}

// Only the election-unit text lists that mode's functions and the mode switch; both texts end with
// the same closing sentence.
QString dashboardText(bool wb)
{
    if (wb)
        return manualText(R"(
Das WB Dashboard zeigt auf einen Blick:
• Geburtstage heute und in diesem Monat
• Jubilare des Monats und des Jahres
• Schnellzugriff auf alle Funktionen
• Den Wechsel zwischen OG und WB oben im Menü (☰)

Im WB-Modus sind folgende Funktionen verfügbar:
• Fraktionsmitglieder
• Mitgliederverzeichnis mit Ortsgruppen-Filter
• Gruppen-Email
• Familienrechtsschutz
• Veraltete Daten
• Austritte

Klicken Sie auf eine Karte, um Details zu sehen oder Aktionen auszuführen.
)");
    return manualText(R"(
Das Dashboard zeigt auf einen Blick:
• Geburtstage heute und in diesem Monat
• Jubilare des Monats und des Jahres
• Schnellzugriff auf alle Funktionen

Klicken Sie auf eine Karte, um Details zu sehen oder Aktionen auszuführen.
)");
}

// Shared by both modes, since the text itself says the layout is stored separately per mode.
QString customiseDashboardText()
{
    return manualText(R"(
Die Anordnung des Dashboards wird für OG und WB getrennt gespeichert.

Bearbeiten-Modus:
• Mit dem Anpassen-Symbol (Schieberegler) in der Titelleiste einschalten
• Bereiche und Kacheln an ihrem Griff per Drag & Drop verschieben
• Auch die Geburtstags- und die Jubilare-Karte lassen sich verschieben
• Mit dem Häkchen in der Titelleiste beenden

Karten ein-/ausblenden:
• Im Bearbeiten-Modus blendet das Augen-Symbol einzelne Kacheln oder Karten aus
• Ausgeblendete Karten erscheinen im Bearbeiten-Modus blass und lassen sich wieder einblenden
• Im normalen Modus sind sie verschwunden; ein Bereich verschwindet, wenn alle seine Kacheln ausgeblendet sind

Getrennt nach Modus:
• Reihenfolge und ausgeblendete Karten werden je Modus gespeichert

Zurücksetzen:
• „Standard wiederherstellen“ in der Titelleiste setzt Reihenfolge und Sichtbarkeit nur des aktuellen Modus zurück
)");
}

// One text for both modes. Mode differences, such as the youth age limits of 27 and 25, are spelt
// out inside it rather than chosen by the caller.
QString birthdaysAndJubileesText()
{
    return manualText(R"(
Geburtstage:
• Geburtstage von heute und dem ganzen Monat
• Direkt anrufen, per WhatsApp (bzw. Ihrem Standard-Messenger) gratulieren oder eine E-Mail schreiben
• Die Nachricht verwendet die Vorlage aus den Einstellungen; für WB gibt es eine eigene Vorlage
• Tägliche Erinnerung je Modus (siehe „Push-Benachrichtigungen“)

Gruppen-Umschalter (Symbol neben dem Kalender-Symbol):
• Wechselt zwischen Alle, Jugend, SBV, Senioren, Beamte und Frauenvertretung
• Senioren und Beamte gibt es nur im OG-Modus
• Jugend heißt: jünger als die Jugend-Altersgrenze (Standard: unter 27 OG / unter 25 WB)
• SBV heißt: das SBV-Kennzeichen des Mitglieds ist gesetzt
• Geburtstage und Jubilare haben je einen eigenen Umschalter
• Die Auswahl gilt für die Tagesansicht und die Monatsübersicht und bleibt gespeichert

Jubilare:
• Standard-Jubiläen: 25, 40, 50 Jahre, dann alle 5 Jahre ab 60 (60, 65, 70, 75, 80, ...)
• Zusätzliche Jubiläumsjahre in den Einstellungen unter „Jubilare Einstellungen“
• „Alle ab Jahr X“ zeigt ab diesem Jahr jedes Mitgliedsjahr als Jubiläum
• Das Kalender-Symbol öffnet die Jahresübersicht
• Zu jedem Jubilar: Jubiläumsdatum und Eintrittsdatum

Jubilare exportieren:
• In der Jahresübersicht über das Download-Symbol (⬇)
• Excel: Tabelle mit allen Jubiläumsdaten
• PDF: Übersichtsliste
• Formblatt 21 — Offizieller QLV-Antrag auf Ehrennadeln/Urkunden/Plaketten
  - Freier Zeitraum (von–bis), Ortsgruppe und Bezirk
  - Alle PDF-Felder lassen sich danach noch bearbeiten
  - Das Eintrittsdatum steht auf zwei Zeilen (Tag.Monat / Jahr)
)");
}

// Builds the member-directory part line by line. The trimmed heading text ends without a line
// break, so each appended piece starts with "\n" to become the next bullet of the same list.
QString membersText(bool wb)
{
    // The filter chips and sort keys are the only mode differences of the first list: the
    // election-unit mode drops Senioren and Beamte and adds sorting by Ortsgruppe.
    const QString chips = wb ? QStringLiteral("Alle / Jugend / Frauenvertretung")
                             : QStringLiteral("Alle / Jugend / Senioren / Beamte / Frauenvertretung");
    const QString sorting = wb ? QStringLiteral("Name, Ort oder Ortsgruppe") : QStringLiteral("Name oder Ort");
    QString text = manualText(R"(
Mitgliederverzeichnis:
• Suche nach Name oder Mitgliedsnummer
• Das Filter-Symbol in der Titelleiste zeigt die Filter (gefüllt, solange ein Filter aktiv ist)
)");
    // Example: in the election-unit mode this adds "\n• Kategorien: Alle / Jugend /
    // Frauenvertretung" as a new bullet under the directory heading.
    text += QStringLiteral("\n• Kategorien: ") + chips;
    text += QStringLiteral("\n• Mehrfachauswahl für Berufsgruppe, Unternehmen, Geschlecht und Beitragsgruppe");
    text += QStringLiteral("\n• Sortierung nach ") + sorting;
    text += QStringLiteral("\n• Anzeige „Nachname, Vorname“; ein Klick öffnet die Mitgliederkarte");
    text += QStringLiteral("\n• Das Export-Symbol (⬇) exportiert die Liste");
    if (!wb)
        text += QStringLiteral("\n• Die Mitgliederanzahl zeigt das Personen-Symbol oben rechts");
    // A blank line starts the member-card paragraph after the directory list.
    text += QStringLiteral("\n\n") + manualText(R"(
Mitgliederkarte:
• Alle Daten des Mitglieds
)");
    // Appended before the shared member-card bullets, so the election-unit line stays directly
    // below "Alle Daten des Mitglieds".
    if (wb)
        text += QStringLiteral("\n• Dazu Ortsgruppe und Wahlbetrieb");
    // A single "\n" keeps the remaining member-card bullets in the same list as the bullet before,
    // whether or not the election-unit bullet was added.
    text += QStringLiteral("\n") + manualText(R"(
• Anrufen, Nachricht und E-Mail direkt aus der Karte
• Datenabgleich-Anschreiben per E-Mail oder WhatsApp
• „Ins Telefonbuch speichern“ legt eine vCard-Datei an und übergibt sie dem Adressbuch-Programm Ihres Desktops
• Rechtsklick oder langes Drücken auf einen Wert kopiert ihn
• Eigene Felder stehen am Ende der Karte

Mitgliederkarte anpassen (Einstellungen):
• Standard-Felder je Modus ein- oder ausblenden
• Eigene Felder anlegen und sortieren
)");
    return text;
}

// The trimmed text ends with the heading "Daten-Filter:", so the mode's filter bullets appended
// next become its list, followed by the shared closing bullets.
QString memberExportText(bool wb)
{
    QString text = manualText(R"(
Exportieren Sie Ihre Mitgliederliste als Excel oder PDF.

Öffnen: Im Mitgliederverzeichnis auf das Export-Symbol (⬇) klicken.

Format-Auswahl:
• Excel: wieder importierbar (Spaltennamen wie im Import-Format)
• PDF: A4 quer mit deutschen Spaltentiteln

Passwortschutz (Excel):
• Vor dem Speichern lässt sich ein Passwort vergeben
• Die Datei wird dann wie von Excel verschlüsselt und öffnet sich nur mit dem Passwort, auch beim erneuten Import
• Bleibt das Feld leer, ist die Datei nicht geschützt

Spalten-Filter:
• Spalten per Kontrollkästchen wählen, gruppiert in: Persönliche Daten, Kontakt, Betrieb & Beruf, Mitgliedschaft
• Nachname und Vorname sind immer dabei

Daten-Filter:
)");
    // Each branch adds two bullet lines; the election-unit lines name Ortsgruppe and Wahlbetrieb,
    // which the local-group filters lack.
    if (wb)
        text += QStringLiteral("\n• Geschlecht, Berufsgruppe (Mehrfachauswahl)\n• Ortsgruppe, Wahlbetrieb (nur im WB-Modus)");
    else
        text += QStringLiteral("\n• Beitragsgruppe, Unternehmen, Betrieb, Ort, Geschlecht\n• Berufsgruppe (Mehrfachauswahl)");
    // Starts with "\n" so the shared bullets continue the filter list rather than opening a new
    // paragraph.
    text += QStringLiteral("\n") + manualText(R"(
• Alle Filter zeigen nur vorhandene Werte an
• Eine Vorschau zeigt „X von Y Mitgliedern werden exportiert“

Berufsgruppe — Mehrfachauswahl:
• Liste mit Kontrollkästchen und Suche
• Knöpfe „Alle“ / „Keine“
)");
    return text;
}

// The same for both modes. The text names both default age limits and says that a member exactly
// at the limit no longer counts: at limit 27, a member aged 27 is left out.
QString youthText()
{
    return manualText(R"(
Ein eigener Bereich für junge Mitglieder (Menü und Dashboard-Kachel).

Altersfilter:
• Mitglieder unter einer Altersgrenze (Standard: unter 27 OG / unter 25 WB)
• Wer genau so alt ist wie die Grenze, zählt nicht mehr zur Jugend
• Die Grenze lässt sich im Bereich anpassen
• Ein Stichtag lässt sich wählen; das Alter wird zu diesem Tag berechnet

Funktionen:
• Massen-E-Mail in Blindkopie (BCC)
• Export der Liste
• Weitere Filter wie im Mitgliederverzeichnis

Hinweis: Die Gruppe „Jugend“ im Geburtstags-Umschalter verwendet dieselbe Grenze.
)");
}

// Mode-independent text about the hand-set SBV flag.
QString sbvText()
{
    return manualText(R"(
Bereich für die Schwerbehindertenvertretung (Menü und Dashboard-Kachel).

Grundlage:
• Mitglieder werden von Hand gekennzeichnet (Feld SBV)
• Das Kennzeichen ist eine gewöhnliche Spalte und bleibt bei Export und Import erhalten

Verwalten:
• Mitglieder im Bereich hinzufügen oder entfernen
• Massen-E-Mail
• Export als SBV-Liste

Hinweis: Die Gruppe „SBV“ im Geburtstags-Umschalter verwendet dasselbe Kennzeichen.
)");
}

// Four pieces: the shared intro, the mode's category list, the shared functions heading with two
// mode-dependent bullets, and a shared closing sentence. The election-unit list explains that
// Senioren and Beamte are missing there.
QString categoriesText(bool wb)
{
    QString text = manualText(R"(
Berechnete Bereiche wie die Jugend, die sich automatisch aus den Mitgliederdaten ergeben.
)");
    // Both branches open with "\n\n", so the category list starts as its own paragraph after the
    // intro.
    if (wb)
        text += QStringLiteral("\n\n") + manualText(R"(
Im WB-Modus verfügbar:
• Frauenvertretung: Geschlecht weiblich, divers auf Wunsch zuschaltbar
• Senioren und Beamte gibt es nur im OG-Modus
)");
    else
        text += QStringLiteral("\n\n") + manualText(R"(
Kategorien:
• Senioren und Rentner: die Beitragsgruppe enthält „senior“, „pension“ oder „rentner“
• Beamte: die Beitragsgruppe enthält „beamt“
• Frauenvertretung: Geschlecht weiblich, divers auf Wunsch zuschaltbar
)");
    text += QStringLiteral("\n\n") + manualText(R"(
Funktionen:
• Liste wie im Mitgliederverzeichnis mit Suche und Sortierung
)");
    // Appended without a blank line, so these bullets extend the "Funktionen:" list that the
    // preceding trimmed text ends on.
    text += wb ? QStringLiteral("\n• Massen-E-Mail (BCC) mit eigener Vorlage")
               : QStringLiteral("\n• Massen-E-Mail (BCC) mit eigener Vorlage je Kategorie");
    text += QStringLiteral("\n• Export der Liste");
    // Only the local-group text notes the missing filters of the senior list.
    text += wb ? QStringLiteral("\n• Zusätzliche Filter")
               : QStringLiteral("\n• Zusätzliche Filter (die Seniorenliste hat keine Filter für Berufsgruppe, "
                                "Unternehmen und Arbeitsort)");
    // A blank line sets the closing sentence apart from the bullet list.
    text += QStringLiteral("\n\nDiese Kategorien lassen sich auch im Geburtstags- und im Jubilare-Umschalter wählen.");
    return text;
}

// The election-unit mode has only Fraktionsmitglieder and returns early; the local-group text
// covers Vorstand, Kassenprüfer and Streikleiter.
QString committeesText(bool wb)
{
    if (wb)
        return manualText(R"(
Fraktionsmitglieder:
• Mitglieder der Fraktion aus dem Mitgliederverzeichnis wählen, mit Funktion und Notizen
• Das Stift-Symbol in der Titelleiste schaltet Sortieren, Bearbeiten und Entfernen ein
• Direkt anrufen, Nachricht oder E-Mail schreiben
• Export als Excel oder PDF
• Gruppen-E-Mail an alle Fraktionsmitglieder (BCC)

Kassenprüfer und Streikleiter gibt es im WB-Modus nicht, da sie nur die Ortsgruppen-Ebene betreffen.
)");
    // Three committees, each under its own heading; only Vorstand names Formblatt 20 as an export.
    return manualText(R"(
Vorstand:
• Vorstandsmitglieder aus dem Mitgliederverzeichnis wählen, mit Amt und Notizen
• Das Stift-Symbol in der Titelleiste schaltet Sortieren, Bearbeiten und Entfernen ein
• Export als Excel, PDF oder Formblatt 20 (Download-Symbol)
• Gruppen-E-Mail an alle Vorstandsmitglieder (BCC)

Kassenprüfer:
• Eigene Verwaltung mit denselben Funktionen
• Bearbeiten-Modus mit dem Stift
• Export als Excel oder PDF

Streikleiter:
• Verwaltung mit Kontakt-Aktionen
• Bearbeiten-Modus mit dem Stift
• Export als Excel oder PDF
)");
}

// In the election-unit mode only Austritte exist, read from the XLSX exit date; the local-group
// text also covers Neueintritte and OG-Wechsel.
QString movementsText(bool wb)
{
    if (wb)
        return manualText(R"(
Austritte:
• Ausgetretene Mitglieder aus der Datei des Listenführers, mit Austrittsdatum und, wenn vorhanden, Grund
• Direkt Kontakt aufnehmen
• Im WB-Modus werden Austritte am Austrittsdatum in der XLSX-Datei erkannt
• Neueintritte und OG-Wechsel gibt es nur im OG-Modus mit CSV-Bewegungsdaten
)");
    return manualText(R"(
Neueintritte:
• Neue Mitglieder seit dem Ersten des Monats, mit Werber, wenn bekannt

OG-Wechsel:
• Mitglieder, die in die Ortsgruppe oder aus ihr gewechselt sind, mit alter und neuer Ortsgruppe

Austritte:
• Austritte mit ihrem Grund, zur Nachverfolgung
)");
}

// Joins the shared steps and search bullet, the mode's filter bullets and a shared closing
// paragraph about BCC and the clipboard fallback.
QString groupEmailText(bool wb)
{
    QString text = manualText(R"(
Senden Sie Emails an mehrere Mitglieder:
1. Nach den gewünschten Kriterien filtern
2. Einzelne Mitglieder ausschließen (roter Knopf)
3. Auf „Email senden“ klicken

Verfügbare Filter:
• Suche nach Name oder Mitgliedsnummer
)");
    // Each branch is one literal split over two source lines by string concatenation; its bullets
    // start with "\n" so they continue the filter list after the search bullet.
    if (wb)
        text += QStringLiteral("\n• Ortsgruppe, Wahlbetrieb\n• Berufsgruppe (Mehrfachauswahl)\n• Geschlecht\n"
                               "• Nur veraltete Daten anzeigen");
    else
        text += QStringLiteral("\n• Berufsgruppe (Mehrfachauswahl)\n• Unternehmen, Betrieb, Beitragsgruppe\n"
                               "• Geschlecht\n• Nur veraltete Daten anzeigen");
    // A blank line, then the shared BCC note; the clipboard fallback it describes applies in both
    // modes.
    text += QStringLiteral("\n\n") + manualText(R"(
Die Empfänger werden als BCC hinzugefügt (nicht sichtbar füreinander).
Die E-Mail öffnet sich in dem E-Mail-Programm, das Ihr Desktop für E-Mail-Links eingestellt hat. Ist die Empfängerliste dafür zu lang, kopiert die App die Adressen in die Zwischenablage.
)");
    return text;
}

// The same four groups in both modes, but the election-unit text puts them on one bullet line and
// the local-group text gives each its own bullet.
QString excludedGroups(bool wb)
{
    // The heading ends in "\n", so the first group bullet starts on the next line.
    QString text = QStringLiteral("Ausgeschlossene Gruppen (standardmäßig):\n");
    text += wb ? QStringLiteral("• Senioren/Pensionäre, Verwitwete, Elternzeit, Mindestbeitrag")
               : QStringLiteral("• Senioren/Pensionäre\n• Verwitwete\n• Elternzeit\n• Mindestbeitrag");
    // The closing sentence follows on its own line after the last group.
    return text + QStringLiteral("\nÜber Kontrollkästchen lassen sie sich einbeziehen.");
}

// A member list of the communication area: what it shows, its filters in the mode's
// words, the groups left out by default and what to do with the list.
QString memberListText(bool wb, const QString& intro, const char* wbFilters, const char* ogFilters,
                       const QString& ending)
{
    // Takes the two filter texts as raw UTF-8 and passes only the mode's one through manualText,
    // while the intro and ending arrive as finished QStrings. The four parts are separated by
    // blank lines.
    return intro + QStringLiteral("\n\n") + manualText(wb ? wbFilters : ogFilters) + QStringLiteral("\n\n")
           + excludedGroups(wb) + QStringLiteral("\n\n") + ending;
}

// Passes both mode filter texts, and memberListText picks the one for the mode, so the intro and
// ending are the same in either mode.
QString outdatedDataText(bool wb)
{
    // The intro sentence is shared by both modes; the ending asks the user to contact the members
    // for updated data.
    return memberListText(wb, QStringLiteral("Zeigt Mitglieder deren Daten älter als 365 Tage sind (MTE-Datum)."),
                          R"(
Im WB-Modus:
• Filterbar nach Ortsgruppe, Wahlbetrieb, Berufsgruppe (Mehrfachauswahl)
• Filterbar nach Unternehmen, Betrieb
• Einzelne Mitglieder können ausgeschlossen werden
• Gruppen-Email an alle oder gefilterte Mitglieder
• Sortierbar nach Name, Ort oder Ortsgruppe
)",
                          R"(
Filter:
• Berufsgruppe (Mehrfachauswahl)
• Unternehmen, Betrieb, Beitragsgruppe
• Einzelne Mitglieder ausschließen
• Sortierbar nach Name oder Ort
)",
                          QStringLiteral("Kontaktieren Sie die Mitglieder per Email, um Daten zu aktualisieren."));
}

// Besides the filters, only the intro differs by mode: it names the missing flag as false or empty
// for the election-unit mode and as 0 or empty for the local-group mode.
QString familienrechtsschutzText(bool wb)
{
    return memberListText(wb,
                          wb ? QStringLiteral("Mitglieder ohne Familienrechtsschutz (FamRs = false oder leer).")
                             : QStringLiteral("Mitglieder ohne Familienrechtsschutz (FamRs = 0 oder leer)."),
                          R"(
Im WB-Modus:
• Filterbar nach Ortsgruppe, Wahlbetrieb
• Berufsgruppe (Mehrfachauswahl), Unternehmen, Betrieb
• Einzelne Mitglieder ausschließen
• Email an alle oder gefilterte Mitglieder
• Sortierbar nach Name, Ort oder Ortsgruppe
)",
                          R"(
Filter:
• Berufsgruppe (Mehrfachauswahl)
• Unternehmen, Betrieb
• Einzelne Mitglieder ausschließen
• Sortierbar nach Name oder Ort
)",
                          QStringLiteral("Email-Vorlage kann in den Einstellungen unter \"Vorlagen & Signatur\" "
                                         "angepasst werden."));
}

// One list for both modes. It names the placeholders the template editor offers plus {{myName}},
// and leaves out the election-unit placeholders such as {{salutation}} and {{wahlbetrieb}}.
QString templatesText()
{
    return manualText(R"(
Verfügbare Variablen in Vorlagen:

Mitglieder-Daten:
• {{firstName}} - Vorname
• {{lastName}} - Nachname
• {{company}} - Unternehmen
• {{location}} - Betrieb
• {{street}}, {{postalCode}}, {{city}} - Adresse
• {{email}}, {{mobile}}, {{phone}} - Kontakt
• {{famRs}} - Familienrechtsschutz (Ja/Nein)
• {{mteSince}} - MTE seit (Datum)

Signatur-Variablen:
• {{signature}} - Fügt Ihre Signatur ein
• {{myName}} - Ihr Name
• {{ogName}} - Ortsgruppen-Name
• {{position}} - Ihr Amt
• {{ogMobile}}, {{ogEmail}} - OG-Kontakt
• {{ogWebsite}} - Website
)");
}

// Mode-independent. The text itself states that custom field values survive imports and are left
// out of the configuration backup.
QString customFieldsText()
{
    return manualText(R"(
Definieren Sie eigene Datenfelder für Ihre Mitglieder:

Einrichtung:
1. Einstellungen → Mitgliederkarte anpassen → Eigene Felder
2. Auf das Plus-Symbol klicken
3. Feldname, Typ und Ansicht (OG/WB/Beide) wählen

Feldtypen:
• Text
• Zahl
• Datum
• Ja/Nein (Kontrollkästchen)

Aus vorhandenen Daten befüllen:
• Optional einen Import-Spaltennamen angeben; er wird mit dem Feld gespeichert (die Importe füllen eigene Felder nicht von selbst)
• „Werte aus vorhandenen Daten übernehmen“ kopiert beim Anlegen die Werte einer Spalte aller Mitglieder in das neue Feld

Anzeige & Reihenfolge:
• Eigene Felder stehen am Ende der Mitgliederkarte
• Reihenfolge per Drag & Drop am Griff rechts (oder Alt+Pfeil hoch/runter)
• Jedes Feld lässt sich per Schalter ein- oder ausblenden

Werte pflegen:
• In der Mitgliederkarte bearbeiten (Stift-Symbol)
• Die Werte bleiben lokal gespeichert und überstehen spätere Importe

Export/Import:
• Die Felddefinitionen sind Teil der Konfigurationssicherung, die Werte nicht (sie gehören zu den Mitgliederdaten)
)");
}

// Mode-independent description of the JSON configuration export and import, including the three
// answers offered when committees differ.
QString configBackupText()
{
    return manualText(R"(
Exportieren und importieren Sie Ihre Konfiguration manuell:

Exportieren:
1. Einstellungen → Konfiguration Sicherung → Exportieren
2. Bereiche wählen (anfangs sind alle ausgeschaltet)
3. Die JSON-Datei speichern, z.B. in einem Cloud-Ordner (Nextcloud, OneDrive ...)
4. Auf anderen Geräten importieren

Importieren:
1. Einstellungen → Konfiguration Sicherung → Importieren
2. Datei und Daten wählen; nur Bereiche, die in der Datei stehen, lassen sich wählen

Konflikterkennung:
• Vorstand, Kassenprüfer und Streikleiter werden verglichen
• Bei Unterschieden fragt die App nach:
  - „Zusammenführen“ (beide Versionen behalten)
  - „Datei verwenden“ (lokale Daten ersetzen)
  - „Lokal behalten“ (Import ignorieren)

Mögliche Inhalte:
• Ortsgruppen-Informationen
• Vorlagen (Geburtstag OG und WB, veraltete Daten, Familienrechtsschutz, Datenabgleich, Jugend, Senioren, Beamte, Frauenvertretung)
• E-Mail-Signatur
• Jubilare-Einstellungen mit ihrer Nachrichten-Vorlage
• Modus-Einstellungen (aktiver Modus, Messenger und E-Mail-App, Dashboard-Anordnung je Modus)
• Mitgliederkarten-Konfiguration
• Import-Konfiguration
• Vorstand, Kassenprüfer, Streikleiter
• Telefonliste mit Delegierten und Zuordnungen
• Eigene Felder

Enthält NICHT: Mitgliederdaten (diese werden über CSV/XLSX importiert)
)");
}

// Picks the mode's column-mapping text and appends, after a blank line, a shared paragraph on
// password-protected XLSX files.
QString importConfigText(bool wb)
{
    // Starts empty and is assigned in exactly one of the two branches, so it is never returned
    // empty.
    QString text;
    if (wb)
        text = manualText(R"(
Falls sich Spaltennamen in der Listenführer-XLSX ändern:
1. Einstellungen → Import-Konfiguration
2. „WB XLSX Spaltenzuordnung“ wählen
3. Die Spaltennamen anpassen und speichern

Wichtige WB-Spalten:
• Adressen_ID → Mitglieds-ID
• Vorname, Nachname → Name
• Og Name → Ortsgruppen-Zuordnung
• Wahlbetrieb → Betriebszuordnung
• Austritt → Austrittsdatum (falls vorhanden)

Die Zuordnung wird beim Import automatisch angewendet.
)");
    else
        text = manualText(R"(
Falls sich Spaltennamen in den Export-Dateien ändern:
1. Einstellungen → Import-Konfiguration
2. Bereich wählen (Stammdaten, Bewegungen, XLSX)
3. Die Spaltennamen anpassen und speichern

Dateinamen-Format:
• Standard: „yyyymmdd_OGName_all.csv“
• Die Endung nach dem OG-Namen ist anpassbar; wer ganz andere Dateinamen hat, schaltet die automatische Erkennung aus und gibt OG-Name und Datum beim Import ein
)");
    // The password paragraph is the same for both modes and is built here untrimmed, since it has
    // no outer line breaks to strip.
    return text + QStringLiteral("\n\n")
           + QStringLiteral("Passwortgeschützte XLSX-Dateien (Excel-Verschlüsselung mit Passwort) werden unterstützt: "
                            "beim Import „Passwortgeschützt“ einschalten und das Passwort eingeben.");
}

// Mode-independent. It describes one switch and one time per mode and states that reminders appear
// only while the app runs.
QString notificationsText()
{
    return manualText(R"(
Lassen Sie sich über Geburtstage informieren:

Einrichtung:
1. Einstellungen → Geburtstags-Benachrichtigungen
2. Je einen Schalter für Ortsgruppe (OG) und Wahlbetrieb (WB) einschalten
3. Je Schalter eine Uhrzeit wählen (Standard: 08:00 Uhr)

OG / WB / beide:
• Die Schalter sind unabhängig; jeder Modus hat seine eigene Uhrzeit und seine eigenen Geburtstage
• Welche Schalter erscheinen, hängt von der Modi-Auswahl ab

Funktionen:
• Zur eingestellten Zeit erscheint für jedes Geburtstagskind eine Benachrichtigung
• Eine Test-Benachrichtigung prüft, ob alles funktioniert

Wichtige Hinweise:
• Die App zeigt die Benachrichtigungen über den Benachrichtigungsdienst Ihres Desktops (z.B. GNOME, KDE Plasma)
• Die Benachrichtigungen erscheinen nur, solange die App geöffnet ist. Ist die App zur eingestellten Zeit geschlossen, entfällt die Benachrichtigung dieses Tages; die Geburtstage sehen Sie trotzdem im Dashboard
• Ein Klick auf die Benachrichtigung öffnet die App nicht

Fehlerbehebung:
• Prüfen Sie, ob Benachrichtigungen in den Systemeinstellungen Ihres Desktops erlaubt sind (auch „Nicht stören“)
• Senden Sie eine Test-Benachrichtigung
• Schalten Sie die Benachrichtigung aus und wieder ein
)");
}

// Mode-independent text. Per-mode differences, such as Ortsgruppe versus Unternehmen as the area
// filter, are written into its bullets.
QString phoneListText()
{
    return manualText(R"(
Verwalten Sie Ihre Telefonate mit Mitgliedern (in OG- und WB-Modus verfügbar, je Modus getrennt):

Übersicht:
• Mitglieder mit Telefonnummer
• Status: Erreicht (grün), Nicht erreicht (orange), Offen (grau)
• Unterlagen-Status je Mitglied
• Eine Statistik-Leiste

Filter (über das Filter-Symbol in der Kopfzeile):
• Das Symbol zeigt oder verbirgt den Filterbereich über der Liste (gefüllt, wenn ein Filter aktiv ist)
• Namenssuche
• Bereich: Ortsgruppe (WB) oder Unternehmen (OG), Mehrfachauswahl
• Berufsgruppe und Delegierte, Mehrfachauswahl
• Status: Erreicht / Nicht erreicht / Unterlagen / Keine Unterlagen / Nicht zugewiesen
• Zurücksetzen leert alle Filter

Sortierung:
• Nach Name oder Status, auf- oder absteigend

Mitglied kontaktieren:
• Klick für Details; Anrufe übergibt die App dem Programm, das Ihr Desktop für tel:-Links eingerichtet hat
• „Erreicht“ oder „Nicht erreicht“ markieren
• Notizen je Anruf, Unterlagen-Status, Anrufverlauf

Delegation — Anruflisten verteilen:
• Menü (⋮) → „Delegation“: Delegierte verwalten (Name, Farbe, Notizen)
• Zuordnungs-Modus: per Klick oder Mehrfachauswahl zuordnen
• Farbige Markierungen zeigen die Zuordnung

Export für Delegierte:
• Menü (⋮) → „Delegation exportieren“: Delegierte, Felder und Format wählen
• JSON: zum Import in einer anderen Installation
• PDF: gedruckte Liste für den Delegierten
• Excel: vollständige Tabelle zum Import in Tavrel oder Pellix
• Je Delegiertem eine Datei

Import (für Delegierte):
• Menü (⋮) → „Delegation importieren“: die JSON- oder Excel-Datei öffnen und die Anrufliste abarbeiten
• Wird eine Datei erneut geöffnet, bleiben die schon gesetzten Markierungen erhalten
)");
}

// Mode-independent. It separates the stored e-mail app choice from the desktop's mail handler that
// e-mails actually open in, as the text states.
QString moreSettingsText()
{
    return manualText(R"(
Kommunikation:
• Standard-Messenger (WhatsApp, Telegram, Signal, SMS); angeboten werden die Messenger, für die Ihr Desktop ein Programm eingerichtet hat
• Nachrichten übergibt die App diesem Programm; ist keines eingerichtet, öffnet sich, wo es eine gibt, die Web-Version im Browser
• Standard-E-Mail-App: die Auswahl wird gespeichert und mit der Konfiguration übertragen; E-Mails öffnet die App immer mit dem E-Mail-Programm, das Ihr Desktop für E-Mail-Links eingestellt hat

Mitgliederkarte anpassen:
• Sichtbare Felder der Mitgliederkarte, je Modus

Datenverwaltung:
• Übersicht über die importierten Datenstände
• Daten je Modus löschen

Werkseinstellungen:
• Setzt die ganze Anwendung zurück (alle Daten und Einstellungen)
• Nicht umkehrbar – exportieren Sie vorher die Konfiguration
)");
}

// Mode-independent list of short tips, one bullet each.
QString tipsText()
{
    return manualText(R"(
• Suche: Das Lupen-Symbol im Dashboard öffnet die Mitgliedersuche
• Aktualisieren: F5 lädt die aktuelle Ansicht neu
• Filterreset: Das Kreuz in einem Filterfeld leert es
• Messenger: Den Standard-Messenger (WhatsApp, Telegram, SMS) wählen Sie in den Einstellungen
• Listen-Export: Im Mitgliederverzeichnis über das Download-Symbol
• Kontakt speichern: „Ins Telefonbuch speichern“ in der Mitgliederkarte
• Mehrfachauswahl: In den Berufsgruppen-Filtern lassen sich mehrere Werte wählen
• Feld kopieren: Rechtsklick oder langes Drücken auf einen Wert kopiert ihn
• Mitgliederanzahl: Hinter dem Personen-Symbol
• Delegation-Farben: Jeder Delegierte bekommt eine eigene Farbe
• Konfiguration teilen: Die Konfiguration als JSON-Datei weitergeben
)");
}

} // namespace

// The election-unit mode gets the title with the WB prefix; every other mode gets the plain title.
QString userManualTitle(DataMode mode)
{
    return mode.isElectionUnit() ? QStringLiteral("WB Benutzerhandbuch") : QStringLiteral("Benutzerhandbuch");
}

// Returns 23 sections in a fixed order, every one present in both modes; only the committees and
// movements titles and some texts vary with the mode.
QList<ManualSection> userManualSections(DataMode mode)
{
    // Computed once and passed to every mode-dependent builder, so all sections of one call
    // describe the same mode.
    const bool wb = mode.isElectionUnit();
    // Each entry pairs a topic, a German title and its text; every text builder runs on each call.
    return {
        {ManualTopic::modes, QStringLiteral("Modi-Einstellungen"), modesText()},
        {ManualTopic::firstSteps, QStringLiteral("Erste Schritte"), firstStepsText(wb)},
        {ManualTopic::dashboard, QStringLiteral("Dashboard"), dashboardText(wb)},
        {ManualTopic::customiseDashboard, QStringLiteral("Dashboard anpassen"), customiseDashboardText()},
        {ManualTopic::birthdaysAndJubilees, QStringLiteral("Geburtstage & Jubilare"), birthdaysAndJubileesText()},
        {ManualTopic::members, QStringLiteral("Mitgliederverwaltung"), membersText(wb)},
        {ManualTopic::memberExport, QStringLiteral("Mitgliederliste exportieren"), memberExportText(wb)},
        {ManualTopic::youth, QStringLiteral("Jugend-Bereich"), youthText()},
        {ManualTopic::sbv, QStringLiteral("SBV-Bereich"), sbvText()},
        {ManualTopic::categories, QStringLiteral("Mitglieder-Kategorien (Senioren, Beamte, Frauenvertretung)"),
         categoriesText(wb)},
        {ManualTopic::committees,
         wb ? QStringLiteral("Fraktionsmitglieder") : QStringLiteral("Vorstand & Funktionsträger"),
         committeesText(wb)},
        {ManualTopic::movements, wb ? QStringLiteral("Austritte") : QStringLiteral("Bewegungen (nur CSV-Modus)"),
         movementsText(wb)},
        {ManualTopic::groupEmail, QStringLiteral("Gruppen-Email"), groupEmailText(wb)},
        {ManualTopic::outdatedData, QStringLiteral("Veraltete Daten"), outdatedDataText(wb)},
        {ManualTopic::familienrechtsschutz, QStringLiteral("Familienrechtsschutz"), familienrechtsschutzText(wb)},
        {ManualTopic::templates, QStringLiteral("Vorlagen & Variablen"), templatesText()},
        {ManualTopic::customFields, QStringLiteral("Eigene Felder (Custom Fields)"), customFieldsText()},
        {ManualTopic::configBackup, QStringLiteral("Konfiguration sichern"), configBackupText()},
        {ManualTopic::importConfig, QStringLiteral("Import-Konfiguration"), importConfigText(wb)},
        {ManualTopic::notifications, QStringLiteral("Push-Benachrichtigungen"), notificationsText()},
        {ManualTopic::phoneList, QStringLiteral("Telefonliste"), phoneListText()},
        {ManualTopic::moreSettings, QStringLiteral("Weitere Einstellungen"), moreSettingsText()},
        {ManualTopic::tips, QStringLiteral("Tipps & Tricks"), tipsText()},
    };
}

// The version comes from the TAVREL_VERSION macro, which must expand to a string literal because
// QStringLiteral accepts nothing else.
QString userManualVersionLine()
{
    return QStringLiteral("Version ") + QStringLiteral(TAVREL_VERSION);
}

} // namespace tavrel
