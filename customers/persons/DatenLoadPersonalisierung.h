#pragma once

#include "foundation/modules/TDMVater.h"
#include "shell/interfaces/IPersonalisierung.h"

#include <QStringList>

class QWidget;
class TZPDataSet;
class TZPTransaction;

// Relabels controls from the texts the firm keeps in TEXTE under the category "PERSONALISIERUNG": TITEL
// names a control of the window, INHALT is its new caption or, for a panel, its radio buttons one a
// line ("caption;value" for a button bound to the panel's field, a plain caption otherwise).
class TDMLoadPersonalisierung : public TDMVater, public IPersonalisierung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLoadPersonalisierung)

public:
    // The texts are read in the owner's transaction when the owner is a data module, else in the
    // module's own.
    explicit TDMLoadPersonalisierung(QObject* owner = nullptr);
    ~TDMLoadPersonalisierung() override;

    // "SELECT Titel, Inhalt FROM TEXTE WHERE (Kategorie='PERSONALISIERUNG')"
    TZPDataSet* TAPersonalisierung = nullptr;

    void ApplyTo(QWidget* Window) override;

    // Replaces the children of the panel by one radio button per line (see the class comment).
    static void FillPanel(QWidget* Panel, const QString& Inhalt);

private:
    TZPTransaction* m_trans = nullptr;
};
