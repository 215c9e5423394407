#pragma once

// Asks for the head of Formblatt 21 before it is exported: the Ortsgruppe, the Bezirk
// and the period whose jubilees the form lists.

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace tavrel {

struct Formblatt21ExportResult {
    QString ortsgruppe; // blanks at both ends removed
    QString bezirk;     // blanks at both ends removed
    QDate from;
    QDate to;
};

class Formblatt21Dialog : public QDialog {
    Q_OBJECT
public:
    Formblatt21Dialog(const std::optional<QString>& ogName, const QDate& from, const QDate& to,
                      QWidget* parent = nullptr);

    QDate fromDate() const { return m_from; }
    QDate toDate() const { return m_to; }
    // A chosen day; the other end follows when the period would turn round.
    void chooseFrom(const QDate& day);
    void chooseTo(const QDate& day);
    // The record "Exportieren" gives now.
    Formblatt21ExportResult result() const;

    QLineEdit* ortsgruppeField() const { return m_ortsgruppe; }
    QLineEdit* bezirkField() const { return m_bezirk; }
    QPushButton* fromButton() const { return m_fromButton; }
    QPushButton* toButton() const { return m_toButton; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void refresh();

    QDate m_from;
    QDate m_to;
    QLineEdit* m_ortsgruppe = nullptr;
    QLineEdit* m_bezirk = nullptr;
    QPushButton* m_fromButton = nullptr;
    QPushButton* m_toButton = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Shows the dialog over the screen of `context`; nothing when it was closed without
// "Exportieren".
std::optional<Formblatt21ExportResult> showFormblatt21Dialog(QWidget* context, const QDate& from,
                                                             const std::optional<QString>& ogName, const QDate& to);

} // namespace tavrel
