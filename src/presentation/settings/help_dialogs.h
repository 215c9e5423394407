#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tavrel {

// The short help texts of the settings: each opens one modal dialog with a
// description, a bold list heading, bullet lines and an italic note, closed by
// "Verstanden" (or Escape). They read and write nothing.
struct HelpText {
    QString title;
    QString description;
    QString listHeading;
    QStringList items;
    QString note;
};

void showHelpDialog(QWidget* context, const HelpText& help);

void showImportConfigInfo(QWidget* context);
void showSignatureHelp(QWidget* context);
void showWhatsAppHelp(QWidget* context);
void showOutdatedDataHelp(QWidget* context);
void showDataVerificationHelp(QWidget* context);
void showFamilienrechtsschutzHelp(QWidget* context);
void showJugendHelp(QWidget* context);
void showSeniorenHelp(QWidget* context);
void showBeamteHelp(QWidget* context);
void showFrauenvertretungHelp(QWidget* context);

// The texts behind the functions above, for the screens' and the tests' own use.
HelpText importConfigHelp();
HelpText signatureHelp();
HelpText whatsAppHelp();
HelpText outdatedDataHelp();
HelpText dataVerificationHelp();
HelpText familienrechtsschutzHelp();
HelpText jugendHelp();
HelpText seniorenHelp();
HelpText beamteHelp();
HelpText frauenvertretungHelp();

} // namespace tavrel
