#include "planning/appointments/FormKehrplanText.h"

#include "components/edits/ZPDBMemo.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/DataSet.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

TFOKehrplanText::TFOKehrplanText(QWidget* owner) : TFOVater(owner, QStringLiteral("FOKehrplanText"))
{
    setWindowTitle(QStringLiteral("Kehrplantexte"));
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    Splitter = new QSplitter(Qt::Vertical, this);
    EDKehrplantext = new TZPDBMemo(Splitter);
    EDKehrplantext->setObjectName(QStringLiteral("EDKehrplantext"));
    EDKehrplantext->SetDataSource(SRObjekt);
    EDKehrplantext->SetDataField(QStringLiteral("KEHRPLANTEXT"));
    EDTerminanmerkung = new TZPDBMemo(Splitter);
    EDTerminanmerkung->setObjectName(QStringLiteral("EDTerminanmerkung"));
    EDTerminanmerkung->SetDataSource(SRObjekt);
    EDTerminanmerkung->SetDataField(QStringLiteral("TERMINANMERKUNG"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Splitter);
    resize(420, 320);
}

TFOKehrplanText::~TFOKehrplanText() = default;

void TFOKehrplanText::Binden(QObject*, data::DataSet* Objekt)
{
    SRObjekt->SetDataSet(Objekt);
}

void TFOKehrplanText::Verlassen()
{
    data::DataSet* ds = SRObjekt->DataSet();
    if (!ds || !ds->Active()) return;
    if (ds->State() != data::DataSetState::Edit && ds->State() != data::DataSetState::Insert) return;
    try {
        // Post first asks the memos for their pending text.
        ds->Post();
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

bool TFOKehrplanText::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate) Verlassen();
    return TFOVater::event(event);
}

void TFOKehrplanText::hideEvent(QHideEvent* event)
{
    Verlassen();
    TFOVater::hideEvent(event);
}

void RegisterTFOKehrplanText()
{
    RegisterNeighbour<IObjektHilfsfenster>(QStringLiteral("TFOKehrplanText"),
                                           [](QWidget* parent) -> IObjektHilfsfenster* {
                                               return TFOVater::CreateForm<TFOKehrplanText>(parent);
                                           });
}
