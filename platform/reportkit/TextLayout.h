#pragma once

// Shared by the band engine (heights of stretched memos) and the renderer (drawing them), so that both
// break lines the same way. Needs a QGuiApplication, as every use of fonts does.
#include "platform/reportkit/ReportTemplate.h"

#include <QFont>

namespace reportkit {

QFont MakeFont(const TextFont& font);
int TextFlags(HAlign h, VAlign v, bool wordWrap);
// Height in millimetres that the text needs in a box of the given width.
double MeasureTextHeight(const TextFont& font, double widthMm, const QString& text, bool wordWrap);
// The same for Qt rich text.
double MeasureRichTextHeight(const TextFont& font, double widthMm, const QString& html);

} // namespace reportkit
