#pragma once

#include "shell/search/FrameKommaFilter.h"

#include <QFrame>

class QLabel;
class QLineEdit;

// "Gruppe:": a comma list of tariff groups. Leaving the edit sends the list to the tariff modules
// (each group trimmed and in apostrophes) and shows it again without them.
class TFRTarifgruppe : public QFrame
{
    Q_OBJECT

public:
    explicit TFRTarifgruppe(QWidget* owner = nullptr);

    QLabel* LblGruppe = nullptr;
    QLineEdit* EDGruppe = nullptr;

    // Cleans the edit's list and broadcasts it.
    void ApplyGruppen();
    // A further group at the end of the list, then applied.
    void AddGruppe(const QString& Gruppe);

    // The entries of a typed list: apostrophes removed, trimmed, empty ones dropped.
    static QStringList Gruppen(const QString& Text);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The filter numbers of the invoice, offer and order editors: the list is option 22, read when the frame
// is made and written back whenever it is cleaned.
class TFRTarifFilterRech : public TFRKommaFilter
{
    Q_OBJECT

public:
    explicit TFRTarifFilterRech(QWidget* owner = nullptr);

    void NormalizeFilterList(QString& Text) override;
};
