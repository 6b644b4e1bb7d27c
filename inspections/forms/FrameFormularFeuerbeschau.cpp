/*
 * Builds the page of TFRFormularMaengel from its own template and adds no behaviour beyond that.
 */
#include "inspections/forms/FrameFormularFeuerbeschau.h"

namespace {

const QString kFeuerbeschauPage = QStringLiteral(":/formulare/FeuerbeschauKaernten.rptx");

} // namespace

TFRFormularFeuerbeschau::TFRFormularFeuerbeschau(QWidget* owner, const QString& name)
    : TFRFormularMaengel(owner, kFeuerbeschauPage, name)
{
}
