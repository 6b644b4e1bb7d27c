#pragma once

#include "shell/windows/MessageVater.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TZPBitBtn;

// "Syntax für Emailrechnung zusammenstellen": the subject, file name, revenue group and salutation
// templates of a customer's e-mail invoices, put together from building blocks, and whether every
// invoice goes in a mail of its own. The stored form is "B:subject;D:file;G:group;A:salutation;X:1".
class TMSEmailSyntax : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSEmailSyntax)

public:
    enum Element
    {
        Betreff = 0,
        Dateiname = 1,
        Ertragsgruppe = 2,
        Anrede = 3
    };

    explicit TMSEmailSyntax(QWidget* parent = nullptr);
    ~TMSEmailSyntax() override;

    // The four texts and the box from a stored syntax; entries other than B:, D:, G:, A: and X: are
    // ignored.
    void LoadSyntax(const QString& Syntax);
    // The stored form of the four texts and the box.
    QString ComposeSyntax() const;

    // The text of an element as it is kept (the edit is stored when the choice changes or on OK).
    QString Text(Element Which) const { return m_texte.at(std::size_t(Which)); }
    bool JedeRechnungExtra() const;
    // Chooses the element to edit: stores the edit into the element chosen before, shows the composed
    // syntax, then shows the new element's text.
    void SelectElement(Element Which);
    Element Selected() const { return m_selected; }
    // Appends the chosen building block to the edit.
    void BausteinHinzufuegen();
    // Stores the edit and shows the composed syntax.
    void UebernehmeEingabe();

    // The building blocks, in the order of the list.
    static const QStringList& Bausteine();

    QLineEdit* EDSyntax = nullptr;
    QLineEdit* EDErgebnis = nullptr;
    QListWidget* LBBausteine = nullptr;
    QCheckBox* CBExtra = nullptr;
    std::array<QRadioButton*, 4> RBElement{};
    TZPBitBtn* BtnHinzufuegen = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnAbbruch = nullptr;

private:
    std::array<QString, 4> m_texte;
    Element m_selected = Betreff;
    QButtonGroup* m_group = nullptr;
};
