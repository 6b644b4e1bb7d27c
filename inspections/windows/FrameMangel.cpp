#include "inspections/windows/FrameMangel.h"

#include "components/edits/ZPDBMemo.h"
#include "foundation/data/ZPDataSource.h"
#include "shell/interfaces/WindowFactory.h"

#include <QLayout>
#include <QSplitter>

namespace {

TZPDBMemo* mgMemo(QWidget* parent, const char* name, data::DataSource* source, const char* field, const char* hint)
{
    auto* memo = new TZPDBMemo(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->SetDataSource(source);
    memo->SetDataField(QString::fromLatin1(field));
    memo->SetKategorie(QStringLiteral("Mangel"));
    memo->setToolTip(QString::fromUtf8(hint));
    // The texts take what the host gives beyond the detail: in the appliance window's header that is
    // nothing (the window's own defect page shows them), in "Mangeldetails" the rest of the window.
    memo->setMinimumHeight(1);
    return memo;
}

} // namespace

TFRMangel::TFRMangel(QWidget* owner, const QString& name) : TFRMangelDetail(owner, name)
{
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter1"));
    layout()->addWidget(Splitter);
    DBText = mgMemo(Splitter, "DBText", SRMangel, "TEXT", "Mängeltext");
    Panel2 = new QSplitter(Qt::Vertical, Splitter);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DBZusatz = mgMemo(Panel2, "DBZusatz", SRMangel, "ZUSATZ", "Behebungsvorschlag");
    DBGesetz = mgMemo(Panel2, "DBGesetz", SRMangel, "GESETZ", "Geregelt in Gesetz");
    DBGesetz->SetReadOnly(true);
    Splitter->setStretchFactor(0, 1);
    static_cast<QBoxLayout*>(layout())->setStretchFactor(Splitter, 1);
}

TFRMangel::~TFRMangel() = default;

QSize TFRMangel::sizeHint() const
{
    const QSize detail = DetailPanel()->sizeHint();
    return {qMax(detail.width(), 320), detail.height() + 8};
}

QSize TFRMangel::minimumSizeHint() const
{
    const QSize detail = DetailPanel()->minimumSizeHint();
    return {detail.width(), detail.height() + 8};
}

void RegisterTFRMangel()
{
    RegisterWindowClass(QStringLiteral("TFRMangel"), [](QWidget* owner) -> QWidget* { return new TFRMangel(owner); });
}
