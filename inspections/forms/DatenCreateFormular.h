#pragma once
// Opens the paper forms by name, one window per form class, reused on every later call.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}
class TFOBasisFormular;
class TZPTransaction;

class TDMCreateFormular : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCreateFormular)

public:
    explicit TDMCreateFormular(QObject* owner = nullptr);
    ~TDMCreateFormular() override;

    // The window class of a form name (also the name the digital pen writes), case-insensitive;
    // empty for an unknown name.
    static QString GetFormularClass(const QString& FormName);
    // The forms offered for the configured federal state.
    static void GetFormularNamen(QStringList& List);
    static QStringList FormularNamenFuerLand(int Land);

    // Shows the form's window for the record of the caller; an unknown or unregistered form shows
    // nothing. The window belongs to Owner; Transaction (when given) becomes its module's transaction.
    void ShowFormular(const QString& FormName, QObject* Owner, TZPTransaction* Transaction,
                      data::DataSet* DataSet);
    // The windows made so far that still exist.
    QList<TFOBasisFormular*> Windows() const;

private:
    struct TFormularFenster
    {
        QString Klasse;
        QPointer<TFOBasisFormular> Fenster;
    };
    QList<TFormularFenster> m_windows;
};

// Makes TDMCreateFormular the form source of the document print window.
void RegisterInspectionFormsClasses();
